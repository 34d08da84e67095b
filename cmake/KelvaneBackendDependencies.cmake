# What the desktop back ends of the engine need (the SDL window, SDL_mixer audio, headless EGL).
find_package(PkgConfig REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
