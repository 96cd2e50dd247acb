# Run by CPack once it has staged the files (CPACK_PRE_BUILD_SCRIPTS), before it splits off
# the debug symbols: the compilers' .comment section, which nothing reads, is removed from
# each ELF file, as Debian's own stripping does.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS files)
  if(IS_SYMLINK ${file})
    continue()
  endif()
  file(READ ${file} magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND objcopy --remove-section=.comment ${file} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
