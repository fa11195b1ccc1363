// extras_rooms.cpp -- the scene replay list, the music room and the voice room
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

class RecollectionList : public Room {
 public:
  explicit RecollectionList(ScriptEngine& e) : Room(e, kRecollectionTab, kReturnX) {}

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
    ShowTabs();
  }

  int RoomItemAt(int x, int y) override {
    for (size_t i = 0; i < m_unlocked.size(); ++i)
      if (m_unlocked[i] && CellBox(int(i)).Contains(x, y)) return kFirstCellItem + int(i);
    return kNoItem;
  }

  void RoomAreas(std::vector<ItemArea>& areas) override {
    for (size_t i = 0; i < m_unlocked.size(); ++i)
      if (m_unlocked[i]) areas.push_back({kFirstCellItem + int(i), CellBox(int(i))});
  }

  void RoomHighlight(int item) override {
    for (size_t i = 0; i < m_unlocked.size(); ++i)
      if (Sprite* cell = Slot(m_engine, kFirstCellSlot + int(i)); cell && m_unlocked[i])
        cell->SetFrame(item == kFirstCellItem + int(i) ? kSelected : kLit);
  }

  std::optional<int> Act(int item) override {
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

// The music room and the voice room: a button per sound seen and a stop button. A decide
// on a button plays its sound, on the one playing (or on stop) fades it out; the one
// playing shows frame 2, the hovered one frame 1.
class SoundRoom : public Room {
 protected:
  // How a room's sound is played, and what its marks follow.
  struct Sound {
    int channel;
    bool streaming;  // music streams; a voice is read whole
    int Settings::*volume;
    audio::Loop loop;
    // The music's mark follows what the player chose; a voice's follows the channel: it
    // goes when the voice has ended.
    enum class Marks : uint8_t { Chosen, Playing } marks;
  };

  SoundRoom(ScriptEngine& e, int tab, const Sound& sound)
      : Room(e, tab, kReturnX), m_sound(sound), m_stop(e) {}

  // The buttons of the sounds seen, as `sounds` has them; the room's files by index.
  void SetSounds(std::vector<std::string> files) { m_files = std::move(files); }
  void ShowStop(std::string_view picture, int x, int y) {
    m_stop.Clear();
    m_stop.Add({.slot = kStopSlot, .picture = picture, .x = x, .y = y, .item = kStopItem});
    m_stop.PutAll();
  }
  // Button i as shown (false: its sound is not seen, or its picture did not load).
  std::vector<bool> m_shown;

  int RoomItemAt(int x, int y) override {
    for (size_t i = 0; i < m_shown.size(); ++i)
      if (m_shown[i] && InButton(int(i), x, y)) return kFirstCellItem + int(i);
    return m_stop.At(x, y);
  }

  void RoomAreas(std::vector<ItemArea>& areas) override {
    for (size_t i = 0; i < m_shown.size(); ++i)
      if (Sprite* button = Slot(m_engine, kFirstCellSlot + int(i)); m_shown[i] && button)
        areas.push_back(
            {kFirstCellItem + int(i),
             {button->GetX(), button->GetY(), button->GetWidth(), button->GetHeight()}});
    m_stop.Areas(areas);
  }

  // Whether the point is on sound button i (its picture is shown there).
  virtual bool InButton(int button, int x, int y) = 0;

  void RoomHighlight(int item) override {
    m_lit = item;
    Mark();
  }

  std::optional<int> Act(int item) override {
    audio::SoundChannel* channel = m_host.Channel(m_sound.channel);
    const int button = item - kFirstCellItem;
    const bool chosen = m_sound.marks == Sound::Marks::Chosen;
    if (item == kStopItem || (button >= 0 && button == m_playing)) {
      if (channel) channel->StartFade(channel->Volume(), kMusicFadeStep);
      if (chosen) m_playing = kNothing;
    } else if (button >= 0 && button < int(m_shown.size()) && m_shown[size_t(button)] &&
               size_t(button) < m_files.size()) {
      const std::string& file = m_files[size_t(button)];
      if (LoadRoomSound(m_engine, channel, file, [&](audio::SoundChannel& c) {
            return m_sound.streaming ? c.LoadStreaming(file) : c.Load(file);
          })) {
        channel->SetVolume(m_host.GetSettings().*m_sound.volume, audio::Remember::Yes);
        channel->Play(m_sound.loop);
        m_playing = button;
      } else if (chosen) {
        m_playing = kNothing;  // what played before went with the failed load
      }
    }
    Mark();
    return std::nullopt;
  }

  void EachFrame() override {
    if (m_sound.marks != Sound::Marks::Playing || m_playing == kNothing) return;
    audio::SoundChannel* channel = m_host.Channel(m_sound.channel);
    if (channel && channel->IsPlaying()) return;
    m_playing = kNothing;
    Mark();
  }

  // Frame 2 on the one playing, 1 on the hovered one, 0 on the rest; the stop button lit
  // while hovered.
  void Mark() {
    for (size_t i = 0; i < m_shown.size(); ++i)
      if (Sprite* button = Slot(m_engine, kFirstCellSlot + int(i)); button && m_shown[i])
        button->SetFrame(int(i) == m_playing                ? kSelected
                         : kFirstCellItem + int(i) == m_lit ? kLit
                                                            : kNormal);
    if (Sprite* stop = Slot(m_engine, kStopSlot))
      stop->SetFrame(m_lit == kStopItem ? kLit : kNormal);
  }

 private:
  const Sound m_sound;
  ButtonList m_stop;
  std::vector<std::string> m_files;
  int m_playing = kNothing;
  int m_lit = kNoItem;
};

class MusicRoom : public SoundRoom {
 public:
  explicit MusicRoom(ScriptEngine& e)
      : SoundRoom(
            e, kMusicTab,
            {channel::kMusic, true, &Settings::volumeBgm, audio::Loop::Yes, Sound::Marks::Chosen}) {
  }

 protected:
  void Show() override {
    UnloadSlots(m_engine, kFirstSlot, kLastSlot);
    ShowButton(m_engine, kBackgroundSlot, "cg\\_OmMuBack.bmp", 0, 0);
    const auto& tracks = Tables(m_engine).music;
    m_shown.assign(tracks.size(), false);
    std::vector<std::string> files;
    for (size_t i = 0; i < tracks.size(); ++i) {
      const MusicTrack& t = tracks[i];
      files.push_back(t.file);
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
    SetSounds(std::move(files));
    if (Sprite* sheet = Slot(m_engine, kSheetSlot)) sheet->Unload();
    ShowStop("cg\\_OmMuStop.psd", 352, 529);
    ShowTabs();
    Mark();
  }

  // A track's button is its whole box, drawn or not.
  bool InButton(int track, int x, int y) override {
    Sprite* button = Slot(m_engine, kFirstCellSlot + track);
    return button && button->IsLoaded() &&
           PadTarget{button->GetX(), button->GetY(), button->GetWidth(), button->GetHeight()}
               .Contains(x, y);
  }

 private:
  static constexpr int kOffsetX = 17, kOffsetY = 81;
};

class VoiceRoom : public SoundRoom {
 public:
  explicit VoiceRoom(ScriptEngine& e)
      : SoundRoom(e, kVoiceTab,
                  {channel::kVoice, false, &Settings::volumeVoice, audio::Loop::No,
                   Sound::Marks::Playing}) {}

  // On leaving: a voice that plays fades out, else the channel is let go.
  void LetGoOfTheVoice() {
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
    m_shown.assign(std::min(buttons.size(), size_t{ExtrasTables::kMaxVoiceButtons}), false);
    std::vector<std::string> files;
    for (size_t i = 0; i < m_shown.size(); ++i) {
      files.push_back(buttons[i].file);
      if (Seen(m_engine, buttons[i].flag))
        m_shown[i] = ShowButton(m_engine, kFirstCellSlot + int(i), "cg\\_OmVoPlay.psd",
                                buttons[i].x, buttons[i].y) != nullptr;
    }
    SetSounds(std::move(files));
    ShowStop("cg\\_OmVoStop.psd", 177, 223);
    ShowTabs();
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

  // A voice's button is where its picture is opaque.
  bool InButton(int button, int x, int y) override {
    return Hit(m_engine, kFirstCellSlot + button, x, y);
  }
};

}  // namespace

int RunRecollectionList(ScriptEngine& e) { return RecollectionList(e).Run(); }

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
  if (choice != kClosing) room.LetGoOfTheVoice();
  return choice;
}

}  // namespace vizido::extras
