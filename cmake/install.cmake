# The install for a Linux desktop. The program finds its data files in its own folder, so the whole
# application folder goes to <prefix>/lib/quorvel as it is laid out in build/bin, and <prefix>/bin/quorvel
# is a link to the program there (the program follows the link to its real folder). The desktop learns
# of the program through a desktop entry, a shared MIME type for its program files and an icon theme entry.
include(GNUInstallDirs)

set(QUORVEL_APP_DIR ${CMAKE_INSTALL_LIBDIR}/quorvel)

install(TARGETS quorvel zenithor RUNTIME DESTINATION ${QUORVEL_APP_DIR})
install(TARGETS clavo simbrix simbrix_New LIBRARY DESTINATION ${QUORVEL_APP_DIR})
install(FILES ${key_table_installed} ${glyph_table} ${driver_page_installed} DESTINATION ${QUORVEL_APP_DIR})
install(FILES ${shipped_help_pages} DESTINATION ${QUORVEL_APP_DIR}/help)

install(CODE "
  set(app \"\${CMAKE_INSTALL_PREFIX}/${QUORVEL_APP_DIR}/quorvel\")
  set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quorvel\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(RELATIVE_PATH target \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\" \"\${app}\")
  message(STATUS \"Installing: \${link} -> \${target}\")
  file(CREATE_LINK \"\${target}\" \"\${link}\" SYMBOLIC)
")

# The entry starts the program by its installed path, which need not be on PATH; quoted, with the
# characters that the entry's quoting reserves escaped, so that any prefix is taken as one path.
set(QUORVEL_DESKTOP_TEMPLATE ${PROJECT_SOURCE_DIR}/resources/desktop/quorvel.desktop.in)
install(CODE "
  set(exec \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quorvel\")
  foreach(reserved \"\\\\\" \"\\\"\" \"`\" \"$\")
    string(REPLACE \"\${reserved}\" \"\\\\\${reserved}\" exec \"\${exec}\")
  endforeach()
  string(REPLACE \"\\\\\" \"\\\\\\\\\" exec \"\${exec}\")
  set(QUORVEL_DESKTOP_EXEC \"\\\"\${exec}\\\"\")
  set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/quorvel.desktop\")
  message(STATUS \"Installing: \${entry}\")
  configure_file(\"${QUORVEL_DESKTOP_TEMPLATE}\" \"\${entry}\" @ONLY)
")
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/quorvel.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PROJECT_SOURCE_DIR}/resources/pictures/QUORVEL.svg DESTINATION
              ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME quorvel.svg)

# Into a staging folder (DESTDIR) a package's own triggers refresh the desktop's caches; an install
# straight into a prefix refreshes those of the prefix, where the tools are present.
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    set(share \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
    find_program(update_mime update-mime-database)
    find_program(update_desktop update-desktop-database)
    find_program(update_icons gtk-update-icon-cache)
    if(update_mime)
      execute_process(COMMAND \${update_mime} \"\${share}/mime\" OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(update_desktop)
      execute_process(COMMAND \${update_desktop} \"\${share}/applications\" OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(update_icons)
      execute_process(COMMAND \${update_icons} -q -t -f \"\${share}/icons/hicolor\" OUTPUT_QUIET ERROR_QUIET)
    endif()
  endif()
")
