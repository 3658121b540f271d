# The facts of a release, each written once: the copyright from LICENSE, the date and maintainer
# from the changelog's newest entry (whose version must be the project's). They go into the
# manual page, the program's --version and the Debian package.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_LIST_DIR}/changelog)

file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "LICENSE has no line 'Copyright (c) <year> <holder>'")
endif()
set(REACTION_COPYRIGHT "${CMAKE_MATCH_1}")

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog changelog)
list(GET changelog 0 newest)
if(NOT newest MATCHES "^reaction-test \\(([^)]+)\\) ")
  message(FATAL_ERROR "packaging/changelog does not begin with an entry: ${newest}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog's newest entry is ${CMAKE_MATCH_1}, the project is "
                      "${PROJECT_VERSION}: add an entry for it")
endif()
# The trailer line of the entry, with its date in the form `date -R` gives.
foreach(line IN LISTS changelog)
  if(line MATCHES "^ -- (.+ <.+>)  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9]+) ")
    set(REACTION_MAINTAINER "${CMAKE_MATCH_1}")
    set(names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    set(numbers 01 02 03 04 05 06 07 08 09 10 11 12)
    list(FIND names ${CMAKE_MATCH_3} index)
    list(GET numbers ${index} month)
    set(REACTION_RELEASE_DATE "${CMAKE_MATCH_4}-${month}-${CMAKE_MATCH_2}")
    break()
  endif()
endforeach()
if(NOT REACTION_RELEASE_DATE)
  message(FATAL_ERROR "packaging/changelog's newest entry has no ' -- name <address>  date' line")
endif()

configure_file(${PROJECT_SOURCE_DIR}/man/reaction-test.6.in ${PROJECT_BINARY_DIR}/reaction-test.6
               @ONLY)
# Beside version.h, for --version.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/copyright.h CONTENT
     "// The program's copyright, from LICENSE by the build: shown by --version.
#pragma once

#include <string_view>

namespace rt {

inline constexpr std::string_view programCopyright = \"@REACTION_COPYRIGHT@\";

}  // namespace rt
" @ONLY)
