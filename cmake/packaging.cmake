# Debian packages (cpack -G DEB, see scripts/test-packages.sh): kxvfix, the program with the
# plug-in, the host libraries, the data and the dictionary converter (install component
# runtime), kxvfix-dev, the host SDK (component dev), python3-kxvfix, the Python module
# (component python, when it is built), and the -dbgsym packages of the separated debug
# symbols of kxvfix's and python3-kxvfix's binaries. Built for /usr: configure with -DCMAKE_INSTALL_PREFIX=/usr,
# so that the lib dir is Debian's multiarch one.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kxvfix)
set(CPACK_PACKAGE_CONTACT "kxvfix maintainers <maintainers@users.noreply.c-seed-3b5d493f.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)
set(component_packages runtime:kxvfix dev:kxvfix-dev)
if(TARGET _kxvfix)
  list(APPEND CPACK_COMPONENTS_ALL python)
  list(APPEND component_packages python:python3-kxvfix)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# The Debian revision comes from the newest entry of debian/changelog, which must be of
# this version. It and the dictionaries' licence are read here: a change configures anew.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/debian/changelog ${PROJECT_SOURCE_DIR}/dictionaries/LICENSE)
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog changelog_top LIMIT_COUNT 1)
if(changelog_top MATCHES "^kxvfix \\(([^)-]+)-([^)]+)\\)")
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})
  if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(WARNING "debian/changelog: the newest entry is of ${CMAKE_MATCH_1}, "
      "not of ${PROJECT_VERSION}; add one before making packages")
  endif()
else()
  message(FATAL_ERROR "debian/changelog: no entry \"kxvfix (VERSION-REVISION)\" on line 1")
endif()

# The copyright file and the changelog, in each package's documentation directory.
file(READ ${PROJECT_SOURCE_DIR}/dictionaries/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" unused "${licence}")
set(dictionaries_copyright ${CMAKE_MATCH_1})
# The copyright format's license text: each line indented, empty lines as " .".
string(REGEX REPLACE "[ \t]+\n" "\n" licence "${licence}")
string(STRIP "${licence}" licence)
string(REGEX REPLACE "\n\n+" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " dictionaries_licence " ${licence}")
configure_file(debian/copyright.in copyright @ONLY)
add_custom_command(OUTPUT changelog.Debian.gz
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/debian/changelog > changelog.Debian.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog)
add_custom_target(debian_changelog ALL DEPENDS changelog.Debian.gz)
foreach(component_package IN LISTS component_packages)
  string(REPLACE ":" ";" component_package ${component_package})
  list(GET component_package 0 component)
  list(GET component_package 1 package)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  install(FILES debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME ${package} COMPONENT ${component})
endforeach()

# Description texts wrapped to Debian's 80 columns; "~" is a space that does not break.
function(kxvfix_wrap text out)
  set(lines "")
  set(line "")
  # Semicolons would separate list items: held as a character the texts do not use.
  string(ASCII 1 semicolon)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REGEX REPLACE "[ \n]+" ";" words "${text}")
  foreach(word IN LISTS words)
    if(line STREQUAL "")
      set(line "${word}")
    else()
      string(LENGTH "${line} ${word}" length)
      if(length GREATER 79)
        string(APPEND lines "${line}\n")
        set(line "${word}")
      else()
        string(APPEND line " ${word}")
      endif()
    endif()
  endforeach()
  set(text "${lines}${line}")
  string(REPLACE "${semicolon}" ";" text "${text}")
  string(REPLACE "~" " " text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The bundled schemas as the description names them: FIX44.xml is FIX 4.4, FIX50SP1.xml
# FIX 5.0 SP1.
set(schema_names "")
foreach(schema IN LISTS KXVFIX_SCHEMAS)
  get_filename_component(name ${schema} NAME_WE)
  string(REGEX REPLACE "^FIX([0-9])([0-9])" "FIX~\\1.\\2" name ${name})
  string(REPLACE "SP" "~SP" name "${name}")
  list(APPEND schema_names "${name}")
endforeach()
list(JOIN schema_names ", " schema_names)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME kxvfix)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
kxvfix_wrap("kxvalidate checks files of FIX tag=value messages against a schema of FIX
fields and repeating groups, and says where each problem is: file, line, column, message.
The validator is a plug-in library that data-integration hosts load; this package holds
it, the host libraries it needs, the program and the bundled schemas: ${schema_names}.
kxvfix-dict2schema converts a FIX data dictionary, such as one with custom fields, into a
schema; the dictionaries of the bundled schemas come with it." runtime_text)
# Descriptions: the summary line, then the text.
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "FIX (Financial Information eXchange) file validator
${runtime_text}")
# Its libraries' dependencies, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
# The binaries stripped, their debug symbols in kxvfix-dbgsym under /usr/lib/debug/.build-id/.
set(CPACK_DEBIAN_RUNTIME_DEBUGINFO_PACKAGE ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/strip-comment.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/mend-dbgsym.cmake)

set(CPACK_DEBIAN_DEV_PACKAGE_NAME kxvfix-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
kxvfix_wrap("Headers of the host libraries kxapi and kxutil, a CMake package
(find_package(kxvfix)) and a pkg-config file, for hosts that load the kxvfix validator
plug-in." dev_text)
set(CPACK_COMPONENT_DEV_DESCRIPTION "FIX file validator: host SDK
${dev_text}")
# The SDK describes the libraries and the plug-in of exactly that version.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_DEV_DEPENDS runtime)

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-kxvfix)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
kxvfix_wrap("The module kxvfix validates FIX files as kxvalidate does, in Python's own
process, and gives the members of its JSON output: each file's summary and findings, as
objects or as pandas DataFrames. kxvfix.dask spreads files, and ranges of large files,
over a cluster of the distributed package." python_text)
set(CPACK_COMPONENT_PYTHON_DESCRIPTION "FIX file validator: Python 3 module
${python_text}")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PYTHON_DEBUGINFO_PACKAGE ON)
# The module is built for Debian's python3 of this release; the plug-in is kxvfix's.
set(CPACK_COMPONENT_PYTHON_DEPENDS runtime)
math(EXPR python_next "${PYTHON_VERSION_MINOR} + 1")
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
  "python3 (>= ${PYTHON_VERSION_MAJOR}.${PYTHON_VERSION_MINOR}~), python3 (<< ${PYTHON_VERSION_MAJOR}.${python_next})")
set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS python3-pandas)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS python3-distributed)

include(CPack)
