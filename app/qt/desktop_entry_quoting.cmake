# Paths in a desktop entry, quoted as freedesktop.org's desktop entry format
# asks, so that a folder of any name reaches the launcher whole.

# The escapes of a string value: a backslash and the control characters.
function(saihan_desktop_string value out)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\t" "\\t" value "${value}")
  string(REPLACE "\r" "\\r" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The Exec key that runs `program`: its path in double quotes, where ", `, $
# and \ take a backslash; % doubled, since a lone one starts a field code;
# then the escapes of a string value over it all, which double every
# backslash again. GLib 2.74 looks for the program by its path before it
# turns %% into %, and so refuses an entry whose program's path holds a %:
# such a path is handed to env, as an argument, which GLib expands whole.
function(saihan_exec program out)
  foreach(special "\\" "\"" "`" "$")
    string(REPLACE "${special}" "\\${special}" program "${program}")
  endforeach()
  string(REPLACE "%" "%%" command "\"${program}\"")
  if(NOT command STREQUAL "\"${program}\"")
    set(command "env ${command}")
  endif()
  saihan_desktop_string("${command}" command)
  set(${out} "${command}" PARENT_SCOPE)
endfunction()
