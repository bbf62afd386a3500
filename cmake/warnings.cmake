option(SAIHAN_WERROR "Treat compiler warnings as errors" OFF)

function(saihan_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<BOOL:${SAIHAN_WERROR}>:-Werror>)
endfunction()
