// read_tracker.cpp -- lookups and the "SaveXXX.dat" file
#include "script/read_tracker.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "data/file_write.h"

namespace vizido {

namespace {
constexpr uint8_t kTerminator = 0xFF;
constexpr const char* kPageSuffix = "#page";
// A tracker file holds at most 1000 records of a name and 4097 bytes.
constexpr std::streamoff kMaxFileSize =
    ReadTracker::kMaxScripts * (ReadTracker::kMaxNameLength + 1 + ReadTracker::kMaxVoices + 1);
}  // namespace

ReadTracker::ReadTracker() : m_entries(kMaxScripts) {}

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

std::string PageMarksName(std::string_view path) { return std::string(path) + kPageSuffix; }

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
  for (int i = 0; i < m_count && !m_entries[i].name.empty(); ++i) {
    const Entry& entry = m_entries[i];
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
  if (m_count == 0) return true;
  std::vector<uint8_t> bytes = Serialize();
  return WriteWholeFile(file_name, bytes);
}

void ReadTracker::Deserialize(const std::vector<uint8_t>& bytes) {
  for (Entry& entry : m_entries) entry = Entry{};
  m_count = 0;
  m_cursor = 0;
  size_t pos = 0;
  for (int record = 0; record < kMaxScripts && pos < bytes.size(); ++record) {
    std::string name;
    while (pos < bytes.size() && bytes[pos] != 0) {
      if (name.size() < kMaxNameLength) name.push_back(static_cast<char>(bytes[pos]));
      ++pos;
    }
    if (pos < bytes.size()) ++pos;  // the NUL
    if (name.empty() || !AddScript(name)) break;
    Entry& entry = m_entries[m_count - 1];
    int used = 0;
    while (pos < bytes.size() && bytes[pos] != kTerminator) {
      if (used < kMaxVoices) (*entry.readFlags)[used++] = bytes[pos];
      ++pos;
    }
    if (pos < bytes.size()) ++pos;  // the terminator
    entry.used = used;
  }
}

bool ReadTracker::Load(const std::string& file_name) {
  for (Entry& entry : m_entries) entry = Entry{};
  m_count = 0;
  m_cursor = 0;
  std::ifstream file(file_name, std::ios::binary);
  if (!file) return false;
  file.seekg(0, std::ios::end);
  std::streamoff size = file.tellg();
  if (size < 0) return false;
  file.seekg(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min(size, kMaxFileSize)));
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  Deserialize(bytes);
  return true;
}

}  // namespace vizido
