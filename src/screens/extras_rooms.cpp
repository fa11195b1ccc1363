// extras_rooms.cpp -- the scene replay list, the music room and the voice room
#include <array>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "audio/channel_roles.h"
#include "audio/sound_device.h"
#include "base/texts.h"
#include "data/resources.h"
#include "render/sprite.h"
#include "screens/extras_screen.h"
#include "script/game_data.h"
#include "script/script_engine.h"

namespace vizido::extras {

namespace {

constexpr int kReturnX = 649, kVoiceReturnX = 90;
constexpr int kStopSlot = 140;
constexpr int kStopItem = 40;
constexpr int kNothing = -1;

bool InCell(int cell, int x, int y) {
  return x >= CellX(cell) && x < CellX(cell) + kCellWidth && y >= CellY(cell) &&
         y < CellY(cell) + kCellHeight;
}

class RecollectionList : public Room {
 public:
  using Room::Room;

 protected:
  void Show() override {
    UnloadSlots(m_engine, kFirstSlot, kLastSlot);
    ShowButton(m_engine, kBackgroundSlot, "cg\\_OmKsBack.bmp", 0, 0);
    int entries = 0, seen = 0;
    const auto& cells = Tables(m_engine).recollection;
    if (cells[0].kind != int(RecollectionKind::End)) LoadSheet(m_engine, "cg\\_OmKs1.psd");
    m_unlocked.fill(false);
    for (size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].kind == int(RecollectionKind::End)) break;
      if (cells[i].kind == int(RecollectionKind::Blank)) continue;
      ++entries;
      m_unlocked[i] = Seen(m_engine, cells[i].flag);
      seen += m_unlocked[i] ? 1 : 0;
      if (Sprite* cell = MakeCell(m_engine, kFirstCellSlot + int(i), int(i)))
        cell->SetFrame(m_unlocked[i] ? kLit : kNormal);
    }
    if (Sprite* sheet = Slot(m_engine, kSheetSlot)) sheet->Unload();
    ShowPercentage(m_engine, entries == 0 ? 0 : seen * 100 / entries, kStopSlot);
    ShowTabs(m_engine, kRecollectionTab, kReturnX);
  }

  int ItemAt(int x, int y) override {
    if (int tab = TabAt(m_engine, x, y); tab != kNoItem) return tab;
    for (size_t i = 0; i < m_unlocked.size(); ++i)
      if (m_unlocked[i] && InCell(int(i), x, y)) return kFirstCellItem + int(i);
    return kNoItem;
  }

  void Highlight(int item) override {
    LightTabs(m_engine, item);
    for (size_t i = 0; i < m_unlocked.size(); ++i)
      if (Sprite* cell = Slot(m_engine, kFirstCellSlot + int(i)); cell && m_unlocked[i])
        cell->SetFrame(item == kFirstCellItem + int(i) ? kSelected : kLit);
  }

  std::optional<int> Decide(int item) override {
    const int cell = item - kFirstCellItem;
    if (cell < 0 || cell >= int(m_unlocked.size()) || !m_unlocked[size_t(cell)])
      return std::nullopt;
    const RecollectionCell& entry = Tables(m_engine).recollection[size_t(cell)];
    m_engine.RunRecollection(entry.script, cell + 1, Quiet::No, entry.label);
    if (m_host.Closing()) return kClosing;
    Show();
    Refresh();
    return std::nullopt;
  }

 private:
  std::array<bool, ExtrasTables::kCellsPerPage> m_unlocked{};
};

// Loads a room's sound with `load`; one that does not load is reported with its file's
// name, unless the sound device already reported why. False when it did not load.
template <typename Load>
bool LoadRoomSound(ScriptEngine& e, audio::SoundChannel* channel, std::string_view file,
                   Load load) {
  if (!channel) return false;
  platform::Reporter& reporter = e.Host().Reporter();
  const int reported = reporter.Count(platform::ReportKind::SystemError);
  if (load(*channel)) return true;
  if (reporter.Count(platform::ReportKind::SystemError) != reported) return false;
  std::error_code error;
  const bool exists =
      e.Host().GameResources().Exists(file) ||
      (!file.empty() && file.front() == '/' && std::filesystem::exists(std::string(file), error));
  e.ReportError(exists ? text::kSoundUnreadable : text::kFileMissing, file);
  return false;
}

// The music and voice rooms' buttons: frame 2 on the one playing, 1 on the hovered
// one, 0 on the rest; the stop button lit while hovered.
void MarkRoomButtons(ScriptEngine& e, std::span<const bool> shown, int playing, int lit) {
  for (size_t i = 0; i < shown.size(); ++i)
    if (Sprite* button = Slot(e, kFirstCellSlot + int(i)); button && shown[i])
      button->SetFrame(int(i) == playing                ? kSelected
                       : kFirstCellItem + int(i) == lit ? kLit
                                                        : kNormal);
  if (Sprite* stop = Slot(e, kStopSlot)) stop->SetFrame(lit == kStopItem ? kLit : kNormal);
}

class MusicRoom : public Room {
 public:
  using Room::Room;

 protected:
  void Show() override {
    UnloadSlots(m_engine, kFirstSlot, kLastSlot);
    ShowButton(m_engine, kBackgroundSlot, "cg\\_OmMuBack.bmp", 0, 0);
    const auto& tracks = Tables(m_engine).music;
    m_shown.fill(false);
    for (size_t i = 0; i < tracks.size(); ++i) {
      const MusicTrack& t = tracks[i];
      if (!t.present || !Seen(m_engine, t.flag)) continue;
      char picture[32];
      std::snprintf(picture, sizeof picture, "cg\\_OmMu%02d.psd", int(i));
      if (!LoadSheet(m_engine, picture)) continue;
      Sprite* button = Slot(m_engine, kFirstCellSlot + int(i));
      const Texture* sheet = Slot(m_engine, kSheetSlot)->Picture();
      if (!button || !sheet ||
          !button->CreateBlank(t.right - t.left, t.bottom - t.top, kCellFrames))
        continue;
      for (int frame = 0; frame < kCellFrames; ++frame)
        button->CopyFrom(*sheet, t.left, t.top, std::min(frame, sheet->FrameCount() - 1), frame);
      button->SetPosition(kOffsetX + t.left, kOffsetY + t.top);
      button->StopAnimation();
      m_shown[i] = true;
    }
    if (Sprite* sheet = Slot(m_engine, kSheetSlot)) sheet->Unload();
    ShowButton(m_engine, kStopSlot, "cg\\_OmMuStop.psd", 352, 529);
    ShowTabs(m_engine, kMusicTab, kReturnX);
    Mark();
  }

  int ItemAt(int x, int y) override {
    if (int tab = TabAt(m_engine, x, y); tab != kNoItem) return tab;
    for (size_t i = 0; i < m_shown.size(); ++i)
      if (m_shown[i] && Inside(int(i), x, y)) return kFirstCellItem + int(i);
    if (Hit(m_engine, kStopSlot, x, y)) return kStopItem;
    return kNoItem;
  }

  void Highlight(int item) override {
    LightTabs(m_engine, item);
    m_lit = item;
    Mark();
  }

  std::optional<int> Decide(int item) override {
    audio::SoundChannel* music = m_host.Channel(channel::kMusic);
    const int track = item - kFirstCellItem;
    if (item == kStopItem || (track >= 0 && track == m_playing)) {
      if (music) music->StartFade(music->Volume(), kMusicFadeStep);
      m_playing = kNothing;
    } else if (track >= 0 && track < int(m_shown.size()) && m_shown[size_t(track)]) {
      const std::string& file = Tables(m_engine).music[size_t(track)].file;
      if (LoadRoomSound(m_engine, music, file,
                        [&](audio::SoundChannel& c) { return c.LoadStreaming(file); })) {
        music->SetVolume(m_host.GetSettings().volumeBgm, audio::Remember::Yes);
        music->Play(audio::Loop::Yes);
        m_playing = track;
      } else {
        m_playing = kNothing;  // what played before went with the failed load
      }
    }
    Mark();
    return std::nullopt;
  }

 private:
  static constexpr int kOffsetX = 17, kOffsetY = 81;

  bool Inside(int track, int x, int y) {
    Sprite* button = Slot(m_engine, kFirstCellSlot + track);
    return button && button->IsLoaded() && x >= button->GetX() &&
           x < button->GetX() + button->GetWidth() && y >= button->GetY() &&
           y < button->GetY() + button->GetHeight();
  }

  void Mark() { MarkRoomButtons(m_engine, m_shown, m_playing, m_lit); }

  std::array<bool, ExtrasTables::kTracks> m_shown{};
  int m_playing = kNothing;
  int m_lit = kNoItem;
};

class VoiceRoom : public Room {
 public:
  using Room::Room;

  // On leaving: a voice that plays fades out, else the channel is let go.
  void Leave() {
    audio::SoundChannel* voice = m_host.Channel(channel::kVoice);
    if (!voice) return;
    if (voice->IsPlaying())
      voice->StartFade(voice->Volume(), kMusicFadeStep);
    else
      voice->Release();
  }

 protected:
  void Show() override {
    UnloadSlots(m_engine, kFirstSlot, kLastSlot);
    ShowButton(m_engine, kBackgroundSlot, "cg\\_OmVoBack.bmp", 0, 0);
    const auto& buttons = Tables(m_engine).voices;
    m_shown.fill(false);
    for (size_t i = 0; i < buttons.size() && i < m_shown.size(); ++i)
      if (Seen(m_engine, buttons[i].flag))
        m_shown[i] = ShowButton(m_engine, kFirstCellSlot + int(i), "cg\\_OmVoPlay.psd",
                                buttons[i].x, buttons[i].y) != nullptr;
    ShowButton(m_engine, kStopSlot, "cg\\_OmVoStop.psd", 177, 223);
    ShowTabs(m_engine, kVoiceTab, kReturnX);
    if (ReturnCoversAButton())
      if (Sprite* back = Slot(m_engine, kReturnSlot))
        back->SetPosition(kVoiceReturnX, back->GetY());
    Mark();
  }

  // The return stands where the other rooms have it, unless a button of the room's
  // table (seen or not) would lie under it, as the stock table's last row does: then
  // it stands at the left, where the stock room has it.
  bool ReturnCoversAButton() {
    Sprite* back = Slot(m_engine, kReturnSlot);
    if (!back || !back->IsLoaded() || !LoadSheet(m_engine, "cg\\_OmVoPlay.psd")) return false;
    Sprite* play = Slot(m_engine, kSheetSlot);
    const int w = play->GetWidth(), h = play->GetHeight();
    play->Unload();
    for (const VoiceButton& b : Tables(m_engine).voices)
      if (b.x < back->GetX() + back->GetWidth() && back->GetX() < b.x + w &&
          b.y < back->GetY() + back->GetHeight() && back->GetY() < b.y + h)
        return true;
    return false;
  }

  int ItemAt(int x, int y) override {
    if (int tab = TabAt(m_engine, x, y); tab != kNoItem) return tab;
    for (size_t i = 0; i < m_shown.size(); ++i)
      if (m_shown[i] && Hit(m_engine, kFirstCellSlot + int(i), x, y))
        return kFirstCellItem + int(i);
    if (Hit(m_engine, kStopSlot, x, y)) return kStopItem;
    return kNoItem;
  }

  void Highlight(int item) override {
    LightTabs(m_engine, item);
    m_lit = item;
    Mark();
  }

  std::optional<int> Decide(int item) override {
    audio::SoundChannel* voice = m_host.Channel(channel::kVoice);
    const int button = item - kFirstCellItem;
    if (item == kStopItem || (button >= 0 && button == m_playing)) {
      if (voice) voice->StartFade(voice->Volume(), kMusicFadeStep);
    } else if (button >= 0 && button < int(m_shown.size()) && m_shown[size_t(button)]) {
      const std::string& file = Tables(m_engine).voices[size_t(button)].file;
      if (LoadRoomSound(m_engine, voice, file,
                        [&](audio::SoundChannel& c) { return c.Load(file); })) {
        voice->SetVolume(m_host.GetSettings().volumeVoice, audio::Remember::Yes);
        voice->Play(audio::Loop::No);
        m_playing = button;
      }
    }
    Mark();
    return std::nullopt;
  }

  // When the voice has ended, no button stays marked.
  void EachFrame() override {
    if (m_playing == kNothing) return;
    audio::SoundChannel* voice = m_host.Channel(channel::kVoice);
    if (voice && voice->IsPlaying()) return;
    m_playing = kNothing;
    Mark();
  }

 private:
  void Mark() { MarkRoomButtons(m_engine, m_shown, m_playing, m_lit); }

  std::array<bool, ExtrasTables::kMaxVoiceButtons> m_shown{};
  int m_playing = kNothing;
  int m_lit = kNoItem;
};

}  // namespace

int RunRecollectionList(ScriptEngine& e) {
  RecollectionList list(e);
  return list.Run();
}

int RunMusicRoom(ScriptEngine& e) {
  if (audio::SoundChannel* music = e.Host().Channel(channel::kMusic)) music->Stop();
  MusicRoom room(e);
  const int choice = room.Run();
  if (choice != kClosing) e.RestartExtrasMusic();
  return choice;
}

int RunVoiceRoom(ScriptEngine& e) {
  VoiceRoom room(e);
  const int choice = room.Run();
  if (choice != kClosing) room.Leave();
  return choice;
}

}  // namespace vizido::extras
