# Compiles one include with the include folders a library gives the layers above it, and checks
# that the build refuses it when the include runs the wrong way (and takes it when it does not).
#   -DCOMPILER=... -DFLAGS=<;-list of -I flags> -DHEADER=... -DREFUSED=ON|OFF -DWORK=<folder>
file(MAKE_DIRECTORY ${WORK})
string(MAKE_C_IDENTIFIER "${HEADER}" name)
set(source ${WORK}/${name}.cpp)
# A header the layers above may include brings no terminal system header with it either.
file(WRITE ${source} "#include \"${HEADER}\"\n"
     "#if defined(TCSANOW) || defined(POLLIN) || defined(TIOCGWINSZ)\n"
     "#error a terminal system header came with ${HEADER}\n"
     "#endif\n")
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${FLAGS} ${source}
                RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(REFUSED)
  if(result EQUAL 0)
    message(FATAL_ERROR "\"${HEADER}\" compiled, but this layer must not reach it")
  endif()
  if(NOT errors MATCHES "${HEADER}: No such file")
    message(FATAL_ERROR "\"${HEADER}\" failed for another reason than not being reachable:\n${errors}")
  endif()
elseif(NOT result EQUAL 0)
  message(FATAL_ERROR "\"${HEADER}\" must compile for this layer:\n${errors}")
endif()
