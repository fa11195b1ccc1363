// backlog.h -- the ring of past pages inside the state record, who writes it, and the
// screen that pages through it, replays voices and resumes the story from a page
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "script/scene_module.h"

namespace vizido {

class HiddenStage;
class ScriptEngine;
struct BacklogRecord;
struct GameState;

// The ring's arithmetic on the record alone. Page 1 is the newest record (the one
// before the head); page n is n steps back. A head, count or wrapped byte out of
// range (a damaged or hostile file) is taken modulo the ring, so no access leaves it.
namespace backlog {

int Head(const GameState& state);
int Count(const GameState& state);
BacklogRecord& Record(GameState& state, int page);
BacklogRecord& HeadRecord(GameState& state);
// Head + 1; passing 255 sets the wrapped flag and wraps to 0; the count grows up to 256.
void Advance(GameState& state);
// Head and count back by `pages` (at most the count).
void Rewind(GameState& state, int pages);
// Brings head, wrapped flag and count into range; true when something was out of it.
bool Repair(GameState& state);
// The screen's page counter for page `page` (1 the newest) of `count`: counted from the
// oldest, so the newest reads as the last ("  5/5").
std::string CounterText(int page, int count);

}  // namespace backlog

// Writers of the head record.
// The scene as it is now: voice lines (vo, vol, vor, vox) and choices call it.
void WriteBacklogSnapshot(ScriptEngine& engine);
// The text part and the page end, then the head advances: the end of a page, and a
// choice with its "選択肢【未選択】" placeholder. The speaker may hold a name marker.
void WriteBacklogPage(ScriptEngine& engine, std::string_view speaker, std::string_view text);
// The answer of a choice: the last record is written again with `text`, no speaker,
// as a new page.
void ReplaceLastBacklogText(ScriptEngine& engine, std::string_view text);

// How the backlog screen ended.
enum class BacklogEnd : uint8_t {
  NotOpened,  // no record, or it could not be shown
  Resumed,    // the script was reopened at the start of a page
  Closed,     // left without moving (a return to the title, or no scene to resume)
  Quit,       // the window is closing
};
// Runs the backlog screen over the stage until the player leaves it; NotOpened without a
// record, or without the screen (screens/backlog_screen.h offers it as a BacklogOpener).
BacklogEnd OpenBacklog(ScriptEngine& engine);
class BacklogOpener {
 public:
  virtual ~BacklogOpener() = default;
  virtual BacklogEnd RunBacklog(ScriptEngine& engine) = 0;
};
// Live reload: the newest page starts again with the running script read anew from
// its file, the scene as the page began. A page that began at a statement starts at
// the line that statement stood on, `line`, in the script as it is now.
BacklogEnd ResumeNewestPage(ScriptEngine& engine, int32_t line);
// Plays the voice of the record `page` steps back from the head.
bool ReplayBacklogVoice(ScriptEngine& engine, int page);

// What the screen and the story share of a record.
// Its scene switches.
bool NovelPage(const BacklogRecord& record);
bool TrackedPage(const BacklogRecord& record);
// The stage of its snapshot: layers with the tint of their page, the background effect
// and the particles. The state record takes it; leaving the screen always resumes from a
// record, which sets it again.
void ShowRecordStage(ScriptEngine& engine, const BacklogRecord& record);
// Its music and effects, started again only when they differ.
void PlayRecordSound(ScriptEngine& engine, const BacklogRecord& record);
// The screen's overlay and slots go, skipping to a choice ends, and save requests that
// were pending are dropped.
void ClearBacklogSlots(ScriptEngine& engine);
// The story goes on from the start of page `page` (1 the newest): the record's scene as
// it began (its voice too with Log/Voice), the ring back to it, the screen's slots gone
// and the stage it hid (when given) shown again, and the script opened again at its
// voice line; `reload_line` is where a page that began at a statement starts in a script
// read anew. Closed when the record has no script to resume.
BacklogEnd ResumeFromPage(ScriptEngine& engine, int page, HiddenStage* screen_stage,
                          std::optional<int32_t> reload_line = std::nullopt);

// The layer records between the state and a backlog record, either way: each layer's
// picture, place, brightness and alpha, and its wrap and drift too WithMotion.
enum class LayerParts : uint8_t { Look, WithMotion };
void CopyLayers(const GameState& from, BacklogRecord& to, LayerParts parts);
void CopyLayers(const BacklogRecord& from, GameState& to, LayerParts parts);

// The backlog's engine state: the new-page flag of the next record, and whether the
// record being written has its snapshot yet.
class BacklogModule : public SceneModule {
 public:
  std::string_view Name() const override { return "backlog"; }
  void Bind(CommandBinder&) override {}
  void Offer(Faces& faces) override;
  void VoiceLineReached(ScriptEngine& engine) override;
  void BeginRecollection(ScriptEngine& second) override;
  void AfterLoad(ScriptEngine& engine) override;

  struct Writing {
    bool pageStartsEmpty = true;
    bool snapshotTaken = false;
    bool textStarted = false;
  };
  Writing& For(const ScriptEngine& engine);

 private:
  Writing m_main;
  Writing m_recollection;
};

// Every record can be resumed: unless a voice line or a choice took its snapshot, the
// record takes it at its first text, or at a page end without text, to resume at the
// statement at `start`.
void TakeBacklogSnapshotOnce(ScriptEngine& engine, int32_t start);

}  // namespace vizido
