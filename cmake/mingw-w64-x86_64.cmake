# Cross-compiles Pictova for 64-bit Windows with mingw-w64 (posix thread model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PICTOVA_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${PICTOVA_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PICTOVA_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${PICTOVA_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PICTOVA_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test executables run under Wine; tools/test.sh sets up the prefix and display.
find_program(PICTOVA_WINE NAMES wine wine64 wine-stable)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PICTOVA_WINE})
