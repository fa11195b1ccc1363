# Installs a build into an empty prefix and checks that every installed file is in place,
# and that the installed player, started without a game, plays the installed demo.
# -DBUILD_DIR=build -DPREFIX=folder -DCODECS_FROM_BIN=../lib/vizido
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ended with ${status}")
endif()
set(demo share/games/vizido/demo)
foreach(file bin/Vizido bin/vizido-arc bin/Update share/applications/vizido.desktop
             share/icons/hicolor/scalable/apps/vizido.svg share/man/man6/Vizido.6
             share/man/man1/vizido-arc.1 ${demo}/scr.dat ${demo}/cg.dat ${demo}/cg2.dat
             ${demo}/wav.dat ${demo}/GameData.ini ${demo}/Default.ini ${demo}/opening.mpg
             ${demo}/owari.mid)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "${file} is not installed")
  endif()
endforeach()
# The codecs module lies where the player looks for it, relative to its own folder.
if(NOT EXISTS ${PREFIX}/bin/${CODECS_FROM_BIN}/codecs.so)
  message(FATAL_ERROR "the codecs module is not installed at bin/${CODECS_FROM_BIN}/codecs.so")
endif()
foreach(program Vizido vizido-arc)
  execute_process(COMMAND ${PREFIX}/bin/${program} --help RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "bin/${program} --help ended with ${status}")
  endif()
endforeach()
# The man pages carry the help texts, options included.
file(READ ${PREFIX}/share/man/man6/Vizido.6 page)
if(NOT page MATCHES "\\.TH VIZIDO 6" OR NOT page MATCHES "--check")
  message(FATAL_ERROR "Vizido.6 is not the player's page:\n${page}")
endif()
file(READ ${PREFIX}/share/man/man1/vizido-arc.1 page)
if(NOT page MATCHES "vizido-arc pack")
  message(FATAL_ERROR "vizido-arc.1 is not the tool's page:\n${page}")
endif()
# The desktop entry opens a folder it is given, and with none the player finds its game.
file(STRINGS ${PREFIX}/share/applications/vizido.desktop exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=Vizido %f")
  message(FATAL_ERROR "the desktop entry runs '${exec}'")
endif()
file(STRINGS ${PREFIX}/share/applications/vizido.desktop types REGEX "^MimeType=")
if(NOT types MATCHES "inode/directory")
  message(FATAL_ERROR "the desktop entry does not open folders: '${types}'")
endif()

# Started in an empty folder without a game, with no folder remembered, the installed
# player plays the demo where it was installed, its state in the user's data folder.
set(home ${PREFIX}-home)
file(REMOVE_RECURSE ${home})
file(MAKE_DIRECTORY ${home}/config ${home}/data ${home}/empty)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${home}/config XDG_DATA_HOME=${home}/data
          ${PREFIX}/bin/Vizido --headless --max-ms 3000 --report ${home}/report.txt
  WORKING_DIRECTORY ${home}/empty RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err MATCHES "playing [^\n]*/${demo}")
  message(FATAL_ERROR "the installed player without a game ended with ${status}:\n${err}")
endif()
file(READ ${home}/report.txt report)
if(report MATCHES "scr\\.dat|wav\\.dat")
  message(FATAL_ERROR "the installed demo was not read:\n${report}")
endif()
file(GLOB demo_state ${home}/data/vizido/*/Vizido.ini)
if(NOT demo_state)
  message(FATAL_ERROR "the installed demo's settings are not in the user's data folder:\n${err}")
endif()
