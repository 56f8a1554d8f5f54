# Installing and packaging the programs with their manual pages.
#   Linux:   cmake --install, or cpack -G DEB for a Debian package
#   Windows: cpack -G ZIP for luminex-prep-<version>-win64.zip
include(GNUInstallDirs)

set(LUMINEX_PREP_PROGRAMS luminex-prep luminex-prep-import luminex-prep-fit luminex-prep-study)
set(LUMINEX_PREP_MANUALS ${PROJECT_SOURCE_DIR}/docs/luminex-prep.1 ${PROJECT_SOURCE_DIR}/docs/luminex-prep-import.1
                         ${PROJECT_SOURCE_DIR}/docs/luminex-prep-fit.1 ${PROJECT_SOURCE_DIR}/docs/luminex-prep-study.1)

if(WIN32)
  # One folder to unzip: the programs, the README and the manuals as HTML.
  install(TARGETS ${LUMINEX_PREP_PROGRAMS} RUNTIME DESTINATION . COMPONENT runtime)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . COMPONENT runtime)
  # The licence of the programs and of every part compiled into them.
  luminex_prep_write_licence_folder(${CMAKE_CURRENT_BINARY_DIR}/LICENSES)
  install(DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/LICENSES DESTINATION . COMPONENT runtime)
  # Only the HTML manuals need groff: without it (an MSVC machine, say) the
  # programs still build and the zip carries the manual pages as written.
  find_program(GROFF_PROGRAM groff)
  if(GROFF_PROGRAM)
    set(html_manuals)
    foreach(manual IN LISTS LUMINEX_PREP_MANUALS)
      get_filename_component(page ${manual} NAME)
      set(html ${CMAKE_CURRENT_BINARY_DIR}/${page}.html)
      add_custom_command(
        OUTPUT ${html}
        COMMAND ${GROFF_PROGRAM} -man -Thtml ${manual} > ${html}
        DEPENDS ${manual}
        COMMENT "Rendering ${page} as HTML")
      list(APPEND html_manuals ${html})
    endforeach()
    add_custom_target(html_manuals ALL DEPENDS ${html_manuals})
    install(FILES ${html_manuals} DESTINATION . COMPONENT runtime)
  else()
    message(STATUS "groff not found: the zip carries the manual pages as written instead of as HTML "
                   "(install groff for the HTML manuals)")
    install(FILES ${LUMINEX_PREP_MANUALS} DESTINATION . COMPONENT runtime)
  endif()

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME luminex-prep)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_FILE_NAME "luminex-prep-${PROJECT_VERSION}-win64")
  include(CPack)
  return()
endif()

install(TARGETS ${LUMINEX_PREP_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)

# Debian's machine-readable copyright file: the programs' licence and that of
# every part compiled into them, where Debian policy puts it.
luminex_prep_write_copyright(${CMAKE_CURRENT_BINARY_DIR}/licences/copyright)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/licences/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/luminex-prep
        COMPONENT runtime)

# `cmake --install` puts the manual pages in place as written; the Debian
# package carries them compressed, as Debian policy asks, so the compressed
# copies are their own component that only the package takes.
install(FILES ${LUMINEX_PREP_MANUALS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)

find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
  set(compressed_manuals)
  foreach(manual IN LISTS LUMINEX_PREP_MANUALS)
    get_filename_component(page ${manual} NAME)
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz)
    add_custom_command(
      OUTPUT ${compressed}
      COMMAND ${GZIP_PROGRAM} -9 -n -c ${manual} > ${compressed}
      DEPENDS ${manual}
      COMMENT "Compressing ${page} for the package")
    list(APPEND compressed_manuals ${compressed})
  endforeach()
  add_custom_target(compressed_manuals ALL DEPENDS ${compressed_manuals})
  install(FILES ${compressed_manuals} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT packaged_manual EXCLUDE_FROM_ALL)
endif()

# Debian package: cpack -G DEB in the build folder.
set(deb_architecture amd64)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE dpkg_architecture
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(dpkg_architecture)
    set(deb_architecture ${dpkg_architecture})
  endif()
endif()
set(CPACK_PACKAGE_NAME luminex-prep)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prepare Luminex immunoassay data for curve fitting")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "reads two tab-delimited tables prepared from a Luminex instrument's data\n\
(measured fluorescence per well, and the expected concentrations of the\n\
calibration standards) and writes, for every analyte, a calibration file and\n\
a target file with the replicate measurements of each standard and sample,\n\
ready for curve-fitting software.")
set(CPACK_PACKAGE_CONTACT "luminex-prep developers (see the project's issue tracker)")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "luminex-prep developers (see the project's issue tracker)")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_architecture})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME "luminex-prep_${PROJECT_VERSION}_${deb_architecture}.deb")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL runtime packaged_manual)
include(CPack)
