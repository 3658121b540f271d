# What an install puts in place (`make install`, the Debian package): the program, its manual
# page, and the desktop entry with its icon, where the desktop looks for them.
set(REACTION_DEBIAN_STRIP OFF)
if(REACTION_DEBIAN_PACKAGE)
  # Debian keeps games in /usr/games.
  set(CMAKE_INSTALL_BINDIR games)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # Stripped unless DEB_BUILD_OPTIONS says nostrip, as Debian's own builds take it.
  if(NOT "$ENV{DEB_BUILD_OPTIONS}" MATCHES "(^|[ ,])nostrip([ ,]|$)")
    set(REACTION_DEBIAN_STRIP ON)
  endif()
endif()
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/release.cmake)

install(TARGETS reaction-test RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (`cmake --install --strip`, the package unless DEB_BUILD_OPTIONS has
# nostrip) also drops the section in which the compilers name themselves, as Debian strips. The
# package's install is not stripped: CPack strips it as it takes the debugging information.
if(NOT WIN32)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    set(installed_program "${CMAKE_INSTALL_BINDIR}/reaction-test")
  else()
    set(installed_program "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/reaction-test")
  endif()
  set(remove_comment "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                          \"\$ENV{DESTDIR}${installed_program}\" COMMAND_ERROR_IS_FATAL ANY)")
  if(REACTION_DEBIAN_STRIP)
    install(CODE "${remove_comment}")
  else()
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)\n  ${remove_comment}\nendif()")
  endif()
endif()

# The desktop starts the program by its full path: /usr/games is not on every desktop's path. The
# build folder's entry names the program where the configured prefix puts it.
if(REACTION_DEBIAN_PACKAGE)
  set(REACTION_PROGRAM_PATH ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/reaction-test)
else()
  set(REACTION_PROGRAM_PATH ${CMAKE_INSTALL_FULL_BINDIR}/reaction-test)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/reaction-test.desktop.in
               ${PROJECT_BINARY_DIR}/reaction-test.desktop @ONLY)
if(REACTION_DEBIAN_PACKAGE OR WIN32)
  # The package installs into a folder of CPack's under its prefix, /usr, always.
  install(FILES ${PROJECT_BINARY_DIR}/reaction-test.desktop
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
else()
  # An install may be given another prefix than the configured one (`cmake --install --prefix`):
  # the installed entry is written as the install runs, with the prefix it installs to.
  if(IS_ABSOLUTE "${CMAKE_INSTALL_DATAROOTDIR}")
    set(applications_dir "${CMAKE_INSTALL_DATAROOTDIR}/applications")
  else()
    set(applications_dir "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATAROOTDIR}/applications")
  endif()
  set(installed_entry "${PROJECT_BINARY_DIR}/installed/reaction-test.desktop")
  install(CODE "set(REACTION_PROGRAM_PATH \"${installed_program}\")
configure_file(\"${CMAKE_CURRENT_LIST_DIR}/reaction-test.desktop.in\" \"${installed_entry}\" @ONLY)
file(INSTALL DESTINATION \"${applications_dir}\" TYPE FILE FILES \"${installed_entry}\"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)")
endif()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/reaction-test.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)

if(REACTION_DEBIAN_PACKAGE)
  include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
else()
  install(FILES ${PROJECT_BINARY_DIR}/reaction-test.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()
