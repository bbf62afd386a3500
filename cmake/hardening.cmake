# What Debian's hardening=+all gives a package, for every program and
# library built here: a position-independent executable, the stack protector,
# stack clash protection, control-flow protection, fortified calls (optimised
# builds only: they need the optimiser) and a read-only relocation table bound
# at start-up. Each flag only where the toolchain takes it. Off in the
# sanitizer presets, which bring checks of their own.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

option(SAIHAN_HARDENING "Build with the stack protector, fortified calls and full RELRO where the toolchain has them" ON)

set(saihan_hardening_compile)
set(saihan_hardening_link)

function(saihan_hardening_flag kind flag)
  string(MAKE_C_IDENTIFIER "saihan_takes_${flag}" takes)
  if(kind STREQUAL "COMPILE")
    check_cxx_compiler_flag(${flag} ${takes})
  else()
    check_linker_flag(CXX ${flag} ${takes})
  endif()
  if(${takes})
    string(TOLOWER ${kind} kind)
    set(saihan_hardening_${kind} ${saihan_hardening_${kind}} ${flag} PARENT_SCOPE)
  endif()
endfunction()

if(SAIHAN_HARDENING AND WIN32)
  # ASLR with high entropy and DEP, which binutils sets by default, kept
  # whatever the default. mingw-w64's stack protector and fortified calls
  # come from libssp, which seeds its guard through CryptAcquireContext and
  # so loads Windows' cryptographic provider at every start.
  saihan_hardening_flag(LINK LINKER:--dynamicbase)
  saihan_hardening_flag(LINK LINKER:--high-entropy-va)
  saihan_hardening_flag(LINK LINKER:--nxcompat)
elseif(SAIHAN_HARDENING)
  check_pie_supported()
  saihan_hardening_flag(COMPILE -fstack-protector-strong)
  saihan_hardening_flag(COMPILE -fstack-clash-protection)
  saihan_hardening_flag(COMPILE -fcf-protection)
  # A packager's own level of fortification stands.
  if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
    list(APPEND saihan_hardening_compile $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
  endif()
  saihan_hardening_flag(LINK LINKER:-z,relro)
  saihan_hardening_flag(LINK LINKER:-z,now)
endif()

# Hardens every target defined in the project's own folders under directory.
function(saihan_harden_targets directory)
  if(NOT SAIHAN_HARDENING)
    return()
  endif()
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC|OBJECT)_LIBRARY$|^EXECUTABLE$")
      set_property(TARGET ${target} PROPERTY POSITION_INDEPENDENT_CODE ON)
      target_compile_options(${target} PRIVATE ${saihan_hardening_compile})
    endif()
    if(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE ${saihan_hardening_link})
    endif()
  endforeach()
  get_property(folders DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${folder} ours)
    if(ours)
      saihan_harden_targets(${folder})
    endif()
  endforeach()
endfunction()
