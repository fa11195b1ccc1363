# The suites the browser build runs under node (tests/CMakeLists.txt includes this in a
# browser build). Each filter leaves out what node or the browser's C library cannot do,
# for the reason beside it:
#   programs  the test runs a tool or the player as a program (no processes here)
#   fork      the test forks a child
#   stderr    gtest's capture of stderr does not reach node's
#   clock     the C++ library here cannot set a file's time far from now
#   links     the test makes a hard link, which node's file system here cannot
set(VIZIDO_WEB_TEST_FILTER_platform
    "--gtest_filter=-HeadlessWindow.SnapshotsBeyondTheEndOfTheRunAreNamed:InstanceLock.AKilledHoldersForkedChildDoesNotKeepIt") # stderr, fork
set(VIZIDO_WEB_TEST_FILTER_data
    "--gtest_filter=-ArcToolTest.*:FileHandleTest.DatesAreTheLastWriteInLocalTime:FileWriteTest.AFailedWriteKeepsTheOldFile:FileWriteTest.AnUncreatableTemporaryFails") # programs, clock, stderr
set(VIZIDO_WEB_TEST_FILTER_render "--gtest_filter=-ArcPictures.*") # programs
set(VIZIDO_WEB_TEST_FILTER_script
    "--gtest_filter=-SystemData.FlagUpdateWritesOnlyWhenTheRecordChanges:GameState.AKillDuringAWriteLeavesThePreviousFile") # links, fork
set(VIZIDO_WEB_TEST_FILTER_scene "--gtest_filter=-SaveRun.AFailedQuickSaveIsReported") # stderr
set(VIZIDO_WEB_TEST_FILTER_app
    "--gtest_filter=-AuthoringFormats.BuiltContainersPlayLikeTheLooseFiles:DebugRun.EditorStartsWithTheTemplatesArgumentsOrReportsThatItCannot:Player.*:SaveBundle.ThePlayerExportsAndImportsWithoutPlaying:Settings.AFailedWriteKeepsTheFileAndLeavesNoTemporary") # programs, stderr

vizido_test(base vizido_base)
vizido_test(forms vizido_forms)
vizido_test(platform vizido_platform)
vizido_test(data vizido_data)
vizido_test(render vizido_render)
vizido_test(script vizido_fake_host)
vizido_test(scene vizido_headless_run vizido_fake_host)
vizido_test(app vizido_headless_run vizido_fake_host)
