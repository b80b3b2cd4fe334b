# What `cmake --install` puts where. A shell folder holds its own programs, so vok,
# boardstat and vmode go to lib/vok/, from where vok-new copies them into each new
# folder; the programs for configurers go on the PATH. lib/vok is spelt out (not the
# multiarch library folder) because vok-new finds it at ../lib/vok from its own place.
include(GNUInstallDirs)

foreach(program vok boardstat vmode)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION lib/vok)
  endif()
endforeach()
# The window front end, loaded by vok from beside itself when a window opens.
if(TARGET vokpc_window)
  install(TARGETS vokpc_window LIBRARY DESTINATION lib/vok)
endif()
foreach(tool vokcheck psf2vok mkbackdrop)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(PROGRAMS ${PROJECT_SOURCE_DIR}/tools/vok-new DESTINATION ${CMAKE_INSTALL_BINDIR})
# The command people run: it starts the shell from their own folder, made on first use.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/tools/vok.sh DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME vok)
# A desktop's menu entry and its icon, and a log-in session that is the shell alone.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/desktop/vok.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/desktop/vok-session.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/xsessions RENAME vok.desktop)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/desktop/vok.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The configurations vok-new copies: the demo as the build stages it, and a small one.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/demo/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vok/demo
        PATTERN stage.cmake EXCLUDE PATTERN remake.sh EXCLUDE PATTERN TOUR.SCR EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/packaging/minimal/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vok/minimal)

# Debian keeps manual pages and the changelog compressed, with no time stamp inside.
set(vok_man_pages vok vok-new vokcheck psf2vok mkbackdrop)
set(vok_doc_gz)
foreach(page ${vok_man_pages})
  set(gz ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/docs/man/${page}.1 > ${gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}.1
    VERBATIM)
  list(APPEND vok_doc_gz ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(changelog_gz ${CMAKE_BINARY_DIR}/man/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog_gz}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(manpages ALL DEPENDS ${vok_doc_gz} ${changelog_gz})

set(vok_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/vok)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${changelog_gz} ${PROJECT_SOURCE_DIR}/demo/FONT-LICENSE
        DESTINATION ${vok_docdir})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME vok)
