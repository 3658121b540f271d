# Checks the archive a Windows user downloads: the exe, the README and the licence and nothing
# else, the exe without debugging information, which the file beside the built exe keeps; the
# README the one written for Windows, of this version, and both texts with CRLF line ends.
#   -DOBJDUMP=<objdump> -DZIP=<zip> -DEXE=<the built exe> -DWORK=<scratch folder>
#   -DVERSION=<the project's version>
cmake_policy(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf "${ZIP}" OUTPUT_VARIABLE listing
                RESULT_VARIABLE read)
if(NOT read EQUAL 0)
  message(FATAL_ERROR "cannot list ${ZIP}")
endif()
string(REPLACE "\n" ";" entries "${listing}")
list(REMOVE_ITEM entries "")
list(SORT entries)
if(NOT entries STREQUAL "LICENSE.txt;README.txt;reaction-test.exe")
  message(FATAL_ERROR "${ZIP} holds ${entries}, not LICENSE.txt;README.txt;reaction-test.exe")
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${ZIP}" WORKING_DIRECTORY "${WORK}")
# The sections of a PE file, as objdump -h names them.
function(sections file out)
  execute_process(COMMAND "${OBJDUMP}" -h "${file}" OUTPUT_VARIABLE headers)
  string(REGEX MATCHALL "\n +[0-9]+ [^ ]+" found "${headers}")
  list(TRANSFORM found REPLACE "\n +[0-9]+ " "")
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
sections("${WORK}/reaction-test.exe" shipped)
foreach(section IN LISTS shipped)
  if(section MATCHES "^\\.debug_")
    message(FATAL_ERROR "the exe in ${ZIP} carries debugging information: ${section}")
  endif()
endforeach()
if(NOT ".gnu_debuglink" IN_LIST shipped)
  message(FATAL_ERROR "the exe in ${ZIP} has no link to its debugging information")
endif()
sections("${EXE}.debug" kept)
if(NOT ".debug_info" IN_LIST kept)
  message(FATAL_ERROR "${EXE}.debug keeps no debugging information")
endif()
# file(READ) drops carriage returns: the texts' words are read so, their line ends byte by byte.
file(READ "${WORK}/LICENSE.txt" licence)
if(NOT licence MATCHES "^MIT License\n")
  message(FATAL_ERROR "LICENSE.txt is not the licence")
endif()

# Every line of a text ends in CR LF: no LF and no CR is left once the pairs are taken out.
foreach(text IN ITEMS README.txt LICENSE.txt)
  file(READ "${WORK}/${text}" content HEX)
  string(REGEX MATCHALL ".." bytes "${content}")
  list(JOIN bytes " " bytes)
  string(REPLACE "0d 0a" "CRLF" bare "${bytes}")
  if(NOT bytes MATCHES "0d 0a$" OR bare MATCHES "(^| )(0a|0d)( |$)")
    message(FATAL_ERROR "${text} in ${ZIP} has a line that does not end in CR LF")
  endif()
endforeach()

file(READ "${WORK}/README.txt" readme)
if(NOT readme MATCHES "^Reaction Test ${VERSION} for Windows\n")
  string(REGEX MATCH "^[^\n]*" first "${readme}")
  message(FATAL_ERROR "README.txt begins '${first}', not 'Reaction Test ${VERSION} for Windows'")
endif()
# What a Windows user needs: how to start it, the keys, the licence; and nothing of the Unix
# README's terminals, make and apt-get.
foreach(needed IN ITEMS "double-click reaction-test.exe" "Windows 10 or later" "Ctrl+Break"
                        "\nKeys\n" "\nLicence\n" "MIT licence" "LICENSE.txt")
  string(FIND "${readme}" "${needed}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.txt in ${ZIP} does not say '${needed}'")
  endif()
endforeach()
foreach(unix IN ITEMS "make run" "apt-get" "sudo" "README.md" "kitty" "/dev/tty")
  string(FIND "${readme}" "${unix}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "README.txt in ${ZIP} is not the Windows one: it says '${unix}'")
  endif()
endforeach()
message(STATUS "${ZIP}: ${entries}")
