# Writes a frontend folder of a few thousand files for the embedder's test:
#   cmake -DFOLDER=dir -DSTAMP=file -P fixture_folder.cmake
# Nested folders, an empty file, a file larger than the decoder's buffers, and names that a
# generated source must escape.
file(REMOVE_RECURSE ${FOLDER})
foreach(i RANGE 2999)
  math(EXPR group "${i} % 37")
  math(EXPR sub "${i} % 5")
  math(EXPR repeat "${i} % 40")
  string(REPEAT "asset ${i}\n" ${repeat} body)
  file(WRITE "${FOLDER}/group${group}/sub${sub}/file-${i}.txt" "${body}")
endforeach()
file(WRITE "${FOLDER}/index.html" "<!doctype html>\n")
file(WRITE "${FOLDER}/empty" "")
string(REPEAT "a larger file, past one 4,096-byte buffer of the decoder\n" 400 large)
file(WRITE "${FOLDER}/large.txt" "${large}")
foreach(name IN ITEMS "with space.txt" "quote\"d.txt" "back\\slash.txt" "question?.txt" "tab\t.txt"
                      "line\nbreak.txt" "café.txt" "end*/comment.txt" "percent%41.txt")
  file(WRITE "${FOLDER}/odd/${name}" "${name}\n")
endforeach()
file(WRITE ${STAMP} "")
