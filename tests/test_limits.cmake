# What every test of a folder runs with, however CTest is started (a preset,
# ctest in the build folder, --test-dir): a time limit of its own, so that a
# hang is a failure with a name, and in a sanitized build the sanitizers'
# options and the suppressions of leaks inside system libraries.

# Quoted, so that a source folder with spaces or colons in its path holds.
set(saihan_sanitizer_environment)
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  set(saihan_sanitizer_environment
    "ASAN_OPTIONS=set:detect_leaks=1:abort_on_error=1"
    "LSAN_OPTIONS=set:suppressions=\"${CMAKE_CURRENT_LIST_DIR}/lsan.supp\":print_suppressions=0"
    "UBSAN_OPTIONS=set:print_stacktrace=1:halt_on_error=1")
endif()

# Each case of TARGET a test of its own, with a time limit of SECONDS; the
# remaining arguments go to gtest_discover_tests.
function(saihan_discover_tests target seconds)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 ${ARGN} PROPERTIES TIMEOUT ${seconds})
  set_property(DIRECTORY APPEND PROPERTY saihan_discovered_targets ${target})
endfunction()

# Called last in a folder of tests. A test added there without a time limit
# fails the configuration. The discovered cases are known only when CTest
# lists them, and a list value cannot pass through gtest_discover_tests: a
# file that CTest reads after those lists sets their environment.
function(saihan_finish_tests)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT limit)
    if(NOT limit)
      message(FATAL_ERROR "the test ${test} has no TIMEOUT")
    endif()
  endforeach()
  if(NOT saihan_sanitizer_environment)
    return()
  endif()
  if(tests)
    set_tests_properties(${tests} PROPERTIES ENVIRONMENT_MODIFICATION "${saihan_sanitizer_environment}")
  endif()
  get_property(targets DIRECTORY PROPERTY saihan_discovered_targets)
  set(script "${CMAKE_CURRENT_BINARY_DIR}/sanitizer_environment.cmake")
  file(CONFIGURE OUTPUT "${script}" CONTENT [=[
foreach(cases IN ITEMS @targets@)
  if(${cases}_TESTS)
    set_tests_properties(${${cases}_TESTS} PROPERTIES ENVIRONMENT_MODIFICATION [==[@saihan_sanitizer_environment@]==])
  endif()
endforeach()
]=] @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
