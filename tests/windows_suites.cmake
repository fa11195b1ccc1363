# The suites the Windows build runs under Wine (tests/CMakeLists.txt includes this in a
# Windows build). Left out, for the reason beside them:
#   demo      the suite plays the built demo, made by the desktop build (demo)
# and these files of the suites that run: those whose tests fork, kill, mount or set the
# environment through POSIX (the named mutex, the writes and the updater's steps they
# check have Windows twins not yet tested here), and those whose fixtures are made with
# FFmpeg's encoders, which the Windows build does not have (movies, and MIDI files for
# FluidSynth, which the Windows build does not have either):
set(VIZIDO_TEST_LEAVE_OUT
    app/engine_test.cpp data/file_write_test.cpp platform/services_test.cpp
    script/game_state_test.cpp updater/updater_test.cpp
    audio/midi_test.cpp screens/media_run_test.cpp screens/movie_player_test.cpp)
# Each filter leaves out, by name, what does not hold under Windows for the reason beside it:
#   programs  the test runs a tool or the player through popen with a POSIX shell's quoting
#             and environment assignments (cmd.exe knows neither)
#   maps      the test reads /proc/self/maps to see which libraries are mapped
#   paths     the expectation is spelled as a POSIX path ('/' between the parts, an absolute
#             path without a drive, the installed demo under share/games/vizido)
#   case      the expectation is the spelling found on a file system that tells case apart;
#             Windows' finds the spelling asked for as it is
#   devices   the test reads /dev/zero, a file without end that Windows does not have
set(VIZIDO_WINDOWS_TEST_FILTER_platform
    "-MediaCodecs.TheCodecsLibrariesAreMappedOnlyWhileAHandleLives") # maps
set(VIZIDO_WINDOWS_TEST_FILTER_data
    "-ArcToolTest.*:ResourcesTest.LoosePathsMatchEachComponentIgnoringCase:ResourcesTest.ResolveGamePathKeepsUnmatchedComponents") # programs, case
set(VIZIDO_WINDOWS_TEST_FILTER_render "-ArcPictures.*") # programs
set(VIZIDO_WINDOWS_TEST_FILTER_screens "-ExtrasRun.ARoomEntryThatCannotPlayIsReportedAndNotMarked") # devices
set(VIZIDO_WINDOWS_TEST_FILTER_app
    "-AuthoringFormats.BuiltContainersPlayLikeTheLooseFiles:StateFolder.TheGameFolderUnlessItIsReadOnlyOrTheUserAsks:GameChoice.OwnFolderThenRememberedFolderThenInstalledDemoThenChooser:GameChoice.NoRememberedFolderIsNotTheCurrentFolder:GameChoice.TheRememberedFolderIsWrittenAndReadBack:SaveBundle.ThePlayerExportsAndImportsWithoutPlaying") # programs, paths

vizido_test(base vizido_base)
vizido_test(forms vizido_forms)
vizido_test(platform vizido_platform)
# Modules the codecs loader must refuse: another interface version, no entry point.
foreach(kind other_version no_entry)
  add_library(codecs_${kind} MODULE support/codecs_stand_in.cpp)
  set_target_properties(codecs_${kind} PROPERTIES PREFIX "")
endforeach()
target_compile_definitions(codecs_no_entry PRIVATE VIZIDO_NO_ENTRY=1)
target_compile_definitions(test_platform PRIVATE
  VIZIDO_CODECS_OTHER_VERSION="$<TARGET_FILE:codecs_other_version>"
  VIZIDO_CODECS_NO_ENTRY="$<TARGET_FILE:codecs_no_entry>")
add_dependencies(test_platform codecs_other_version codecs_no_entry)
vizido_test(data vizido_data)
vizido_test(render vizido_render)
vizido_test(audio vizido_audio)
vizido_test(script vizido_fake_host)
vizido_test(app vizido_headless_run vizido_fake_host)
vizido_test(scene vizido_headless_run vizido_fake_host)
vizido_test(screens vizido_headless_run vizido_fake_host)
add_dependencies(test_app vizido-arc)
add_dependencies(test_data vizido-arc)
