# One helper per kind of target, so that every library, program and test of the project is
# built with the same flags; one for a pkg-config library, one for running a generator of the
# project at build time, and one for embedding a text file in a program. Every target is held
# to the layer table (cmake/layers.cmake) once all folders are read: see cmake/layer_check.cmake.
#
#   nurt_library(nurt_foo SOURCES a.cc b.cc DEPS nurt_bar PRIVATE_DEPS PkgConfig::GLIB)
#   nurt_library(nurt_headers DEPS nurt_bar)            (headers only)
#   nurt_executable(nurt SOURCES main.cc DEPS nurt_src)
#   nurt_test(foo_test SOURCES foo_test.cc DEPS nurt_foo [LABELS fault] [ENVIRONMENT K=V])
#   nurt_pkg_config(GLIB glib-2.0)                      (makes PkgConfig::GLIB)
#   nurt_run_generator(embed_icon OUTPUT out.cc ARGS in.png out.cc DEPENDS in.png COMMENT "..")

include(${CMAKE_CURRENT_LIST_DIR}/layer_check.cmake)
# The layer checks' own tests configure small projects with tables of their own.
if(NOT DEFINED NURT_LAYER_TABLE)
  set(NURT_LAYER_TABLE ${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
endif()
include(${NURT_LAYER_TABLE})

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
  # A folder of headers only is a library all the same, so that its dependencies are stated
  # once like any other's.
  if(NOT ARG_SOURCES)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/include)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    target_compile_features(${name} INTERFACE cxx_std_20)
    return()
  endif()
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
  # Its links are held to the entry's TESTS_USE as well as its USES.
  set_target_properties(${name} PROPERTIES NURT_LAYER_TEST ON)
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

# pkg_check_modules(<prefix> REQUIRED IMPORTED_TARGET [GLOBAL] <module>...), and notes the
# modules for the layer check, which finds the system group of PkgConfig::<prefix> by them.
macro(nurt_pkg_config prefix)
  set(_nurt_pkg_arguments ${ARGN})
  set(_nurt_pkg_modules ${ARGN})
  list(REMOVE_ITEM _nurt_pkg_modules GLOBAL)
  pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${ARGN})
  # Seen from the folders below this one as well, as the imported target is; GLOBAL ones from
  # everywhere.
  define_property(DIRECTORY PROPERTY NURT_PACKAGES_${prefix} INHERITED)
  if("GLOBAL" IN_LIST _nurt_pkg_arguments)
    set_property(GLOBAL PROPERTY NURT_PACKAGES_${prefix} ${_nurt_pkg_modules})
  else()
    set_property(DIRECTORY PROPERTY NURT_PACKAGES_${prefix} ${_nurt_pkg_modules})
  endif()
endmacro()

# Runs GENERATOR, a program of the project, at build time to write OUTPUT (COMMAND GENERATOR
# ARGS.., depending on the generator and on DEPENDS). The layer check counts it as a use of
# the generator's entry by the entry of the first output.
function(nurt_run_generator generator)
  cmake_parse_arguments(ARG "" "COMMENT" "OUTPUT;ARGS;DEPENDS" ${ARGN})
  if(NOT ARG_OUTPUT OR NOT ARG_COMMENT)
    message(FATAL_ERROR "nurt_run_generator(${generator}) needs OUTPUT and COMMENT")
  endif()
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND ${generator} ${ARG_ARGS}
    DEPENDS ${generator} ${ARG_DEPENDS}
    COMMENT "${ARG_COMMENT}"
    VERBATIM)
  list(GET ARG_OUTPUT 0 output)
  cmake_path(ABSOLUTE_PATH output BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} NORMALIZE)
  set_property(GLOBAL APPEND PROPERTY NURT_LAYER_RUNS "${generator}|${output}")
endfunction()

# Embeds a text file in the program as a constant: adds the command that writes a C++ source
# defining `extern const std::string_view SYMBOL` in NAMESPACE with the file's bytes, and sets
# <out-var> to that source, to be listed with a target's sources. With CONFIGURE, the file's
# @VARIABLE@ references are first replaced by the variables' values (configure_file's @ONLY).
#
#   nurt_embed_text(script_cc INPUT script.js NAMESPACE nurt::shell SYMBOL kScriptSource)
#   nurt_embed_text(page_cc INPUT pages/road.html NAMESPACE nurt SYMBOL kRoadPage CONFIGURE)
set(_NURT_EMBED_TEXT_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_text.cmake)

function(nurt_embed_text out_var)
  cmake_parse_arguments(_embed "CONFIGURE" "INPUT;NAMESPACE;SYMBOL" "" ${ARGN})
  if(NOT _embed_INPUT OR NOT _embed_NAMESPACE OR NOT _embed_SYMBOL)
    message(FATAL_ERROR "nurt_embed_text(${out_var}) needs INPUT, NAMESPACE and SYMBOL")
  endif()
  get_filename_component(_embed_input ${_embed_INPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(_embed_name ${_embed_input} NAME)
  # At the input's own place in the build tree, so that the source counts in the layer table
  # where its input is.
  cmake_path(RELATIVE_PATH _embed_input BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE _embed_place)
  if(_embed_place MATCHES "^\\.\\./")
    set(_embed_place ${_embed_name})
  endif()
  set(_embed_output ${CMAKE_CURRENT_BINARY_DIR}/${_embed_place}.cc)
  if(_embed_CONFIGURE)
    set(_embed_configured ${CMAKE_CURRENT_BINARY_DIR}/configured/${_embed_name})
    configure_file(${_embed_input} ${_embed_configured} @ONLY)
    set(_embed_input ${_embed_configured})
  endif()
  add_custom_command(
    OUTPUT ${_embed_output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${_embed_input} -DOUTPUT=${_embed_output}
            -DNAMESPACE=${_embed_NAMESPACE} -DSYMBOL=${_embed_SYMBOL} -P ${_NURT_EMBED_TEXT_SCRIPT}
    DEPENDS ${_embed_input} ${_NURT_EMBED_TEXT_SCRIPT}
    COMMENT "Embedding ${_embed_name}"
    VERBATIM)
  set(${out_var} ${_embed_output} PARENT_SCOPE)
endfunction()
