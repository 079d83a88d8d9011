# The project's layers: which folders the code in each folder may use. A folder may always
# include its own headers, the standard library, POSIX and the third-party libraries that no
# system group below names; a system group's headers and pkg-config packages are for the
# folders that list it. A file, or a target by its sources, belongs to the longest entry of
# this table that holds it.
#
# Two things read this file, and both hold the code to it:
#  - configure (cmake/layer_check.cmake), once every folder is read: each target of the
#    project must link only libraries of the entries in its entry's USES (TESTS_USE as well,
#    for a test) and pkg-config packages of the groups in its SYSTEM; a generator run at build
#    time (nurt_run_generator) is a use of the generator's entry. It writes each target's entry,
#    sources and links to layers.json in the build tree;
#  - the layers test (tests/layers/check_layers.py), on every #include line of every source and
#    header of the project, generated ones included, against the same lists, and on that file:
#    every allowance here is used by an include (or, for USES, a generator run), every link of a
#    target has an include of its files behind it, and USES makes no cycle.
#
#   nurt_system_group(<group> HEADERS <leading path>... PACKAGES <pkg-config module>...)
#   nurt_layer(<folder or file> [USES <entry>...] [TESTS_USE <entry>...] [SYSTEM <group>...])
#
# TESTS_USE adds what a folder's *_test.cc files, and its test programs, may use besides. A
# test program is the top of its own graph, so TESTS_USE takes no part in the cycle check.

# System header groups, by the leading part of the path in an #include <...>, and the
# pkg-config packages whose libraries they are. GTK brings GdkPixbuf, GLib and Xlib along;
# a folder that includes them itself lists their groups as well.
nurt_system_group(glib     HEADERS glib.h glib/ glib-object.h gobject/ gio/ glib-unix.h
                           PACKAGES glib-2.0 gobject-2.0 gio-2.0 gio-unix-2.0)
nurt_system_group(pixbuf   HEADERS gdk-pixbuf/ PACKAGES gdk-pixbuf-2.0)
nurt_system_group(toolkit  HEADERS gtk/ gdk/ webkit2/ webkit/ libsoup/ jsc/ JavaScriptCore/
                           PACKAGES gtk+-3.0 gtk+-unix-print-3.0 webkit2gtk-4.1 libsoup-3.0 javascriptcoregtk-4.1)
nurt_system_group(x11      HEADERS X11/ PACKAGES x11 xext)
nurt_system_group(wayland  HEADERS wayland-client.h PACKAGES wayland-client)

nurt_layer(runtime                TESTS_USE runtime/testing)
# Helpers for the tests of the layers above: child processes and their reports.
nurt_layer(runtime/testing        USES runtime)
# UTF-8: the one validator and decoder, below every folder that reads text.
nurt_layer(shell/text)
nurt_layer(shell/records          USES runtime SYSTEM glib)
nurt_layer(shell/permissions      USES runtime shell/text)
nurt_layer(shell/assets           USES shell/text TESTS_USE shell/assets/testing)
# An in-memory asset provider for the tests and fuzz targets of what reads assets.
nurt_layer(shell/assets/testing   USES shell/assets)
nurt_layer(shell/context_record   USES shell/records shell/permissions shell/assets)
nurt_layer(shell/bridge           USES runtime shell/permissions shell/assets
                                  TESTS_USE shell/bridge/testing shell/assets/testing SYSTEM glib)
# What a test expects of a scheme response, for the tests of the bridge and of those above it.
nurt_layer(shell/bridge/testing   USES shell/bridge)
# The seam to the toolkit and the plain records it speaks in; the command rules read and write
# those records for pages.
nurt_layer(shell/backend          USES runtime shell/records shell/bridge)
nurt_layer(shell/commands/rules   USES runtime shell/records shell/backend SYSTEM glib pixbuf)
nurt_layer(shell/testing          USES shell/assets/testing shell/context_record shell/backend)
nurt_layer(shell/commands         USES runtime shell/records shell/context_record shell/bridge shell/commands/rules
                                       shell/backend
                                  TESTS_USE shell/testing)
# What the shell decides about the dialogs a page can bring up.
nurt_layer(shell/dialogs)
nurt_layer(shell/downloads        USES shell/text shell/dialogs)
# The keys a window answers to, and what its find bar shows.
nurt_layer(shell/keys)
# What may leave the window for the desktop's browser.
nurt_layer(shell/links            USES runtime shell/records)
# Whether the engine's web processes run in the sandbox, and what the window says when one ends.
nurt_layer(shell/web_process      USES shell/dialogs)
nurt_layer(shell/app              USES runtime shell/context_record shell/bridge shell/backend shell/commands
                                  TESTS_USE shell/testing shell/bridge/testing)
nurt_layer(shell/gtk              USES runtime shell/text shell/context_record shell/bridge shell/backend
                                       shell/dialogs shell/downloads shell/keys shell/links shell/web_process shell/app
                                  SYSTEM glib toolkit x11 wayland)
# The build-time generators and their libraries.
nurt_layer(tools                  USES runtime shell/text shell/assets)
# The default window icon and the asset table are generated by tools at build time.
nurt_layer(context                USES runtime shell/records shell/permissions shell/assets shell/context_record
                                       tools
                                  TESTS_USE runtime/testing)
nurt_layer(src                    USES runtime shell/assets shell/context_record shell/app shell/gtk context
                                  TESTS_USE runtime/testing shell/records shell/testing)
# The artwork is drawn by tools at build time; the tests read it back.
nurt_layer(icons                  USES tools TESTS_USE shell/records context)
nurt_layer(tests                  USES runtime shell/links shell/app shell/gtk shell/testing context src)
nurt_layer(fuzz                   USES runtime shell/records shell/permissions shell/assets shell/assets/testing
                                       shell/bridge shell/commands shell/downloads shell/links shell/app shell/testing
                                       context
                                  SYSTEM glib)
nurt_layer(bench                  USES runtime shell/app shell/gtk shell/testing tools context src bench/pages
                                  SYSTEM glib)
# The bridge benchmark page, embedded for both programs that serve it.
nurt_layer(bench/pages)
# The floor NURT is measured against: a bare toolkit program, and the watcher that sees its
# windows on the X server.
nurt_layer(bench/bare_engine.cc   USES bench/pages SYSTEM glib toolkit)
nurt_layer(bench/window_watch.cc  SYSTEM x11)
