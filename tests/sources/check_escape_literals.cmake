# Every escape sequence the program sends is written in escape_sequences.h: no string literal
# elsewhere in the sources holds an ESC or a BEL.
#   -DSOURCES=<the src folder>
file(GLOB_RECURSE files ${SOURCES}/*.cpp ${SOURCES}/*.h ${SOURCES}/*.in)
set(found "")
foreach(file IN LISTS files)
  get_filename_component(name ${file} NAME_WE)
  if(name STREQUAL "escape_sequences")
    continue()
  endif()
  file(STRINGS ${file} lines)
  foreach(line IN LISTS lines)
    # A string literal with \x1b, \033, \e or \a in it.
    if(line MATCHES "\"([^\"]|\\\\\")*\\\\(x1[bB]|033|e|a)")
      string(APPEND found "\n  ${file}: ${line}")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "escape sequences outside escape_sequences.h:${found}")
endif()
