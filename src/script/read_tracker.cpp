// read_tracker.cpp -- lookups and the "SaveXXX.dat" file
#include "script/read_tracker.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>

#include "base/sjis.h"
#include "data/file_write.h"

namespace vizido {

namespace {
constexpr uint8_t kTerminator = 0xFF;
constexpr std::string_view kPageSuffix = "#page";
// The games' scripts are Windows files, whose names never hold these.
constexpr std::string_view kNotInFileNames = "\"*:<>?|";
// A tracker file holds at most kMaxScripts records of a name, its NUL, the marks
// and the terminator.
constexpr std::streamoff kMaxFileSize =
    ReadTracker::kMaxScripts *
    static_cast<std::streamoff>(ReadTracker::kMaxNameLength + kPageSuffix.size() + 1 +
                                ReadTracker::kMaxVoices + 1);
}  // namespace

bool IsReadMarksName(std::string_view name) {
  if (name.ends_with(kPageSuffix)) name.remove_suffix(kPageSuffix.size());
  if (name.empty() || name.size() > ReadTracker::kMaxNameLength) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<uint8_t>(name[i]);
    if (IsLeadByte(byte)) {
      if (++i == name.size()) return false;
      const auto trail = static_cast<uint8_t>(name[i]);
      if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return false;
    } else if (byte < 0x20 || byte == 0x7F || byte == 0x80 || byte > 0xFC ||
               kNotInFileNames.find(static_cast<char>(byte)) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

ReadTracker::ReadTracker() : m_entries(kMaxScripts) {}

void ReadTracker::Clear() {
  for (Entry& entry : m_entries) entry = Entry{};
  m_count = 0;
  m_cursor = 0;
  m_mended = false;
}

int ReadTracker::Find(std::string_view path) {
  if (m_count == 0) return -1;
  int index = m_cursor;
  for (int searched = 0; searched < m_count; ++searched) {
    if (index >= m_count || m_entries[index].name.empty()) index = 0;
    if (m_entries[index].name == path) {
      m_cursor = index;
      return index;
    }
    ++index;
  }
  return -1;
}

bool ReadTracker::AddScript(std::string_view path) {
  if (m_count >= kMaxScripts) return false;
  Entry& entry = m_entries[m_count];
  entry.name = std::string(path);
  entry.positions = std::make_unique<std::array<int32_t, kMaxVoices>>();
  entry.positions->fill(-1);
  entry.readFlags = std::make_unique<std::array<uint8_t, kMaxVoices>>();
  entry.readFlags->fill(0);
  entry.used = 0;
  ++m_count;
  return true;
}

bool ReadTracker::BeginScript(std::string_view path) {
  int index = Find(path);
  if (index < 0) {
    AddScript(path);
    return false;
  }
  m_entries[index].used = 0;
  return true;
}

bool ReadTracker::RegisterVoice(std::string_view path, int index, int32_t position) {
  int found = Find(path);
  if (found < 0) return false;
  Entry& entry = m_entries[found];
  if (entry.used > kMaxVoices - 1 || index < 0 || index >= kMaxVoices) return false;
  (*entry.positions)[index] = position;
  ++entry.used;
  return true;
}

int ReadTracker::IndexOfVoice(std::string_view path, int32_t position) {
  int found = Find(path);
  if (found < 0) {
    AddScript(path);
    return 0;
  }
  const Entry& entry = m_entries[found];
  if (!entry.positions) return -2;
  for (int i = 0; i < kMaxVoices; ++i) {
    int32_t registered = (*entry.positions)[i];
    if (registered == -1) return 0;
    if (registered == position) return i;
  }
  return -1;
}

std::string PageMarksName(std::string_view path) {
  return std::string(path) + std::string(kPageSuffix);
}

int ReadTracker::IndexAtOrAfter(std::string_view path, int32_t position) {
  int found = Find(path);
  if (found < 0) return -1;
  const Entry& entry = m_entries[found];
  for (int i = 0; i < entry.used && i < kMaxVoices; ++i)
    if ((*entry.positions)[i] >= position) return i;
  return -1;
}

int32_t ReadTracker::PositionOfVoice(std::string_view path, int index) {
  int found = Find(path);
  if (found < 0 || index < 0 || index >= kMaxVoices) return 1;
  int32_t position = (*m_entries[found].positions)[index];
  return position == -1 ? 1 : position;
}

bool ReadTracker::IsRead(std::string_view path, int index, Mark mark) {
  int found = Find(path);
  if (found < 0) {
    AddScript(path);
    return false;
  }
  if (index < 0 || index >= kMaxVoices) return false;
  uint8_t& flag = (*m_entries[found].readFlags)[index];
  if (flag == 1) return true;
  if (mark == Mark::Yes) {
    flag = 1;
    ++m_marks;
  }
  return false;
}

bool ReadTracker::WasRead(std::string_view path, int index) {
  int found = Find(path);
  if (found < 0 || index < 0 || index >= kMaxVoices) return false;
  return (*m_entries[found].readFlags)[index] == 1;
}

int ReadTracker::UsedOf(std::string_view path) {
  int found = Find(path);
  return found < 0 ? -1 : m_entries[found].used;
}

std::vector<uint8_t> ReadTracker::Serialize() const {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < m_count; ++i) {
    const Entry& entry = m_entries[i];
    // A name a load would refuse is not written: the file would read back damaged.
    if (!IsReadMarksName(entry.name)) continue;
    // A record of pages of which none was read says nothing; leaving it out
    // keeps the files of games without such pages as they always were.
    if (entry.name.ends_with(kPageSuffix) &&
        std::none_of(entry.readFlags->begin(), entry.readFlags->end(),
                     [](uint8_t flag) { return flag != 0; }))
      continue;
    bytes.insert(bytes.end(), entry.name.begin(), entry.name.end());
    bytes.push_back(0);
    // Lines marked beyond the registered count (a page read before the script's
    // first voice line keeps the previous index) are written too, or they would
    // be forgotten at the next start.
    int extent = entry.used;
    for (int k = kMaxVoices - 1; k >= extent; --k)
      if ((*entry.readFlags)[k] != 0) {
        extent = k + 1;
        break;
      }
    bytes.insert(bytes.end(), entry.readFlags->begin(), entry.readFlags->begin() + extent);
    bytes.push_back(kTerminator);
  }
  return bytes;
}

bool ReadTracker::Save(const std::string& file_name) const {
  // A damaged file of which nothing was kept is still replaced, by an empty one.
  if (m_count == 0 && !m_mended) return true;
  std::vector<uint8_t> bytes = Serialize();
  return WriteWholeFile(file_name, bytes);
}

ReadMarksDamage ReadTracker::Deserialize(const std::vector<uint8_t>& bytes) {
  Clear();
  ReadMarksDamage damage;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t name_start = pos;
    while (pos < bytes.size() && bytes[pos] != 0) ++pos;
    const std::string_view name(reinterpret_cast<const char*>(bytes.data()) + name_start,
                                pos - name_start);
    // A name the end of the file cut off may be part of another's.
    if (pos == bytes.size()) {
      ++damage.droppedRecords;
      break;
    }
    ++pos;  // the NUL
    if (name.empty()) {
      if (pos < bytes.size()) ++damage.droppedRecords;
      break;
    }
    const size_t marks_start = pos;
    while (pos < bytes.size() && bytes[pos] != kTerminator) ++pos;
    const std::span<const uint8_t> marks(bytes.data() + marks_start, pos - marks_start);
    if (pos < bytes.size())
      ++pos;  // the terminator
    else
      damage.cut = true;

    if (!IsReadMarksName(name)) {
      ++damage.droppedRecords;
      continue;
    }
    int index = Find(name);
    if (index >= 0) {
      ++damage.droppedRecords;  // a second record: its marks join the first's
    } else if (AddScript(name)) {
      index = m_count - 1;
    } else {
      ++damage.droppedRecords;
      continue;
    }
    Entry& entry = m_entries[index];
    const size_t kept = std::min(marks.size(), size_t{kMaxVoices});
    damage.droppedMarks += static_cast<int>(marks.size() - kept);
    // Only a 1 ever counted as read; anything but 0 and 1 is noise.
    for (size_t k = 0; k < kept; ++k) {
      if (marks[k] > 1) ++damage.droppedMarks;
      if (marks[k] == 1) (*entry.readFlags)[k] = 1;
    }
    entry.used = std::max(entry.used, static_cast<int>(kept));
  }
  m_cursor = 0;
  m_mended = damage.Any();
  return damage;
}

bool ReadTracker::Load(const std::string& file_name, ReadMarksDamage* damage) {
  Clear();
  std::ifstream file(file_name, std::ios::binary);
  if (!file) return false;
  file.seekg(0, std::ios::end);
  std::streamoff size = file.tellg();
  if (size < 0) return false;
  file.seekg(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min(size, kMaxFileSize)));
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(std::max<std::streamsize>(file.gcount(), 0)));
  ReadMarksDamage found = Deserialize(bytes);
  if (size > kMaxFileSize) m_mended = found.cut = true;
  if (damage) *damage = found;
  return true;
}

}  // namespace vizido
