# The Windows program as a person downloads it (`make windows-zip`): a zip of the stripped exe,
# the README and the licence, the same bytes from every build of one source (windows_zip.cmake).
set(zip_dir ${PROJECT_BINARY_DIR}/windows-zip)
set(REACTION_WINDOWS_ZIP
    ${PROJECT_BINARY_DIR}/reaction-test-${PROJECT_VERSION}-windows-x86_64.zip)
find_program(ZIP_PROGRAM zip REQUIRED)
add_custom_command(OUTPUT ${REACTION_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -DZIP_PROGRAM=${ZIP_PROGRAM} -DEXE=$<TARGET_FILE:reaction-test>
          -DREADME=${PROJECT_SOURCE_DIR}/README.md -DLICENCE=${PROJECT_SOURCE_DIR}/LICENSE
          -DDIR=${zip_dir} -DZIP=${REACTION_WINDOWS_ZIP} -DDATE=${REACTION_RELEASE_DATE}
          -P ${CMAKE_CURRENT_LIST_DIR}/windows_zip.cmake
  DEPENDS reaction-test ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
          ${CMAKE_CURRENT_LIST_DIR}/windows_zip.cmake
  VERBATIM)
add_custom_target(reaction_windows_zip ALL DEPENDS ${REACTION_WINDOWS_ZIP})
