# Run by `cmake --install`, after the program and its icons: an empty score
# file unless the folder has one, and the desktop entry pointing into the
# folder. Needs saihan_desktop_entry_in, the entry's template.

include(${CMAKE_CURRENT_LIST_DIR}/desktop_entry_quoting.cmake)

set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
if(NOT EXISTS "${folder}/score.dat")
  file(TOUCH "${folder}/score.dat")
endif()
saihan_exec("${CMAKE_INSTALL_PREFIX}/saihan" SAIHAN_EXEC)
saihan_desktop_string("${CMAKE_INSTALL_PREFIX}/saihan" SAIHAN_PROGRAM)
saihan_desktop_string("${CMAKE_INSTALL_PREFIX}/icons/hicolor/scalable/apps/saihan.svg" SAIHAN_ICON)
configure_file("${saihan_desktop_entry_in}" "${folder}/saihan.desktop" @ONLY)
