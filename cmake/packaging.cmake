# Debian packages (cpack -G DEB, see scripts/test-packages.sh): kxvfix, the program with the
# plug-in, the host libraries and the data (install component runtime), and kxvfix-dev, the
# host SDK (component dev). Built for /usr: configure with -DCMAKE_INSTALL_PREFIX=/usr, so
# that the lib dir is Debian's multiarch one.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kxvfix)
set(CPACK_PACKAGE_CONTACT "kxvfix maintainers <maintainers@users.noreply.c-seed-3b5d493f.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME kxvfix)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
# Descriptions: the summary line, then the text.
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "FIX (Financial Information eXchange) file validator
kxvalidate checks files of FIX tag=value messages against a schema of FIX fields and
repeating groups. The validator is a plug-in library that data-integration hosts load;
this package holds it, the host libraries it needs, the program and the bundled FIX 4.2
and FIX 4.4 schemas.")
# Its libraries' dependencies, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_DEV_PACKAGE_NAME kxvfix-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DESCRIPTION "FIX file validator: host SDK
Headers of the host libraries kxapi and kxutil, a CMake package (find_package(kxvfix))
and a pkg-config file, for hosts that load the kxvfix validator plug-in.")
# The SDK describes the libraries and the plug-in of exactly that version.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_DEV_DEPENDS runtime)

include(CPack)
