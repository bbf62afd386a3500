"""Reads a desktop entry as freedesktop.org's desktop entry format tells a
launcher to, independently of the install that wrote it, and checks that its
Exec key runs exactly PROGRAM with no argument (through env when its path
holds a %, which GLib's launcher would not find otherwise), and that TryExec
names PROGRAM and, if given, Icon names ICON.
Usage: desktop_exec.py ENTRY PROGRAM [ICON]"""

import sys

entry, program = sys.argv[1], sys.argv[2]
icon = sys.argv[3] if len(sys.argv) > 3 else None


def fail(message):
    print(f"FAIL: {entry}: {message}", file=sys.stderr)
    sys.exit(1)


def keys(text):
    """The keys of the [Desktop Entry] group, raw."""
    found, group = {}, None
    for line in text.split("\n"):
        if line.startswith("[") and line.endswith("]"):
            group = line[1:-1]
        elif group == "Desktop Entry" and "=" in line and not line.startswith("#"):
            key, value = line.split("=", 1)
            found[key.strip()] = value.strip()
    return found


def string_value(raw):
    """The escapes of a value of type string: \\s, \\n, \\t, \\r and \\\\."""
    out, i = [], 0
    escapes = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}
    while i < len(raw):
        if raw[i] == "\\":
            if i + 1 == len(raw) or raw[i + 1] not in escapes:
                fail(f"a backslash that is no escape of a string value in {raw!r}")
            out.append(escapes[raw[i + 1]])
            i += 2
        else:
            out.append(raw[i])
            i += 1
    return "".join(out)


RESERVED = set(" \t\n\"'\\><~|&;$*?#()`")


def exec_arguments(command):
    """The Exec key's arguments: field codes, where %% is a literal %, then
    arguments split at spaces, quoted ones in double quotes, inside which ",
    `, $ and \\ take a backslash and reserved characters need no other."""
    literal, i = [], 0
    while i < len(command):
        if command[i] == "%":
            if command[i + 1 : i + 2] != "%":
                fail(f"a field code %{command[i + 1 : i + 2]} in an Exec that takes no files: {command!r}")
            literal.append("%")
            i += 2
        else:
            literal.append(command[i])
            i += 1
    command = "".join(literal)
    arguments, current, i = [], None, 0
    while i < len(command):
        c = command[i]
        if c == " ":
            if current is not None:
                arguments.append(current)
            current = None
            i += 1
        elif c == '"':
            current = current or ""
            i += 1
            while True:
                if i == len(command):
                    fail(f"an unclosed quote in {command!r}")
                c = command[i]
                if c == "\\":
                    if command[i + 1 : i + 2] not in ('"', "`", "$", "\\"):
                        fail(f"a backslash before {command[i + 1 : i + 2]!r} inside quotes in {command!r}")
                    current += command[i + 1]
                    i += 2
                elif c == '"':
                    i += 1
                    break
                else:
                    current += c
                    i += 1
        else:
            if c in RESERVED:
                fail(f"the reserved character {c!r} outside quotes in {command!r}")
            current = (current or "") + c
            i += 1
    if current is not None:
        arguments.append(current)
    return arguments


with open(entry, encoding="utf-8") as f:
    found = keys(f.read())
for key in ("Exec", "TryExec") + (("Icon",) if icon else ()):
    if key not in found:
        fail(f"no {key} key")
arguments = exec_arguments(string_value(found["Exec"]))
expected = ["env", program] if "%" in program else [program]
if arguments != expected:
    fail(f"Exec runs {arguments}, not {expected}")
if string_value(found["TryExec"]) != program:
    fail(f"TryExec names {string_value(found['TryExec'])!r}, not {program!r}")
if icon and string_value(found["Icon"]) != icon:
    fail(f"Icon names {string_value(found['Icon'])!r}, not {icon!r}")
