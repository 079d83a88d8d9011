# The project's layers: which folders the code in each folder may include from. A folder may
# always include its own headers, the standard library, POSIX and the third-party libraries
# that no layer rule names; the system header groups below are allowed only where a folder
# lists them. A file belongs to the longest folder of this table that holds it.
#
# Two things read this file: the build (nurt_library refuses a dependency on a library of a
# folder outside its list) and the layers test (every #include line of every source and
# header of the project, generated ones included, against the same lists).
#
#   nurt_layer(<folder> [USES <folder>...] [TESTS_USE <folder>...] [SYSTEM <group>...])
#
# TESTS_USE adds what a folder's *_test.cc files may include besides.

# System header groups, by the leading part of the path in an #include <...>.
set(NURT_SYSTEM_glib glib.h glib/ glib-object.h gobject/ gio/ glib-unix.h)
set(NURT_SYSTEM_pixbuf gdk-pixbuf/)
set(NURT_SYSTEM_toolkit gtk/ gdk/ webkit2/ webkit/ libsoup/ jsc/ JavaScriptCore/)
set(NURT_SYSTEM_x11 X11/)

macro(nurt_layer folder)
  cmake_parse_arguments(_layer "" "" "USES;TESTS_USE;SYSTEM" ${ARGN})
  list(APPEND NURT_LAYER_FOLDERS ${folder})
  set(NURT_LAYER_USES_${folder} ${_layer_USES})
  set(NURT_LAYER_TESTS_USE_${folder} ${_layer_TESTS_USE})
  set(NURT_LAYER_SYSTEM_${folder} ${_layer_SYSTEM})
endmacro()

nurt_layer(runtime                TESTS_USE runtime/testing)
# Helpers for the tests of the layers above: child processes and their reports.
nurt_layer(runtime/testing        USES runtime)
nurt_layer(shell/records          USES runtime SYSTEM glib)
nurt_layer(shell/permissions      USES runtime SYSTEM glib)
nurt_layer(shell/assets           USES runtime SYSTEM glib)
nurt_layer(shell/context_record   USES runtime shell/records shell/permissions shell/assets SYSTEM glib)
nurt_layer(shell/bridge           USES runtime shell/records shell/permissions shell/assets shell/context_record
                                  SYSTEM glib)
nurt_layer(shell/commands/rules   USES runtime shell/records SYSTEM glib pixbuf)
nurt_layer(shell/backend          USES runtime shell/records shell/bridge shell/commands/rules SYSTEM glib)
nurt_layer(shell/testing          USES runtime shell/records shell/permissions shell/assets shell/context_record
                                       shell/bridge shell/commands/rules shell/backend SYSTEM glib)
nurt_layer(shell/commands         USES runtime shell/records shell/permissions shell/assets shell/context_record
                                       shell/bridge shell/commands/rules shell/backend
                                  TESTS_USE shell/testing SYSTEM glib)
nurt_layer(shell/dialogs)
nurt_layer(shell/downloads        USES shell/assets shell/dialogs)
nurt_layer(shell/app              USES runtime shell/records shell/permissions shell/assets shell/context_record
                                       shell/bridge shell/commands/rules shell/backend shell/commands
                                  TESTS_USE shell/testing SYSTEM glib)
nurt_layer(shell/gtk              USES runtime shell/records shell/permissions shell/assets shell/context_record
                                       shell/bridge shell/commands/rules shell/backend shell/commands
                                       shell/dialogs shell/downloads shell/app
                                  SYSTEM glib pixbuf toolkit x11)
nurt_layer(tools                  USES runtime shell/assets)
nurt_layer(context                USES runtime shell/records shell/permissions shell/assets shell/context_record
                                       shell/bridge shell/app tools
                                  TESTS_USE runtime/testing)
nurt_layer(src                    USES runtime shell/records shell/permissions shell/assets shell/context_record
                                       shell/bridge shell/app context
                                  TESTS_USE shell/testing runtime/testing)
nurt_layer(icons                  USES runtime shell/records tools context)
nurt_layer(tests                  USES runtime shell/records shell/permissions shell/assets shell/context_record
                                       shell/bridge shell/commands/rules shell/backend shell/commands shell/app
                                       shell/gtk shell/testing context src SYSTEM glib)
nurt_layer(fuzz                   USES runtime shell/records shell/permissions shell/assets shell/context_record
                                       shell/bridge shell/commands/rules shell/backend shell/commands shell/downloads
                                       shell/app
                                       shell/testing context src SYSTEM glib)
nurt_layer(bench                  USES runtime shell/records shell/permissions shell/assets shell/context_record
                                       shell/bridge shell/commands/rules shell/backend shell/commands shell/app
                                       shell/testing context src tools SYSTEM glib)
# The floor NURT is measured against: a bare toolkit program, and the watcher that sees its
# windows on the X server.
nurt_layer(bench/bare_engine.cc   USES runtime SYSTEM glib toolkit)
nurt_layer(bench/window_watch.cc  USES runtime SYSTEM x11)
