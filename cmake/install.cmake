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
# The same icon as PNG pictures, for the desktops and software centres that show no SVG, drawn from the SVG
# at build time by Qt's own renderer.
set(QUORVEL_ICON_SIZES 16 24 32 48 64 128 256)
set(QUORVEL_ICON_THEME ${CMAKE_BINARY_DIR}/icons/hicolor)
set(QUORVEL_PNG_ICONS)
foreach(size ${QUORVEL_ICON_SIZES})
  list(APPEND QUORVEL_PNG_ICONS ${QUORVEL_ICON_THEME}/${size}x${size}/apps/quorvel.png)
endforeach()
add_executable(render_icons ${PROJECT_SOURCE_DIR}/tools/render-icons/render_icons.cpp)
target_link_libraries(render_icons PRIVATE Qt6::Gui Qt6::Svg)
set_target_properties(render_icons PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
add_custom_command(OUTPUT ${QUORVEL_PNG_ICONS}
                   COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:render_icons>
                           ${PROJECT_SOURCE_DIR}/resources/pictures/QUORVEL.svg ${QUORVEL_ICON_THEME}
                           ${QUORVEL_ICON_SIZES}
                   DEPENDS render_icons ${PROJECT_SOURCE_DIR}/resources/pictures/QUORVEL.svg
                   COMMENT "Drawing the PNG icons" VERBATIM)
add_custom_target(quorvel_png_icons ALL DEPENDS ${QUORVEL_PNG_ICONS})
install(DIRECTORY ${QUORVEL_ICON_THEME}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# What software centres show of the program.
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/com.brellix.quorvel.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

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
