# Run by CPack after it has made the packages (CPACK_POST_BUILD_SCRIPTS). Its debug symbols
# package needs mending before it is a sound Debian package: its md5sums name the files by
# their paths in the build tree, and it lacks a documentation directory. Each .ddeb beside
# the packages is unpacked, given a true md5sums, read-only .debug files and the
# documentation directory as a link to that of the package it belongs to (it depends on
# that one, as Debian's debug symbols packages do), and packed again.
list(GET CPACK_PACKAGE_FILES 0 first)
get_filename_component(dir ${first} DIRECTORY)
file(GLOB ddebs ${dir}/*-dbgsym_*.ddeb)
foreach(ddeb IN LISTS ddebs)
  get_filename_component(name ${ddeb} NAME)
  string(REGEX REPLACE "-dbgsym_.*" "" package ${name})
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/${package}-dbgsym-mended)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb -R ${ddeb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND find usr -type f -exec chmod 0644 {} +
    WORKING_DIRECTORY ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(MAKE_DIRECTORY ${tree}/usr/share/doc)
  file(CREATE_LINK ${package} ${tree}/usr/share/doc/${package}-dbgsym SYMBOLIC)
  execute_process(COMMAND sh -c "find usr -type f | LC_ALL=C sort | xargs md5sum"
    WORKING_DIRECTORY ${tree} OUTPUT_FILE ${tree}/DEBIAN/md5sums COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND dpkg-deb --root-owner-group -b ${tree} ${ddeb}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endforeach()
