# Run by CPack on the staged files before it packs them: every folder becomes 0755, as Debian
# wants them. The install creates the folders under the builder's umask, which CMake's default
# folder permissions do not override, so a umask of 077 would pack folders only root can open.
# In: CPACK_TEMPORARY_DIRECTORY, the staging folder.

file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(path IN LISTS folders)
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
         WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
