# One helper per kind of target, so that every library, program and test of the project is
# built with the same flags.
#
#   nurt_library(nurt_foo SOURCES a.cc b.cc DEPS nurt_bar PRIVATE_DEPS PkgConfig::GLIB)
#   nurt_executable(nurt SOURCES main.cc DEPS nurt_src)
#   nurt_test(foo_test SOURCES foo_test.cc DEPS nurt_foo [LABELS fault] [ENVIRONMENT K=V])

set(NURT_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
                  -Wcast-align -Woverloaded-virtual -Wconversion -Wsign-conversion
                  -Wimplicit-fallthrough)

function(_nurt_common target)
  target_compile_options(${target} PRIVATE ${NURT_WARNINGS}
    # Failure reports name source files relative to the project.
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
  target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()

function(nurt_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/include)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  _nurt_common(${name})
endfunction()

function(nurt_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  _nurt_common(${name})
endfunction()

function(nurt_test name)
  if(NOT NURT_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  _nurt_common(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(props TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  if(ARG_ENVIRONMENT)
    list(APPEND props ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()
