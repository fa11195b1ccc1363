# Installs a build into an empty prefix and checks that every installed file is in place.
# -DBUILD_DIR=build -DPREFIX=folder -DCODECS_FROM_BIN=../lib/vizido
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ended with ${status}")
endif()
foreach(file bin/Vizido bin/vizido-arc bin/Update share/applications/vizido.desktop
             share/icons/hicolor/scalable/apps/vizido.svg share/man/man6/Vizido.6
             share/man/man1/vizido-arc.1)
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
file(STRINGS ${PREFIX}/share/applications/vizido.desktop exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=Vizido %f")
  message(FATAL_ERROR "the desktop entry runs '${exec}'")
endif()
