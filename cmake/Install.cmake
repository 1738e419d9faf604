include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/layoutio)
cmake_path(RELATIVE_PATH CMAKE_INSTALL_FULL_LIBDIR BASE_DIRECTORY ${CMAKE_INSTALL_FULL_BINDIR} OUTPUT_VARIABLE to_lib)
set_target_properties(layoutio_app PROPERTIES INSTALL_RPATH "$ORIGIN/${to_lib}")

install(TARGETS layoutio EXPORT layoutioTargets)
install(TARGETS layoutio_app)
install(DIRECTORY src/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/layoutio FILES_MATCHING PATTERN "*.h")
install(EXPORT layoutioTargets NAMESPACE layoutio:: DESTINATION ${package_dir})

write_basic_package_version_file(layoutioConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES cmake/layoutioConfig.cmake ${PROJECT_BINARY_DIR}/layoutioConfigVersion.cmake DESTINATION ${package_dir})
