# Writes a C++ source that holds the bytes of a text file as a constant, so the file is kept
# as it is in the source tree and never escaped by hand. Run by the build through
# nurt_embed_text() (nurt.cmake):
#
#   cmake -DINPUT=script.js -DOUTPUT=script.js.cc -DNAMESPACE=nurt::shell -DSYMBOL=kScript -P embed_text.cmake
#
# The output defines `extern const std::string_view SYMBOL` in NAMESPACE.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
# Sixteen bytes to a line.
set(bytes "")
set(offset 0)
while(offset LESS hex_length)
  string(SUBSTRING "${hex}" ${offset} 32 line)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," line "${line}")
  string(APPEND bytes "    ${line}\n")
  math(EXPR offset "${offset} + 32")
endwhile()
get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${input_name} by embed_text.cmake. DO NOT EDIT.\n"
"#include <string_view>\n\n"
"namespace ${NAMESPACE} {\n"
"namespace {\n"
"constexpr char kBytes[] = {\n${bytes}    '\\0'};\n"
"}  // namespace\n\n"
"extern const std::string_view ${SYMBOL};\n"
"const std::string_view ${SYMBOL}(kBytes, ${byte_count});\n\n"
"}  // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
