include(GNUInstallDirs)
install(TARGETS luminex-prep RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
