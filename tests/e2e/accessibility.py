"""What a screen reader finds of the running game through AT-SPI: the bar's
name, each number tied to its caption, and HighScore opened and closed by its
accessible actions, each of which returns at once. Run by accessibility.sh,
which starts the game; the arguments are the game's process id and the bar's
expected name."""

import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402
import pyatspi  # noqa: E402

pid = int(sys.argv[1])
bar_name = sys.argv[2]

# A blocked call fails after this long; a loaded machine of two cores can be slow.
Atspi.set_timeout(20000, 30000)


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def wait_for(what, find, seconds=30):
    """Polls find() until it gives something; the tree changes by events that
    this process hears only between calls."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    fail(f"{what} did not appear within {seconds} s")


def game():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def window(app, name):
    for child in app:
        if child is not None and child.name == name and child.getState().contains(pyatspi.STATE_SHOWING):
            return child
    return None


def descendants(root):
    for child in root:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def one(root, role, name):
    found = [a for a in descendants(root) if a.getRole() == role and a.name == name]
    if len(found) != 1:
        fail(f"{len(found)} objects of role {role.value_nick} named {name!r}, not one")
    return found[0]


def related(accessible, relation):
    return [r.getTarget(i).name for r in accessible.getRelationSet() if r.getRelationType() == relation
            for i in range(r.getNTargets())]


def press(accessible, what):
    """Calls the object's first action and says so if the call blocked."""
    action = accessible.queryAction()
    try:
        done = action.doAction(0)
    except Exception as error:  # the call's own error: a time-out when it blocked
        fail(f"{what}: the accessible action did not return: {error}")
    if not done:
        fail(f"{what}: the accessible action reported failure")


main = wait_for("the game's window 彩判 in the AT-SPI tree", lambda: (app := game()) and window(app, "彩判"))
app = game()

bar = [a for a in descendants(main) if a.getRole() == pyatspi.ROLE_PROGRESS_BAR]
if len(bar) != 1:
    fail(f"{len(bar)} progress bars, not one")
if bar[0].name != bar_name:
    fail(f"the bar is named {bar[0].name!r}, not {bar_name!r}")
value = bar[0].queryValue()
if (value.minimumValue, value.maximumValue) != (0, 10):
    fail(f"the bar runs from {value.minimumValue} to {value.maximumValue}, not 0 to 10")

for number, caption in (("0", "スコア"), ("30", "残り時間")):
    label = one(main, pyatspi.ROLE_LABEL, number)
    by = related(label, pyatspi.RELATION_LABELLED_BY)
    if by != [caption]:
        fail(f"the number {number} is labelled by {by}, not by its caption {caption}")
    heading = one(main, pyatspi.ROLE_LABEL, caption)
    labels = related(heading, pyatspi.RELATION_LABEL_FOR)
    if labels != [number]:
        fail(f"the caption {caption} is the label for {labels}, not for {number}")

# The call that opens HighScore returns while the window is open: the window
# is found only after it has returned.
press(one(main, pyatspi.ROLE_MENU_ITEM, "HighScore"), "HighScore")
scores = wait_for("the HighScore window", lambda: window(app, "HighScore"))
ok = one(scores, pyatspi.ROLE_PUSH_BUTTON, "OK")
wait_for("the keyboard on OK", lambda: ok.getState().contains(pyatspi.STATE_FOCUSED))
rows = [a.name for a in descendants(scores) if a.getRole() == pyatspi.ROLE_LABEL and a.name.endswith(" 点")]
if rows != ["0 点"] * 5:
    fail(f"HighScore lists {rows}, not five rows of 0 点")

press(ok, "OK")
wait_for("HighScore closed", lambda: window(app, "HighScore") is None)
item = one(main, pyatspi.ROLE_MENU_ITEM, "HighScore")
if not item.getState().contains(pyatspi.STATE_ENABLED):
    fail("HighScore is not enabled again after its window closed")
print("accessibility: the bar is named, the numbers are tied to their captions, HighScore opens and closes at once")
