# Installing: the programs in bin/, the platform library and the plug-in
# bundle in lib/colorpane/, the sample PPD in share/colorpane/, the man pages,
# and the dialog's desktop entry and icon.  The programs find the rest
# relative to their own folder ($ORIGIN, InstallLayout.h), so an installed
# tree keeps working when its prefix is moved.  `cpack -G DEB` in the build
# folder packs the same tree as a Debian package.
set(QV_INSTALL_PKGLIBDIR lib/colorpane)
set(QV_INSTALL_PKGDATADIR share/colorpane)
target_compile_definitions(qvhost PUBLIC
  QV_INSTALL_PKGLIBDIR="${QV_INSTALL_PKGLIBDIR}" QV_INSTALL_PKGDATADIR="${QV_INSTALL_PKGDATADIR}")

set(QV_PROGRAMS)
foreach(program colorpane colorpane-dialog colorpane-walk)
  if(TARGET ${program})
    list(APPEND QV_PROGRAMS ${program})
  endif()
endforeach()
set_target_properties(${QV_PROGRAMS} PROPERTIES INSTALL_RPATH "$ORIGIN/../${QV_INSTALL_PKGLIBDIR}")
install(TARGETS ${QV_PROGRAMS} RUNTIME DESTINATION bin)
install(TARGETS qvplatform LIBRARY DESTINATION ${QV_INSTALL_PKGLIBDIR})

# The bundle: the module in Contents/Linux (it finds the platform library
# three folders up), Info.plist and the resources from the source tree.
set(QV_INSTALL_BUNDLE ${QV_INSTALL_PKGLIBDIR}/ColorOptions.plugin/Contents)
if(TARGET ColorOptions)
  set_target_properties(ColorOptions PROPERTIES INSTALL_RPATH "$ORIGIN/../../..")
  install(TARGETS ColorOptions LIBRARY DESTINATION ${QV_INSTALL_BUNDLE}/Linux)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/resources/Info.plist DESTINATION ${QV_INSTALL_BUNDLE})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/bundle/ DESTINATION ${QV_INSTALL_BUNDLE}/Resources)

install(FILES ${CMAKE_SOURCE_DIR}/resources/ppd/ORVEN-QV17.ppd DESTINATION ${QV_INSTALL_PKGDATADIR}/ppd)
# The man pages are roff with the project's version filled in.
foreach(page colorpane colorpane-dialog colorpane-walk)
  configure_file(${CMAKE_SOURCE_DIR}/docs/man/${page}.1.in ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.1 DESTINATION share/man/man1)
endforeach()
if(TARGET colorpane-dialog)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/colorpane-dialog.desktop DESTINATION share/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/colorpane-dialog.svg
          DESTINATION share/icons/hicolor/scalable/apps)
endif()

# The Debian package: its dependencies come from the binaries
# (dpkg-shlibdeps); the desktop entry and icon are registered by the
# desktop database's and icon cache's own triggers.
set(CPACK_PACKAGE_NAME colorpane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Color Options print dialog pane for the ORVEN QV17 colour laser printer")
set(CPACK_PACKAGE_DESCRIPTION
  "The Color Options pane with its hosts: colorpane, a headless print dialog for scripts; colorpane-dialog, a desktop print dialog; and colorpane-walk, which lists the colour profiles stored on the printer. They print through CUPS with the pane's choices.")
set(CPACK_PACKAGE_CONTACT "Color Options maintainers <colorpane@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client")
# net-snmp is opened only when a walk runs, so dpkg-shlibdeps does not see it:
# name the package that holds the library the walk opens.
set(QV_NETSNMP_PACKAGE libsnmp40)
if(QV_NETSNMP_LIBRARY)
  get_filename_component(qv_netsnmp_real ${QV_NETSNMP_LIBRARY} REALPATH)
  execute_process(COMMAND dpkg-query -S ${qv_netsnmp_real} OUTPUT_VARIABLE qv_netsnmp_owner ERROR_QUIET)
  if(qv_netsnmp_owner MATCHES "^([^:,]+)")
    set(QV_NETSNMP_PACKAGE ${CMAKE_MATCH_1})
  endif()
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS ${QV_NETSNMP_PACKAGE})
set(CPACK_GENERATOR DEB)
include(CPack)
