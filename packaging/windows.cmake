# The Windows program as a person downloads it (`make windows-zip`): a zip of the stripped exe,
# the README and the licence, each entry dated the release's date.
# .txt, so that a double click opens each in a text editor.
set(zip_dir ${PROJECT_BINARY_DIR}/windows-zip)
set(REACTION_WINDOWS_ZIP
    ${PROJECT_BINARY_DIR}/reaction-test-${PROJECT_VERSION}-windows-x86_64.zip)
add_custom_command(OUTPUT ${REACTION_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_dir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_dir}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:reaction-test> ${zip_dir}/reaction-test.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/README.md ${zip_dir}/README.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${zip_dir}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E chdir ${zip_dir} ${CMAKE_COMMAND} -E tar cf ${REACTION_WINDOWS_ZIP}
          --format=zip --mtime=${REACTION_RELEASE_DATE} reaction-test.exe README.txt LICENSE.txt
  DEPENDS reaction-test ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
  VERBATIM)
add_custom_target(reaction_windows_zip ALL DEPENDS ${REACTION_WINDOWS_ZIP})
