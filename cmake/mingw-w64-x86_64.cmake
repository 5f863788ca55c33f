# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the POSIX thread
# model, which std::thread and std::mutex need):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DNORVALT_BUILD_UI=OFF
# The programs are linked statically, so that each .exe runs alone. Where
# wine is installed, ctest runs the test programs under it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(NORVALT_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${NORVALT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NORVALT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${NORVALT_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${NORVALT_MINGW_TRIPLE})
# Libraries that Debian has no Windows build of, built by
# scripts/windows-deps.sh into the folder this names.
if(DEFINED ENV{NORVALT_WINDOWS_DEPS})
  list(APPEND CMAKE_FIND_ROOT_PATH $ENV{NORVALT_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(NORVALT_WINE NAMES wine wine64)
if(NORVALT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NORVALT_WINE})
endif()
