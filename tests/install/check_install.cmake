# Installs the build into a fresh prefix and checks what a person finds there: the program in
# bin/, answering --version, and its manual page in share/man/man6/.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()
execute_process(COMMAND "${PREFIX}/bin/reaction-test" --version
                RESULT_VARIABLE status OUTPUT_VARIABLE version)
if(NOT status EQUAL 0 OR NOT version STREQUAL "reaction-test v24.02.98\n")
  message(FATAL_ERROR "installed program answers --version with ${status}: '${version}'")
endif()
set(page "${PREFIX}/share/man/man6/reaction-test.6")
if(NOT EXISTS "${page}")
  message(FATAL_ERROR "no manual page at ${page}")
endif()
file(READ "${page}" text)
foreach(section "NAME" "SYNOPSIS" "DESCRIPTION" "LEVELS" "KEYS" "OPTIONS" "LOG FILE" "EXIT STATUS")
  string(FIND "${text}" ".SH ${section}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual page has no ${section} section")
  endif()
endforeach()
