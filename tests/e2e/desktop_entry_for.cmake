# Writes into OUT a desktop entry whose Exec and TryExec name PROGRAM, quoted
# as the install quotes the program's own path: the quoting alone, for any
# path, where a real install cannot make every folder name.
include(${CMAKE_CURRENT_LIST_DIR}/../../app/qt/desktop_entry_quoting.cmake)
saihan_exec("${PROGRAM}" exec)
saihan_desktop_string("${PROGRAM}" program)
file(WRITE "${OUT}" "[Desktop Entry]\nType=Application\nName=saihan\nExec=${exec}\nTryExec=${program}\n")
