# The host SDK's CMake package and pkg-config file. host/CMakeLists.txt installs the headers
# and puts the host libraries into the export set.
include(CMakePackageConfigHelpers)
set(cmake_dir ${KXVFIX_ARCH_LIBDIR}/cmake/kxvfix)

install(EXPORT kxvfix-targets NAMESPACE kxvfix:: DESTINATION ${cmake_dir} COMPONENT dev)
configure_package_config_file(cmake/kxvfixConfig.cmake.in kxvfixConfig.cmake
  INSTALL_DESTINATION ${cmake_dir} PATH_VARS KXVFIX_RELATIVE_PLUGIN KXVFIX_SCHEMA_DIR)
# The plug-in's interface is a virtual table: a new major version may change its slots.
write_basic_package_version_file(kxvfixConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kxvfixConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/kxvfixConfigVersion.cmake DESTINATION ${cmake_dir} COMPONENT dev)

if(NOT WIN32)
  # Relative to the file itself, like the CMake package, so an unpacked tree works too.
  string(REGEX REPLACE "[^/]+" ".." pc_to_prefix ${KXVFIX_ARCH_LIBDIR}/pkgconfig)
  configure_file(cmake/kxvfix.pc.in kxvfix.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kxvfix.pc
    DESTINATION ${KXVFIX_ARCH_LIBDIR}/pkgconfig COMPONENT dev)
endif()
