# The hardening of every optimised build (Release, RelWithDebInfo, MinSizeRel): the presets
# "werror" and "package", scripts/run's build and any other optimised tree get this one list.
# It is what Debian's dpkg-buildflags gives with hardening=+all, and what that leaves to the
# compiler's defaults or out on this release: stack protector, fortified C library calls,
# stack-clash probes, control-flow protection, a position-independent executable, relocations
# made read-only after load and every symbol bound at start.
#
# A Debug build has no optimiser, without which the fortified calls are not checked and GCC
# warns about it. The sanitizer and fuzz builds keep their own flags: the fortified calls would
# go around the sanitizers' interceptors, and the sanitizers check the same faults more
# closely.
set(NURT_HARDENING_COMPILE_OPTIONS
  -fstack-protector-strong -fstack-clash-protection
  -Wformat -Werror=format-security -Wdate-time
  -fPIE)
# Control-flow protection is an x86 instruction set's; GCC refuses the flag for other targets.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
  list(APPEND NURT_HARDENING_COMPILE_OPTIONS -fcf-protection)
endif()
# -pie for programs only: a shared library of the project, if one came, links without it.
set(NURT_HARDENING_DEFINITIONS _FORTIFY_SOURCE=2)
set(NURT_HARDENING_LINK_OPTIONS -Wl,-z,relro -Wl,-z,now)

set(_nurt_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
if(NURT_FUZZ OR "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES "-fsanitize=")
  message(STATUS "Hardening flags: none, the sanitizers check instead")
else()
  set(_nurt_compiled "$<AND:${_nurt_optimised},$<COMPILE_LANGUAGE:C,CXX>>")
  add_compile_options("$<${_nurt_compiled}:${NURT_HARDENING_COMPILE_OPTIONS}>")
  add_compile_definitions("$<${_nurt_compiled}:${NURT_HARDENING_DEFINITIONS}>")
  add_link_options("$<${_nurt_optimised}:${NURT_HARDENING_LINK_OPTIONS}>"
                   "$<$<AND:${_nurt_optimised},$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>>:-pie>")
endif()
