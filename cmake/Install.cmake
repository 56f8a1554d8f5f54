include(GNUInstallDirs)

install(TARGETS luminex-prep RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)

# `cmake --install` puts the manual page in place as written; the Debian
# package carries it compressed, as Debian policy asks, so the compressed
# copy is its own component that only the package takes.
set(LUMINEX_PREP_MANUAL ${PROJECT_SOURCE_DIR}/docs/luminex-prep.1)
install(FILES ${LUMINEX_PREP_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)

find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
  set(compressed_manual ${CMAKE_CURRENT_BINARY_DIR}/luminex-prep.1.gz)
  add_custom_command(
    OUTPUT ${compressed_manual}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${LUMINEX_PREP_MANUAL} > ${compressed_manual}
    DEPENDS ${LUMINEX_PREP_MANUAL}
    COMMENT "Compressing the manual page for the package")
  add_custom_target(compressed_manual ALL DEPENDS ${compressed_manual})
  install(FILES ${compressed_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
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
