# The Windows program as a person downloads it (`make windows-zip`): a zip of the stripped exe,
# a README written for a Windows user and the licence, the same bytes from every build of one
# source (windows_zip.cmake). The texts are .txt with CRLF line ends, so that a double click opens
# each in any Windows text editor, Notepad before Windows 10's version 1809 included.
set(zip_dir ${PROJECT_BINARY_DIR}/windows-zip)
set(zip_texts ${PROJECT_BINARY_DIR}/windows-texts)
configure_file(${CMAKE_CURRENT_LIST_DIR}/README-windows.txt.in ${zip_texts}/README.txt @ONLY
               NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${zip_texts}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
set(REACTION_WINDOWS_ZIP
    ${PROJECT_BINARY_DIR}/reaction-test-${PROJECT_VERSION}-windows-x86_64.zip)
find_program(ZIP_PROGRAM zip REQUIRED)
add_custom_command(OUTPUT ${REACTION_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -DZIP_PROGRAM=${ZIP_PROGRAM} -DEXE=$<TARGET_FILE:reaction-test>
          -DREADME=${zip_texts}/README.txt -DLICENCE=${zip_texts}/LICENSE.txt
          -DDIR=${zip_dir} -DZIP=${REACTION_WINDOWS_ZIP} -DDATE=${REACTION_RELEASE_DATE}
          -P ${CMAKE_CURRENT_LIST_DIR}/windows_zip.cmake
  DEPENDS reaction-test ${zip_texts}/README.txt ${zip_texts}/LICENSE.txt
          ${CMAKE_CURRENT_LIST_DIR}/windows_zip.cmake
  VERBATIM)
add_custom_target(reaction_windows_zip ALL DEPENDS ${REACTION_WINDOWS_ZIP})
