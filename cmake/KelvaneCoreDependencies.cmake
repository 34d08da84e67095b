# What the engine core and the game need: only what a phone build has too. Used by the build and
# by the installed package's config (imported targets are seen only in the folder that finds them).
find_package(PkgConfig REQUIRED)
find_package(pugixml CONFIG REQUIRED)
find_package(box2d 2.4 CONFIG REQUIRED)
find_package(Freetype REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
# The texture preloader decodes on a worker thread.
find_package(Threads REQUIRED)
pkg_check_modules(GLES2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
