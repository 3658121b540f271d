# Makes the Windows zip from the exe, the README and the licence, the same bytes from every build
# of one source, whoever makes it: each entry dated the release's date in UTC and given the mode an
# unpacked download gets whatever the builder's umask, with no owner and no other time (zip -X;
# CMake's own zip writer stores the files' access and change times and their owner).
#   cmake -DZIP_PROGRAM=<zip> -DEXE=<exe> -DREADME=<file> -DLICENCE=<file> -DDIR=<scratch folder>
#         -DZIP=<zip> -DDATE=<yyyy-mm-dd> -P windows_zip.cmake
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
# .txt, so that a double click opens each in a text editor.
set(entries reaction-test.exe README.txt LICENSE.txt)
set(sources "${EXE}" "${README}" "${LICENCE}")
foreach(entry source IN ZIP_LISTS entries sources)
  file(COPY_FILE "${source}" "${DIR}/${entry}")
  set(mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  if(entry MATCHES "\\.exe$")
    list(APPEND mode OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
  endif()
  file(CHMOD "${DIR}/${entry}" PERMISSIONS ${mode})
endforeach()
execute_process(COMMAND touch -d "${DATE}T00:00:00Z" ${entries}
                WORKING_DIRECTORY "${DIR}" COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE "${ZIP}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC0 "${ZIP_PROGRAM}" -X -q -9 "${ZIP}"
                        ${entries}
                WORKING_DIRECTORY "${DIR}" COMMAND_ERROR_IS_FATAL ANY)
