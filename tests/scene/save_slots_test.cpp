// save_slots_test.cpp -- quick save and load, damaged and older files, the lasting
// flags and the resume slot, on a headless engine driven by scripted input
#include "scene/save_slots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

#include "app/engine.h"
#include "base/png.h"
#include "base/sjis.h"
#include "data/file_handle.h"
#include "scene/message.h"
#include "script/game_state.h"
#include "script/script_engine.h"
#include "support/game_folder.h"
#include "support/headless_run.h"
#include "support/picture_fixture.h"
#include "support/test_support.h"

namespace vizido {
namespace {

const char* kWindow = "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\n";

// The quick-save notice holds the game for a second of virtual time.
class SaveRun : public testing::Test {
 protected:
  void Write(const std::string& utf8_script, const std::string& name = "open") {
    game.WriteEmptyContainer("wav.dat");
    game.WriteScript(name, "; save test\r\n" + utf8_script);
  }

  void Run(const std::string& events, uint32_t max_ms, test::RunMode mode = test::RunMode::Normal) {
    test::RunOptions options;
    options.headless.max_ms = max_ms;
    options.events = events;
    options.mode = mode;
    options.snapshots = snapshots;
    options.trace = &trace;
    trace.str("");
    run.Run(options);
    engine = run.engine.get();
  }

  int32_t Register(char name) { return engine->MainState().registers[name - 'A']; }
  uint8_t Flag(int f) { return engine->MainState().flags[f]; }
  std::string Page() {
    ScriptEngine& script = *engine->Script();
    return SjisToUtf8(script.FindModule<MessageModule>()->StateFor(script).page);
  }
  std::string Report() { return run.Report(); }
  // The slot's record as the file holds it; null when there is none.
  std::unique_ptr<GameState> Slot(int slot) {
    auto state = std::make_unique<GameState>();
    if (ReadStateRecord(game / SlotFileName(slot), *state) != RecordReadResult::Ok) return nullptr;
    return state;
  }

  // A record of the top script with register A set, as slot `slot`.
  void WriteSlot(int slot, int32_t a) {
    auto saved = std::make_unique<GameState>();
    ResetGameState(*saved);
    saved->registers[0] = a;
    ASSERT_TRUE(WriteStateRecord(game / SlotFileName(slot), *saved));
  }
  RgbaImage Snapshot(uint32_t ms) {
    RgbaImage image;
    EXPECT_TRUE(ReadPngRgba(run.SnapshotPath(ms), image)) << ms;
    return image;
  }

  test::GameFolder game;
  test::HeadlessRun run{game};
  Engine* engine = nullptr;
  std::vector<uint32_t> snapshots;
  std::ostringstream trace;
};

TEST(SaveSlots, NamesAndNumberedSlots) {
  EXPECT_EQ(SlotFileName(1), "Save001.dat");
  EXPECT_EQ(SlotFileName(800), "Save800.dat");
  EXPECT_EQ(NumberedSlot(0, 0), 1);
  EXPECT_EQ(NumberedSlot(5, 9), 60);
  EXPECT_EQ(NumberedSlot(2, 3), 24);
}

// Saved in the middle of a page (after key), loaded on the next one: the page
// written so far is shown and the script continues it.
TEST_F(SaveRun, QuickSaveMidPageThenQuickLoadContinuesThePage) {
  Write(std::string(kWindow) +
        "A=A+1\r\nvo a\r\nあいう\r\nkey\r\nB=B+1\r\nvo b\r\nえお\r\nkey\r\nC=1\r\nかき\r\nkey\r\n");
  const std::string events =
      "300 rclick\n300 menu CmQSave\n1500 click\n1800 menu CmQLoad\n2100 click\n";
  struct Case {
    uint32_t maxMs;
    const char* page;
    int32_t b;
  };
  for (const Case& c : {Case{2000, "あいう", 0}, Case{2400, "あいうえお", 1}}) {
    SCOPED_TRACE(c.maxMs);
    Run(events, c.maxMs);
    EXPECT_EQ(Page(), c.page);
    EXPECT_EQ(Register('A'), 1);  // resumed mid-script, not from its start
    EXPECT_EQ(Register('B'), c.b);
    EXPECT_EQ(Register('C'), 0);
    auto saved = Slot(save_slot::kQuick);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->registers[0], 1);
    EXPECT_EQ(NameOf(saved->scriptName), "open");
    EXPECT_EQ(Report().find("script-error"), std::string::npos) << Report();
  }
}

// A page without a voice, after a voiced one, loads on itself: the voice index names
// the earlier page. A voiced page still loads from its voice line.
TEST_F(SaveRun, APageWithoutAVoiceLoadsOnItselfAVoicedOneFromItsVoice) {
  Write(std::string(kWindow) +
        "vo a\r\nあ\r\nret\r\nB=B+1\r\nい\r\nret\r\nvo c\r\nう\r\nret\r\nえ\r\nret\r\n");
  struct Case {
    const char* saveAt;
    const char* page;
    int32_t b;
  };
  for (const Case& c :
       {Case{"", "あ", 0}, Case{"300 click\n", "い", 1}, Case{"300 click\n400 click\n", "う", 1}}) {
    SCOPED_TRACE(c.page);
    Run(std::string(c.saveAt) + "600 rclick\n600 menu CmQSave\n2000 click\n2300 menu CmQLoad\n",
        2800);
    EXPECT_EQ(Page(), c.page) << Report();
    EXPECT_EQ(Register('B'), c.b);
    EXPECT_EQ(Report().find("script-error"), std::string::npos) << Report();
  }
}

// Shift+F2 saves and Shift+F1 loads at the page wait (the keys work in debug mode).
TEST_F(SaveRun, ShiftF2SavesAndShiftF1Loads) {
  Write(std::string(kWindow) + "A=A+1\r\nvo a\r\nあ\r\nkey\r\nB=1\r\nvo b\r\nい\r\nkey\r\n");
  Run("300 keydown Shift\n310 key F2\n320 keyup Shift\n1500 click\n1800 keydown Shift\n"
      "1810 key F1\n1820 keyup Shift\n",
      2000, test::RunMode::Debug);
  EXPECT_TRUE(test::FileExists(game / "Save800.dat"));
  EXPECT_EQ(Register('A'), 1);
  EXPECT_EQ(Register('B'), 0);
  EXPECT_EQ(Page(), "あ");
}

// The save screen's save into a used slot asks first when Save/OverWriteCheck is on.
TEST_F(SaveRun, SavingOverAUsedSlotAsksFirst) {
  Write(std::string(kWindow) + "あ\r\nkey\r\n");
  struct Case {
    const char* settings;
    platform::Answer answer;
    bool asked, saved;
  };
  for (const Case& c :
       {Case{"", platform::Answer::No, true, false}, Case{"", platform::Answer::Yes, true, true},
        Case{"[Save]\r\nOverWriteCheck=0\r\n", platform::Answer::No, false, true}}) {
    game.Write(test::kSettingsFile, c.settings);
    game.Write("Save001.dat", "an older save");
    test::RunOptions options;
    options.headless.answer = c.answer;
    Engine& started = run.Start(options);
    ASSERT_EQ(started.BringUp(), BringUpResult::Running);
    EXPECT_EQ(SaveSlotAsked(*started.Script(), NumberedSlot(0, 0)), c.saved);
    EXPECT_EQ(Report().find("question\tver 3.00\t上書きしてよろしいですか？") != std::string::npos,
              c.asked)
        << Report();
    EXPECT_EQ(test::ReadFile(game / "Save001.dat") == "an older save", !c.saved);
  }
}

// Nothing is written while the recap after a load runs.
TEST_F(SaveRun, NothingIsSavedDuringTheRecap) {
  Write(std::string(kWindow) + "あ\r\nkey\r\n");
  Engine& started = run.Start();
  ASSERT_EQ(started.BringUp(), BringUpResult::Running);
  ScriptEngine& script = *started.Script();
  script.FindModule<SaveModule>()->recapRunning = true;
  EXPECT_FALSE(SaveSlot(script, 5));
  script.FindModule<SaveModule>()->recapRunning = false;
  EXPECT_TRUE(SaveSlot(script, 5));
  EXPECT_TRUE(test::FileExists(game / "Save005.dat"));
}

// The notice stands at the top right, in white, for one second after the save.
TEST_F(SaveRun, QuickSaveShowsItsNoticeForASecond) {
  Write(std::string(kWindow) + "あ\r\nkey\r\n");
  snapshots = {800, 1500};
  Run("300 menu CmQSave\n", 1600);
  auto white_in_notice = [&](uint32_t ms) {
    RgbaImage image = Snapshot(ms);
    int white = 0;
    for (int y = 4; y < 32; ++y)
      for (int x = 800 - 13 * 24; x < 800; ++x)
        white += (test::PixelAt(image, x, y) & 0xFFFFFF) == 0xFFFFFFu;
    return white;
  };
  EXPECT_GT(white_in_notice(800), 100);
  EXPECT_EQ(white_in_notice(1500), 0);
  EXPECT_TRUE(test::FileExists(game / "Save800.dat"));
}

// A save that cannot be written says so; the game goes on.
TEST_F(SaveRun, AFailedQuickSaveIsReported) {
  Write(std::string(kWindow) + "あ\r\nkey\r\nい\r\nkey\r\n");
  std::filesystem::create_directory(game / "Save800.dat.tmp");  // where the write would go
  testing::internal::CaptureStderr();
  Run("300 menu CmQSave\n600 click\n", 900);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Save800.dat"), std::string::npos);
  EXPECT_NE(Report().find("セーブできませんでした"), std::string::npos) << Report();
  EXPECT_FALSE(test::FileExists(game / "Save800.dat"));
  EXPECT_EQ(Page(), "あい");
}

// The quick load replays the recap script "recall" when Save/Recall is on; the
// return to the last choice never does.
TEST_F(SaveRun, OnlyTheQuickLoadRunsTheRecap) {
  Write("kaisou_end\r\n", "recall");
  Write(std::string(kWindow) + "あ\r\nkey\r\n");
  game.Write(test::kSettingsFile, "[Save]\r\nRecall=1\r\n");
  struct Case {
    int slot;
    const char* events;
    bool recap;
  };
  for (const Case& c : {Case{save_slot::kQuick, "300 menu CmQLoad\n", true},
                        Case{save_slot::kLastChoice, "300 menu CmPrev\n", false}}) {
    SCOPED_TRACE(c.slot);
    WriteSlot(c.slot, 5);
    Run(c.events, 600, test::RunMode::Debug);
    EXPECT_EQ(Register('A'), 5);
    EXPECT_EQ(trace.str().find("recall:") != std::string::npos, c.recap) << trace.str();
  }
}

// A second run loads what the first saved and shows the frame the first showed.
TEST_F(SaveRun, ASecondRunLoadsTheFirstRunsSaveAndShowsItsFrame) {
  Write(
      "window 0 0 400 800 200 20 20 30 3 NULL 0 0\r\nauto_ret_off\r\nvo a\r\nあいう\r\nkey\r\n"
      "vo b\r\nえおか\r\nret\r\n");
  // Read text in white, as unread text: the second run has read the page.
  game.Write(test::kSettingsFile, "[Message]\r\nReaded=0\r\n");
  snapshots = {250};
  Run("300 menu CmQSave\n", 1500, test::RunMode::Debug);
  RgbaImage saved = Snapshot(250);
  snapshots = {700};
  Run("100 click\n300 menu CmQLoad\n", 1000, test::RunMode::Debug);
  RgbaImage loaded = Snapshot(700);
  EXPECT_EQ(Page(), "あいう");
  ASSERT_EQ(saved.rgba.size(), loaded.rgba.size());
  EXPECT_TRUE(saved.rgba == loaded.rgba);
}

// Temporary files that a killed write left behind are gone once the player starts.
TEST_F(SaveRun, TemporariesLeftByAKilledWriteGoAtStart) {
  Write(std::string(kWindow) + "あ\r\nkey\r\n");
  const char* names[] = {"Save000.dat.tmp",  "SaveXXX.dat.tmp",  "Save001.dat.tmp",
                         "Save060.dat.tmp",  "Save700.dat.tmp",  "Vizido.ini.tmp",
                         "Save001s.bmp.tmp", "Save001b.bmp.tmp", "Save060s.bmp.tmp",
                         "Save060b.bmp.tmp"};
  for (const char* name : names) game.Write(name, "half");
  // Files of other names are not ours to remove.
  const char* others[] = {"Save061s.bmp.tmp", "Save001c.bmp.tmp", "notes.tmp"};
  for (const char* name : others) game.Write(name, "mine");
  Run("", 100);
  for (const char* name : names) EXPECT_FALSE(test::FileExists(game / name)) << name;
  for (const char* name : others) EXPECT_TRUE(test::FileExists(game / name)) << name;
}

// A damaged or older quick save is reported and the game goes on as it was.
TEST_F(SaveRun, DamagedOrOlderFilesLeaveTheGameAsItWas) {
  struct Case {
    const char* name;
    void (*spoil)(std::string& bytes);
    const char* message;
  };
  const Case cases[] = {
      {"byte 100 changed", [](std::string& b) { b[100] ^= 0x20; }, "セーブデータが壊れています"},
      {"version 699",
       [](std::string& b) {
         auto state = std::make_unique<GameState>();
         std::memcpy(state.get(), b.data(), kGameStateSize);
         state->version = 699;
         state->checksum = GameStateChecksum(*state);
         b.assign(reinterpret_cast<const char*>(state.get()), kGameStateSize);
       },
       "セーブデータのバージョンが違います"},
      {"cut short", [](std::string& b) { b.resize(b.size() / 2); }, "セーブデータが壊れています"},
      // The save/load screen refuses these too: a state record is exactly its size.
      {"a byte longer", [](std::string& b) { b.push_back('\0'); }, "セーブデータが壊れています"},
      {"a megabyte longer", [](std::string& b) { b.resize(b.size() + (1 << 20)); },
       "セーブデータが壊れています"},
      {"script gone",
       [](std::string& b) {
         auto state = std::make_unique<GameState>();
         std::memcpy(state.get(), b.data(), kGameStateSize);
         CopyName(state->scriptName, "gone");
         state->checksum = GameStateChecksum(*state);
         b.assign(reinterpret_cast<const char*>(state.get()), kGameStateSize);
       },
       "gone"},
  };
  // The quick save and the last choice's save, each through its menu item.
  const struct {
    const char* file;
    const char* item;
  } slots[] = {{"Save800.dat", "CmQLoad"}, {"Save900.dat", "CmPrev"}};
  Write(std::string(kWindow) + "A=1\r\nあ\r\nkey\r\nA=2\r\nい\r\nkey\r\n");
  for (const auto& slot : slots)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(slot.file) + ", " + c.name);
      std::filesystem::remove(game / "Save800.dat");
      std::filesystem::remove(game / "Save900.dat");
      auto saved = std::make_unique<GameState>();
      ResetGameState(*saved);
      saved->registers[0] = 99;
      ASSERT_TRUE(WriteStateRecord(game / slot.file, *saved));
      std::string bytes = test::ReadFile(game / slot.file);
      c.spoil(bytes);
      game.Write(slot.file, bytes);
      // Debug mode keeps the quick saves from an earlier run.
      Run(std::string("300 menu ") + slot.item + "\n600 click\n", 900, test::RunMode::Debug);
      EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
      EXPECT_EQ(Register('A'), 2);
      EXPECT_EQ(Page(), "あい");
    }
}

// A file whose checksum holds but whose fields were damaged (numbers at the ends of
// their range) loads and plays on: a page, a choice and its answer, and the backlog
// they write. The sanitizer build checks that no sum overflows on the way.
TEST_F(SaveRun, FieldsAtTheEndsOfTheirRangeLoadAndPlayOn) {
  Write(std::string(kWindow) + "A=1\r\nあ\r\nkey\r\n");
  Write("B=1\r\nい\r\nret\r\ndef_sel いち\r\ndef_sel さん\r\nselect2 1\r\nう\r\nret\r\n", "story");
  for (const int32_t end : {INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(end);
    auto saved = std::make_unique<GameState>();
    ResetGameState(*saved);
    CopyName(saved->scriptName, "story");
    saved->voiceIndex = end;
    for (WindowDefinition* w :
         {&saved->currentWindow, &saved->windows[0], &saved->windows[1], &saved->windows[2]}) {
      CopyName(w->picture, "NULL");
      w->x = w->y = w->frameX = w->frameY = w->textX = w->textY = end;
      w->width = 800, w->height = 200, w->textWidth = 30, w->textHeight = 3;
    }
    for (BacklogRecord& record : saved->backlog) {
      record.voiceIndex = end;
      record.textStartX = record.textStartY = end;
    }
    saved->backlogHead = 3;
    saved->backlogCount = 3;
    ASSERT_TRUE(WriteStateRecord(game / "Save800.dat", *saved));
    // The choice's second option stands at y = 233 in a window of the usual place;
    // wherever the damaged window puts it, Enter takes the first.
    Run("300 menu CmQLoad\n600 click\n900 wheelup\n1000 key Esc\n1300 click\n1600 key Down\n"
        "1700 key Enter\n",
        2200, test::RunMode::Debug);
    EXPECT_EQ(Register('B'), 1);
    EXPECT_NE(Register('S'), 0);
  }
}

// Flags from F1024 to F2020 (seen pictures, unlocked extras) set after the save
// survive loading it; the others come back as saved.
TEST_F(SaveRun, LoadingAnOlderSaveKeepsTheLastingFlags) {
  Write(std::string(kWindow) +
        "A=1\r\nvo a\r\nあ\r\nkey\r\nF1500=1 F2020=1 F100=1 A=2\r\nvo b\r\nい\r\nkey\r\n");
  Run("300 menu CmQSave\n1500 click\n1800 menu CmQLoad\n", 2000);
  EXPECT_EQ(Flag(1500), 1);
  EXPECT_EQ(Flag(2020), 1);
  EXPECT_EQ(Flag(100), 0);
  EXPECT_EQ(Register('A'), 1);
  EXPECT_EQ(Page(), "あ");
}

// The resume slot is written when the player leaves a story script, from any wait,
// and never from the top script.
TEST_F(SaveRun, LeavingAStoryWritesTheResumeSlot) {
  struct Case {
    const char* name;
    const char* story;
    const char* events;
    const char* settings;
  };
  // Slow typing waits between characters in the frame loop that a return to the
  // title also ends, clearing the record on its way (a click shows the top script's
  // page at once, the next passes it).
  const Case cases[] = {
      {"title from a page wait", "い\r\nkey\r\n", "100 click\n300 menu CmTitle\n", ""},
      {"title while text is typed", "いろはにほへと\r\nkey\r\n",
       "100 click\n200 click\n300 menu CmTitle\n", "[Message]\r\nSpeed=255\r\n"},
      {"close from a page wait", "い\r\nkey\r\n", "100 click\n300 close\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(game / "Save700.dat");
    Write(std::string(kWindow) + "A=7\r\n" + c.story, "story");
    // Back at the title the top script waits on its first page until the run closes.
    Write(std::string(kWindow) + "あ\r\nkey\r\nchange story\r\n");
    game.Write(test::kSettingsFile, c.settings);
    Run(c.events, 1000);
    auto resume = Slot(save_slot::kResume);
    ASSERT_TRUE(resume);
    EXPECT_EQ(NameOf(resume->scriptName), "story");
    EXPECT_EQ(resume->registers[0], 7);
  }
}

TEST_F(SaveRun, LeavingTheTopScriptWritesNoResumeSlot) {
  Write(std::string(kWindow) + "あ\r\nkey\r\n");
  Run("300 close\n", 1000);
  EXPECT_FALSE(Slot(save_slot::kResume));
}

// At a page end the quick load and last choice follow their saves, with the file's
// date and time in their captions; quick save and next choice are on in the main run.
TEST_F(SaveRun, APageEndRefreshesTheMenusFromTheSaves) {
  Write(std::string(kWindow) + "あ\r\nret\r\n");
  for (bool saves : {false, true}) {
    SCOPED_TRACE(saves);
    if (saves) {
      WriteSlot(save_slot::kQuick, 1);
      WriteSlot(save_slot::kLastChoice, 2);
    }
    // Outside debug mode a run starts by removing the quick and last-choice saves.
    Run("", 500, test::RunMode::Debug);
    const MainMenuState& menu = *engine->MainMenu();
    EXPECT_EQ(menu.quickLoad, saves);
    EXPECT_EQ(menu.lastChoice, saves);
    EXPECT_TRUE(menu.quickSave);
    EXPECT_TRUE(menu.nextChoice);
    if (!saves) {
      EXPECT_EQ(menu.quickLoadCaption, "");
      EXPECT_EQ(menu.lastChoiceCaption, "");
      continue;
    }
    auto date_of = [&](int slot) {
      FileHandle file;
      std::string date;
      EXPECT_TRUE(file.Open(game / SlotFileName(slot), FileHandle::Access::Read));
      EXPECT_TRUE(file.TimeText(date));
      return date;
    };
    EXPECT_EQ(SjisToUtf8(menu.quickLoadCaption),
              "クイックロード(&1) " + date_of(save_slot::kQuick));
    EXPECT_EQ(SjisToUtf8(menu.lastChoiceCaption),
              "最後に選択した選択肢へ(&P) " + date_of(save_slot::kLastChoice));
  }
}

// A quick load leaves the menus off until the next page end; a quick save refreshes them.
TEST_F(SaveRun, AQuickLoadTurnsTheMenusOffUntilThePageEnds) {
  // The load resumes at the page's first text; the wait inside the page holds its end.
  Write(std::string(kWindow) + "あ\r\nwait 2\r\nい\r\nret\r\n");
  const std::string events = "2500 menu CmQSave\n4000 menu CmQLoad\n";
  struct Case {
    uint32_t maxMs;
    bool on;
  } cases[] = {{3800, true}, {5000, false}, {7000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxMs);
    Run(events, c.maxMs);
    const MainMenuState& menu = *engine->MainMenu();
    EXPECT_EQ(menu.quickSave, c.on);
    EXPECT_EQ(menu.quickLoad, c.on);
    EXPECT_EQ(menu.nextChoice, c.on);
  }
}

}  // namespace
}  // namespace vizido
