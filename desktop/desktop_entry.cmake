# Writes the desktop entry while the install runs, with Exec naming the installed executable.
# In: NURT_ENTRY_TEMPLATE, NURT_ENTRY_OUTPUT, NURT_PROGRAM_DIR (relative to the prefix, or
# absolute) and the install's CMAKE_INSTALL_PREFIX.

cmake_path(ABSOLUTE_PATH NURT_PROGRAM_DIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
           OUTPUT_VARIABLE program_dir)
cmake_path(APPEND program_dir nurt OUTPUT_VARIABLE program)

# Exec is a command line with its own quoting, inside a string value with its own escapes.
# A reserved character (tab and newline among them) makes the path a quoted argument, in which
# ", `, $ and \ take a backslash. A carriage return is not reserved, but a launcher that splits
# on any white space would cut the path there: it is quoted too.
if(program MATCHES "[ \t\n\r\"'\\\\><~|&;$*?#()`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" program "${program}")
  set(program "\"${program}\"")
endif()
# Then the value's escapes: the backslash first, then the control characters a string value
# cannot hold as they are; last the field codes' escape of the percent sign.
string(REPLACE "\\" "\\\\" program "${program}")
string(REPLACE "\t" "\\t" program "${program}")
string(REPLACE "\n" "\\n" program "${program}")
string(REPLACE "\r" "\\r" program "${program}")
string(REPLACE "%" "%%" program "${program}")

set(NURT_EXEC "${program}")
configure_file("${NURT_ENTRY_TEMPLATE}" "${NURT_ENTRY_OUTPUT}" @ONLY)
