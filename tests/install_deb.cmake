# Makes the Debian package of a build and unpacks it into a scratch root, as dpkg would
# install it: the programs, the desktop entry, the icon, the man pages and the demo game under /usr,
# and a control file that names the libraries the player needs.
# -DBUILD_DIR=build -DDPKG_DEB=/usr/bin/dpkg-deb -DSCRATCH=folder -DCODECS_FROM_BIN=../lib/vizido
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/out)
execute_process(COMMAND cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${SCRATCH}/out
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack ended with ${status}:\n${output}")
endif()
file(GLOB packages ${SCRATCH}/out/vizido_*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages: ${packages}")
endif()
execute_process(COMMAND ${DPKG_DEB} -x ${packages} ${SCRATCH}/root RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x ended with ${status}")
endif()
set(demo share/games/vizido/demo)
foreach(file bin/Vizido bin/vizido-arc bin/Update share/applications/vizido.desktop
             share/icons/hicolor/scalable/apps/vizido.svg share/man/man6/Vizido.6
             share/man/man1/vizido-arc.1 ${demo}/scr.dat ${demo}/cg.dat ${demo}/cg2.dat
             ${demo}/wav.dat ${demo}/GameData.ini ${demo}/Default.ini ${demo}/opening.mpg
             ${demo}/owari.mid)
  if(NOT EXISTS ${SCRATCH}/root/usr/${file} AND NOT EXISTS ${SCRATCH}/root/usr/${file}.gz)
    message(FATAL_ERROR "${file} is not in the package")
  endif()
endforeach()
if(NOT EXISTS ${SCRATCH}/root/usr/bin/${CODECS_FROM_BIN}/codecs.so)
  message(FATAL_ERROR "the codecs module is not in the package at bin/${CODECS_FROM_BIN}")
endif()
execute_process(COMMAND ${SCRATCH}/root/usr/bin/Vizido --help RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the packaged Vizido --help ended with ${status}")
endif()
# Unpacked, the player started without a game plays the packaged demo.
file(MAKE_DIRECTORY ${SCRATCH}/home/config ${SCRATCH}/home/data ${SCRATCH}/home/empty)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${SCRATCH}/home/config
          XDG_DATA_HOME=${SCRATCH}/home/data ${SCRATCH}/root/usr/bin/Vizido --headless --max-ms 2000
  WORKING_DIRECTORY ${SCRATCH}/home/empty RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT status EQUAL 0 OR NOT err MATCHES "playing [^\n]*/usr/share/games/vizido/demo")
  message(FATAL_ERROR "the packaged Vizido without a game ended with ${status}:\n${err}")
endif()
execute_process(COMMAND ${DPKG_DEB} -f ${packages} Package Depends Section
                OUTPUT_VARIABLE control RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT control MATCHES "Package: vizido" OR NOT control MATCHES "libsdl2"
   OR NOT control MATCHES "Section: games" OR NOT control MATCHES "libavcodec"
   OR NOT control MATCHES "libfluidsynth")
  message(FATAL_ERROR "the package's control file:\n${control}")
endif()
