# The Windows build (cmake/mingw-w64.cmake as the toolchain file): the libraries come from
# scripts/windows-deps, which builds them from Debian's source packages as static
# libraries; they are given the names of the desktop build's pkg-config targets so that
# the modules link them the same way. Every program is linked statically: none needs a
# library beside Windows' own.
if(NOT VIZIDO_WINDOWS_DEPS OR NOT EXISTS "${VIZIDO_WINDOWS_DEPS}")
  message(FATAL_ERROR "VIZIDO_WINDOWS_DEPS must name the file scripts/windows-deps prints")
endif()
include(${VIZIDO_WINDOWS_DEPS})

function(vizido_windows_library target)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBRARIES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
                                             INTERFACE_LINK_LIBRARIES "${arg_LIBRARIES}")
endfunction()

set(zlib ${VIZIDO_WINDOWS_ZLIB})
set(png ${VIZIDO_WINDOWS_LIBPNG1_6})
set(ft ${VIZIDO_WINDOWS_FREETYPE})
set(sdl ${VIZIDO_WINDOWS_LIBSDL2})
set(ogg ${VIZIDO_WINDOWS_LIBOGG})
set(vorbis ${VIZIDO_WINDOWS_LIBVORBIS})
set(ff ${VIZIDO_WINDOWS_FFMPEG})
set(gtest ${VIZIDO_WINDOWS_GOOGLETEST})
vizido_windows_library(PNG::PNG INCLUDES ${png}/include ${zlib}/include
                       LIBRARIES ${png}/lib/libpng16.a ${zlib}/lib/libz.a)
vizido_windows_library(PkgConfig::FREETYPE INCLUDES ${ft}/include/freetype2
                       LIBRARIES ${ft}/lib/libfreetype.a PNG::PNG)
# SDL's static library needs the system libraries its DLL would import.
vizido_windows_library(PkgConfig::SDL2 INCLUDES ${sdl}/include/SDL2
                       LIBRARIES ${sdl}/lib/libSDL2main.a ${sdl}/lib/libSDL2.a
                                 kernel32 user32 gdi32 winmm imm32 ole32 oleaut32 version uuid
                                 advapi32 setupapi shell32)
vizido_windows_library(PkgConfig::IMGUI INCLUDES ${VIZIDO_WINDOWS_IMGUI}/include/imgui
                       LIBRARIES ${VIZIDO_WINDOWS_IMGUI}/lib/libimgui.a PkgConfig::SDL2)
vizido_windows_library(PkgConfig::VORBIS INCLUDES ${vorbis}/include ${ogg}/include
                       LIBRARIES ${vorbis}/lib/libvorbisfile.a ${vorbis}/lib/libvorbis.a ${ogg}/lib/libogg.a)
vizido_windows_library(PkgConfig::VORBISENC INCLUDES ${vorbis}/include ${ogg}/include
                       LIBRARIES ${vorbis}/lib/libvorbisenc.a PkgConfig::VORBIS)
vizido_windows_library(PkgConfig::MPG123 INCLUDES ${VIZIDO_WINDOWS_MPG123}/include
                       LIBRARIES ${VIZIDO_WINDOWS_MPG123}/lib/libmpg123.a shlwapi)
vizido_windows_library(PkgConfig::FFMPEG INCLUDES ${ff}/include
                       LIBRARIES ${ff}/lib/libavformat.a ${ff}/lib/libavcodec.a ${ff}/lib/libswscale.a
                                 ${ff}/lib/libswresample.a ${ff}/lib/libavutil.a bcrypt)
vizido_windows_library(GTest::gtest INCLUDES ${gtest}/include LIBRARIES ${gtest}/lib/libgtest.a)
vizido_windows_library(GTest::gtest_main LIBRARIES ${gtest}/lib/libgtest_main.a GTest::gtest)
set(GSM_INCLUDE_DIR ${VIZIDO_WINDOWS_LIBGSM}/include CACHE PATH "" FORCE)
set(GSM_LIBRARY ${VIZIDO_WINDOWS_LIBGSM}/lib/libgsm.a CACHE FILEPATH "" FORCE)

# No DLL of the compiler's beside the programs: its runtime is linked in too.
add_link_options(-static)
# Every program that links the platform takes its UTF-8 character conversions
# (platform/win32/wide.cpp) over the C library's, whatever else it uses of the platform.
add_link_options(-Wl,--undefined=mbrtowc,--undefined=wcrtomb)
# Narrow file names and the command line in UTF-8: the manifest sets the process's code
# page (Windows 10 1903 and later, and Wine); the platform's own code speaks UTF-16.
set(VIZIDO_WINDOWS_MANIFEST ${CMAKE_SOURCE_DIR}/share/windows/vizido.rc)

# Programs the build runs (the suites, gtest's listing of them) run under Wine, through a
# wrapper that keeps Wine quiet and its prefix out of the user's.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run)

# GCC 12's string inlining raises false -Wrestrict alarms (its bug 105329), at -O3 the more.
add_compile_options(-Wno-restrict)
string(REPLACE "-O3" "-O2" CMAKE_C_FLAGS_RELEASE "${CMAKE_C_FLAGS_RELEASE}")
string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
