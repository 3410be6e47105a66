# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix: C++20 with
# posix threads). Everything is linked statically, so each .exe runs without a DLL beside it.
# The programs and tests run here under wine64 (tools/windows sets KALVO_WINE_RUN).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KALVO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KALVO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KALVO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KALVO_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KALVO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# The release builds (tools/windows) ship without symbols.
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL_INIT "-s")
# Unicode Windows calls (the W forms) throughout.
set(CMAKE_CXX_FLAGS_INIT "-DUNICODE -D_UNICODE")

# Tests and discovery run the .exe files through wine.
if(DEFINED ENV{KALVO_WINE_RUN})
    set(CMAKE_CROSSCOMPILING_EMULATOR $ENV{KALVO_WINE_RUN})
endif()
