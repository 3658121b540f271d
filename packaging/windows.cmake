# The Windows program as a person downloads it (`make windows-zip`): a zip of the stripped exe,
# a README written for a Windows user and the licence, each entry dated the release's date.
# .txt with CRLF line ends, so that a double click opens each in any Windows text editor,
# Notepad before Windows 10's version 1809 included.
set(zip_dir ${PROJECT_BINARY_DIR}/windows-zip)
set(zip_texts ${PROJECT_BINARY_DIR}/windows-texts)
configure_file(${CMAKE_CURRENT_LIST_DIR}/README-windows.txt.in ${zip_texts}/README.txt @ONLY
               NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${zip_texts}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
set(REACTION_WINDOWS_ZIP
    ${PROJECT_BINARY_DIR}/reaction-test-${PROJECT_VERSION}-windows-x86_64.zip)
add_custom_command(OUTPUT ${REACTION_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_dir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_dir}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:reaction-test> ${zip_dir}/reaction-test.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${zip_texts}/README.txt ${zip_texts}/LICENSE.txt ${zip_dir}
  COMMAND ${CMAKE_COMMAND} -E chdir ${zip_dir} ${CMAKE_COMMAND} -E tar cf ${REACTION_WINDOWS_ZIP}
          --format=zip --mtime=${REACTION_RELEASE_DATE} reaction-test.exe README.txt LICENSE.txt
  DEPENDS reaction-test ${zip_texts}/README.txt ${zip_texts}/LICENSE.txt
  VERBATIM)
add_custom_target(reaction_windows_zip ALL DEPENDS ${REACTION_WINDOWS_ZIP})
