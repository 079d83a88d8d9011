# Writes the desktop entry while the install runs, with Exec naming the installed executable.
# In: NURT_ENTRY_TEMPLATE, NURT_ENTRY_OUTPUT, NURT_PROGRAM_DIR (relative to the prefix, or
# absolute) and the install's CMAKE_INSTALL_PREFIX.

cmake_path(ABSOLUTE_PATH NURT_PROGRAM_DIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
           OUTPUT_VARIABLE program_dir)
cmake_path(APPEND program_dir nurt OUTPUT_VARIABLE program)

# Exec is a command line with its own quoting, inside a string value with its own escapes.
# A reserved character makes the path a quoted argument, in which ", `, $ and \ take a backslash.
if(program MATCHES "[ \"'\\\\><~|&;$*?#()`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" program "${program}")
  set(program "\"${program}\"")
endif()
# Then the value's escape of the backslash, and the field codes' escape of the percent sign.
string(REPLACE "\\" "\\\\" program "${program}")
string(REPLACE "%" "%%" program "${program}")

set(NURT_EXEC "${program}")
configure_file("${NURT_ENTRY_TEMPLATE}" "${NURT_ENTRY_OUTPUT}" @ONLY)
