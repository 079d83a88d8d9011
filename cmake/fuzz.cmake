# The fuzz configuration (NURT_FUZZ=ON): the libraries under test and the build-time generators
# are compiled with AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage
# instrumentation; only the fuzz targets link libFuzzer's driver. The preset "fuzz" sets it up:
#
#   cmake --preset fuzz && cmake --build --preset fuzz
#
#   nurt_fuzz_target(glob_fuzz SOURCES glob_fuzz.cc DEPS nurt_shell_permissions)

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 16)
  # Clang 14 cannot compile std::source_location against libstdc++ 12, and g++ has no libFuzzer.
  message(FATAL_ERROR "NURT_FUZZ needs clang 16 or later, found "
                      "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}")
endif()
if(NURT_BUILD_TESTS)
  message(FATAL_ERROR "NURT_FUZZ builds no test programs: configure it with -DNURT_BUILD_TESTS=OFF")
endif()

# A report from either sanitizer ends the run, so that libFuzzer keeps the input as a crash.
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
                    -fsanitize=fuzzer-no-link)
add_link_options(-fsanitize=address,undefined)

function(nurt_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  _nurt_common(${name})
endfunction()
