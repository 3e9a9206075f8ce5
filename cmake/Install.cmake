# What `cmake --install` puts under the prefix, and the Debian package made from it
# (`cpack -G DEB` in the build folder; configure with -DCMAKE_INSTALL_PREFIX=/usr for that).
include(GNUInstallDirs)

set(ZENTRIX_MAINTAINER "Valtri Zentrix <zentrix@example.org>")
set(ZENTRIX_INSTALL_DATADIR ${CMAKE_INSTALL_FULL_DATADIR}/zentrix)
set(zentrix_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(zentrix_packaging_out ${PROJECT_BINARY_DIR}/packaging)

# Programs, then the files they look for under <prefix>/share/zentrix.
install(TARGETS zentrix-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(GLOB zentrix_shipped_files ${PROJECT_SOURCE_DIR}/resources/Zentrix.*.lng ${PROJECT_SOURCE_DIR}/resources/Zentrix.*.dat)
install(FILES ${zentrix_shipped_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/zentrix)

# Manual pages and the package's changelog, gzipped at build time (-n: no name or time stamp, so
# the same sources give the same bytes).
find_program(ZENTRIX_GZIP gzip REQUIRED)
set(zentrix_docs)
foreach(page zentrix.1 zentrix-cli.1)
  configure_file(${zentrix_packaging}/man/${page} ${zentrix_packaging_out}/${page} @ONLY)
  list(APPEND zentrix_docs ${zentrix_packaging_out}/${page}.gz)
endforeach()
configure_file(${zentrix_packaging}/changelog.in ${zentrix_packaging_out}/changelog @ONLY)
list(APPEND zentrix_docs ${zentrix_packaging_out}/changelog.gz)
foreach(gz ${zentrix_docs})
  string(REGEX REPLACE "\\.gz$" "" plain ${gz})
  add_custom_command(OUTPUT ${gz} COMMAND ${ZENTRIX_GZIP} -9nc ${plain} > ${gz} DEPENDS ${plain} VERBATIM)
endforeach()
add_custom_target(zentrix_docs ALL DEPENDS ${zentrix_docs})
install(FILES ${zentrix_packaging_out}/zentrix-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${zentrix_packaging}/copyright ${zentrix_packaging_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zentrix)

if(TARGET zentrix)
  install(TARGETS zentrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/resources/Zentrix.iml DESTINATION ${CMAKE_INSTALL_DATADIR}/zentrix)
  install(FILES ${zentrix_packaging_out}/zentrix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${zentrix_packaging}/zentrix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

  # The icon: the drawing itself, and the usual bitmap sizes rendered from it at build time.
  install(FILES ${zentrix_packaging}/zentrix.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  find_program(ZENTRIX_RSVG_CONVERT rsvg-convert)
  if(ZENTRIX_RSVG_CONVERT)
    set(zentrix_icons)
    foreach(size 16 24 32 48 64 128 256)
      set(png ${zentrix_packaging_out}/icons/${size}x${size}/zentrix.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${zentrix_packaging_out}/icons/${size}x${size}
        COMMAND ${ZENTRIX_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${zentrix_packaging}/zentrix.svg
        DEPENDS ${zentrix_packaging}/zentrix.svg VERBATIM)
      list(APPEND zentrix_icons ${png})
      install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(zentrix_icons ALL DEPENDS ${zentrix_icons})
  else()
    message(WARNING "rsvg-convert (librsvg2-bin) not found: only the scalable icon is installed")
  endif()
endif()

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zentrix)
set(CPACK_PACKAGE_VENDOR Valtri)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ZENTRIX_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop information bar for X11")
set(CPACK_PACKAGE_DESCRIPTION "Zentrix docks a bar along the top of the primary screen and shows the time,
the date with a name for every day of the year, uptime, CPU, memory and power,
the weather, a countdown and an RSS ticker. Its menu and global hot keys open
tool windows: desktop magnifier, calculator, calendar, code tools, ASCII table,
notepad, weather forecast, RSS reader and spreadsheet.

zentrix-cli runs the same engines on the command line.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zentrix.invalid/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Libraries linked are found by dpkg-shlibdeps; libcurl is loaded only at the first transfer, so
# it is named here, and the fonts the bar's captions fall back to are recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-noto-cjk")
include(CPack)
