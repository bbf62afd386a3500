# Run by `cmake --install` before anything is copied: the folder must lie
# outside the source tree, where the game would mix with the code, and its
# path may hold no backslash, which CMake takes for a folder separator and
# would install elsewhere. Needs saihan_source, the source tree.
if(CMAKE_INSTALL_PREFIX MATCHES "\\\\")
  message(FATAL_ERROR "${CMAKE_INSTALL_PREFIX} holds a backslash, which CMake reads as a folder separator; install into a folder without one")
endif()
file(REAL_PATH "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" folder)
file(REAL_PATH "${saihan_source}" source)
string(FIND "${folder}/" "${source}/" inside)
if(inside EQUAL 0)
  message(FATAL_ERROR "${folder} is inside the source tree ${source}; install into a folder of its own, such as ~/Games/saihan")
endif()
