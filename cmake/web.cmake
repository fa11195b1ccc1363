# The browser build (emscripten): the libraries come from scripts/web-deps, which builds
# them from Debian's source packages; they are given the names of the desktop build's
# pkg-config targets so that the modules link them the same way.
if(NOT VIZIDO_WEB_DEPS OR NOT EXISTS "${VIZIDO_WEB_DEPS}")
  message(FATAL_ERROR "VIZIDO_WEB_DEPS must name the file scripts/web-deps prints")
endif()
include(${VIZIDO_WEB_DEPS})

function(vizido_web_library target)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBRARIES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
                                             INTERFACE_LINK_LIBRARIES "${arg_LIBRARIES}")
endfunction()

set(zlib ${VIZIDO_WEB_ZLIB})
set(png ${VIZIDO_WEB_LIBPNG1_6})
set(ft ${VIZIDO_WEB_FREETYPE})
set(sdl ${VIZIDO_WEB_LIBSDL2})
set(ogg ${VIZIDO_WEB_LIBOGG})
set(vorbis ${VIZIDO_WEB_LIBVORBIS})
set(ff ${VIZIDO_WEB_FFMPEG})
vizido_web_library(PNG::PNG INCLUDES ${png}/include ${zlib}/include
                   LIBRARIES ${png}/lib/libpng16.a ${zlib}/lib/libz.a)
vizido_web_library(PkgConfig::FREETYPE INCLUDES ${ft}/include/freetype2
                   LIBRARIES ${ft}/lib/libfreetype.a PNG::PNG)
vizido_web_library(PkgConfig::SDL2 INCLUDES ${sdl}/include/SDL2 LIBRARIES ${sdl}/lib/libSDL2.a)
vizido_web_library(PkgConfig::IMGUI INCLUDES ${VIZIDO_WEB_IMGUI}/include/imgui
                   LIBRARIES ${VIZIDO_WEB_IMGUI}/lib/libimgui.a PkgConfig::SDL2)
vizido_web_library(PkgConfig::VORBIS INCLUDES ${vorbis}/include ${ogg}/include
                   LIBRARIES ${vorbis}/lib/libvorbisfile.a ${vorbis}/lib/libvorbis.a ${ogg}/lib/libogg.a)
vizido_web_library(PkgConfig::VORBISENC INCLUDES ${vorbis}/include ${ogg}/include
                   LIBRARIES ${vorbis}/lib/libvorbisenc.a PkgConfig::VORBIS)
vizido_web_library(PkgConfig::MPG123 INCLUDES ${VIZIDO_WEB_MPG123}/include
                   LIBRARIES ${VIZIDO_WEB_MPG123}/lib/libmpg123.a)
vizido_web_library(PkgConfig::FFMPEG INCLUDES ${ff}/include
                   LIBRARIES ${ff}/lib/libavformat.a ${ff}/lib/libavcodec.a ${ff}/lib/libswscale.a
                             ${ff}/lib/libswresample.a ${ff}/lib/libavutil.a)
set(GSM_INCLUDE_DIR ${VIZIDO_WEB_LIBGSM}/include CACHE PATH "" FORCE)
set(GSM_LIBRARY ${VIZIDO_WEB_LIBGSM}/lib/libgsm.a CACHE FILEPATH "" FORCE)

# Programs the build runs (the text converter, the tests) run under node with the
# machine's file system.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node --no-experimental-fetch --stack-size=8192)
