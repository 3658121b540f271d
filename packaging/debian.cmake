# The Debian package (`make deb`, REACTION_DEBIAN_PACKAGE): the program in /usr/games, the manual
# page, the README and the changelog (what each version brought) compressed as Debian wants them
# (gzip -9n: no name, no time stamp), the licence in Debian's machine-readable copyright format,
# the dependencies read from the binary; the program's debugging information in a package of its
# own, reaction-test-dbgsym. The install rules of install.cmake add the rest.
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/reaction-test)

# The licence's terms (LICENSE after its title and copyright line) as the copyright format lays
# out a licence: each line indented by one space, an empty line written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^[^\n]*\n\n[^\n]*\n\n" "" terms "${licence}")
string(REGEX REPLACE "\n+$" "" terms "${terms}")
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " REACTION_LICENCE_TERMS " ${terms}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${PROJECT_BINARY_DIR}/deb/copyright @ONLY)

find_program(GZIP gzip REQUIRED)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${PROJECT_BINARY_DIR}/deb/changelog COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/README.md ${PROJECT_BINARY_DIR}/deb/README.md COPYONLY)
configure_file(${PROJECT_BINARY_DIR}/reaction-test.6 ${PROJECT_BINARY_DIR}/deb/reaction-test.6
               COPYONLY)
set(compressed ${PROJECT_BINARY_DIR}/deb/changelog.gz ${PROJECT_BINARY_DIR}/deb/reaction-test.6.gz
               ${PROJECT_BINARY_DIR}/deb/README.md.gz)
foreach(file IN LISTS compressed)
  string(REGEX REPLACE "\\.gz$" "" plain ${file})
  add_custom_command(OUTPUT ${file} COMMAND ${GZIP} -9n --keep --force ${plain}
                     DEPENDS ${plain} VERBATIM)
endforeach()
add_custom_target(reaction_debian_files ALL DEPENDS ${compressed})

install(FILES ${PROJECT_BINARY_DIR}/deb/reaction-test.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_BINARY_DIR}/deb/copyright ${PROJECT_BINARY_DIR}/deb/changelog.gz
              ${PROJECT_BINARY_DIR}/deb/README.md.gz DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME reaction-test)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reaction-time tester for the text terminal")
# The long description, in lines short enough for a package manager's window.
set(CPACK_PACKAGE_DESCRIPTION
    "reaction-test shows a banner and a coloured menu, runs one of three test
levels and reports each reaction in seconds, to the thousandth. Level 1
waits for any key as soon as a square appears, Level 2 for A at a red
square or L at a green one, Level 3 for the key shown on a labelled
button. A key pressed too early is answered with a notice instead of a
time.

It needs a terminal of 80 columns by 25 rows, draws in the terminal's
alternate screen and puts the terminal back as it was however it ends.
In a terminal that speaks the kitty keyboard protocol, Shift, Ctrl and
Alt pressed alone count as keys too.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${REACTION_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The maker's page, the one the program's farewell screen gives.
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.vornexsoft.example/products/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Stripped, its debugging information kept in reaction-test-dbgsym (a .ddeb, as Debian's own
# builds make one), unless DEB_BUILD_OPTIONS says nostrip (REACTION_DEBIAN_STRIP, install.cmake).
# CPack strips the files it takes the debugging information from itself.
set(CPACK_STRIP_FILES OFF)
if(REACTION_DEBIAN_STRIP)
  set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_dbgsym.cmake)
endif()
# Directories as Debian wants them whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
