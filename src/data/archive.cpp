// archive.cpp -- container table parsing, lookup and entry reads
#include "data/archive.h"

#include <algorithm>
#include <cstring>

#include "base/byte_reader.h"
#include "base/sjis.h"
#include "data/scramble.h"
#include "platform/remote_files.h"

namespace vizido {

namespace {

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

}  // namespace

const char* DescribeEntryProblem(EntryProblem problem) {
  switch (problem) {
    case EntryProblem::None:
      return "ok";
    case EntryProblem::UnterminatedName:
      return "name without NUL";
    case EntryProblem::EmptyName:
      return "empty name";
    case EntryProblem::OutsideFile:
      return "data outside the file";
  }
  return "unknown";
}

// The count is taken from the first four bytes, and a header shorter than that fails the reader
// check. The table end is computed in 64 bits, so a count near INT32_MAX times the record size
// cannot wrap and slip past the file-size test.
Result<int32_t> ParseArchiveHeader(std::span<const uint8_t> header, uint64_t file_size) {
  ByteReader reader(header);
  int32_t count = reader.I32();
  if (!reader.Ok() || file_size < kArchiveHeaderSize) {
    return Error{"file too short for the container header"};
  }
  if (count < 0) return Error{"negative entry count " + std::to_string(count)};
  uint64_t table_end = kArchiveHeaderSize + uint64_t(count) * kArchiveRecordSize;
  if (table_end > file_size) {
    return Error{"entry table of " + std::to_string(count) + " entries does not fit the file"};
  }
  return count;
}

// The record count is the table length divided by the record size, and a trailing partial record
// is ignored. Each record is copied before unscrambling, so the caller's bytes stay untouched.
// Entries with a problem stay in the vector, which keeps every index equal to the record's
// position in the table.
std::vector<ArchiveEntry> ParseArchiveTable(std::span<const uint8_t> table, uint64_t file_size,
                                            TableScramble scramble) {
  size_t count = table.size() / kArchiveRecordSize;
  std::vector<ArchiveEntry> entries(count);
  for (size_t i = 0; i < count; ++i) {
    std::array<uint8_t, kArchiveRecordSize> record;
    std::memcpy(record.data(), table.data() + i * kArchiveRecordSize, kArchiveRecordSize);
    if (scramble == TableScramble::Scrambled) Scramble(record, i * kArchiveRecordSize);

    ArchiveEntry& entry = entries[i];
    entry.offset = LoadU32(record.data());
    entry.size = LoadU32(record.data() + 4);
    const uint8_t* name = record.data() + 8;
    std::memcpy(entry.name.data(), name, kArchiveNameSize);  // entry.name keeps a final NUL
    // The checks run in this order and record only the first that matches, so an unterminated name
    // hides an out-of-file range.
    if (std::memchr(name, 0, kArchiveNameSize) == nullptr) {
      entry.problem = EntryProblem::UnterminatedName;
    } else if (name[0] == 0) {
      entry.problem = EntryProblem::EmptyName;
    } else if (uint64_t(entry.offset) + entry.size > file_size) {
      entry.problem = EntryProblem::OutsideFile;
    }
  }
  return entries;
}

// The header span is clipped to the file, so a file shorter than the header reaches the length
// check instead of an out-of-range first(). The subspan is in range because the header check
// already bounds the table end by the file size.
Result<std::vector<ArchiveEntry>> ParseArchive(std::span<const uint8_t> file,
                                               TableScramble scramble) {
  Result<int32_t> count =
      ParseArchiveHeader(file.first(std::min(file.size(), kArchiveHeaderSize)), file.size());
  VIZIDO_TRY(count);
  auto table = file.subspan(kArchiveHeaderSize, size_t(count.Value()) * kArchiveRecordSize);
  return ParseArchiveTable(table, file.size(), scramble);
}

// Scans byte by byte so that a Shift-JIS lead byte skips its trail byte, and only a separator seen
// on its own moves the start. For "data\\bg/TITLE.BMP" the start ends just after the '/', giving
// "TITLE.BMP"; a path ending in a separator gives an empty view.
std::string_view LastPathComponent(std::string_view path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    uint8_t byte = static_cast<uint8_t>(path[i]);
    if (IsLeadByte(byte)) {
      ++i;  // the trail byte may be 0x5C and is not a separator
    } else if (byte == '\\' || byte == '/') {
      start = i + 1;
    }
  }
  return path.substr(std::min(start, path.size()));
}

// Hashing folded bytes puts names that differ only in ASCII letter case into the same bucket,
// which the case-blind FoldedEqual lookup needs.
size_t Archive::FoldedHash::operator()(std::string_view name) const {
  // FNV-1a over the case-folded bytes.
  uint64_t hash = 1469598103934665603ull;
  for (char c : name) {
    hash ^= static_cast<uint8_t>(FoldCase(c));
    hash *= 1099511628211ull;
  }
  return static_cast<size_t>(hash);
}

bool Archive::FoldedEqual::operator()(std::string_view a, std::string_view b) const {
  return EqualsIgnoreCase(a, b);
}

// Close runs first, so a failed reopen never leaves the old table or patch behind. A short header
// read is passed on as a shorter span, and a negative read count becomes zero, so the header
// parser reports the file as too short.
bool Archive::Open(const std::string& path, TableScramble scramble) {
  Close();
  m_error.clear();
  if (!m_file.Open(path, FileHandle::Access::Read)) return Fail("cannot open the file");
  int32_t file_size = m_file.Size();
  if (file_size <= 0) return Fail("empty, unreadable or larger than 2 GiB");

  std::array<uint8_t, kArchiveHeaderSize> header{};
  int32_t got = m_file.Read(header.data(), kArchiveHeaderSize);
  Result<int32_t> count =
      ParseArchiveHeader(std::span(header).first(size_t(std::max(got, 0))), uint64_t(file_size));
  if (!count) return Fail(count.ErrorMessage());

  // The header check bounds the table by the file size, so this allocation is too.
  std::vector<uint8_t> table(size_t(count.Value()) * kArchiveRecordSize);
  if (!table.empty() &&
      m_file.Read(table.data(), static_cast<int32_t>(table.size())) != int32_t(table.size())) {
    return Fail("cannot read the entry table");
  }
  m_fileSize = uint32_t(file_size);
  m_path = path;
  m_table = ParseArchiveTable(table, m_fileSize, scramble);
  BuildIndex();
  return true;
}

// Any earlier patch is replaced. If this open fails, the patch stays attached but closed, and Find
// then skips it because Find returns false on a closed archive.
bool Archive::AttachPatch(const std::string& path, TableScramble scramble) {
  m_patch = std::make_unique<Archive>();
  return m_patch->Open(path, scramble);
}

void Archive::BuildIndex() {
  m_index.clear();
  m_index.reserve(m_table.size());
  for (size_t i = 0; i < m_table.size(); ++i) {
    // emplace keeps an existing key, so the first readable entry in table order wins.
    if (m_table[i].Readable()) m_index.emplace(m_table[i].Name(), static_cast<int32_t>(i));
  }
}

// The patch is asked first, so its entry overrides a same-named one here. While m_current is
// kInPatch, Size and Read forward to the patch, which keeps its own remaining count. Only the last
// path component is matched, so directories in the path are ignored.
bool Archive::Find(std::string_view path) {
  if (!IsOpen()) return false;
  if (m_patch && m_patch->Find(path)) {
    m_current = kInPatch;
    m_remaining = 0;
    return true;
  }
  int32_t index = IndexOf(path);
  if (index < 0) {
    m_current = kNone;
    m_remaining = 0;
    return false;
  }
  return SelectIndex(index);
}

int32_t Archive::IndexOf(std::string_view path) const {
  auto found = m_index.find(LastPathComponent(path));
  return found == m_index.end() ? kNone : found->second;
}

// Matching ignores each name's extension, so the stem "bgm01" prefetches both "BGM01.OGG" and
// "bgm01.txt". A name with no dot is compared whole, because rfind returns npos.
void Archive::Prefetch(std::string_view stem) const {
  if (!IsOpen() || stem.empty()) return;
  for (const ArchiveEntry& entry : m_table) {
    std::string_view name = entry.Name();
    name = name.substr(0, name.rfind('.'));
    if (entry.Readable() && FoldedEqual()(name, stem))
      platform::PrefetchRead(m_path, entry.offset, entry.size);
  }
  if (m_patch) m_patch->Prefetch(stem);
}

// The selection is cleared before checking, so a bad index or a failed seek leaves nothing
// selected rather than the previous entry.
bool Archive::SelectIndex(int32_t index) {
  if (!IsOpen()) return false;
  m_current = kNone;
  m_remaining = 0;
  const ArchiveEntry* entry = EntryAt(index);
  if (!entry || !entry->Readable()) return false;
  // Readable entries lie inside the file, whose size fits int32.
  if (!m_file.Seek(static_cast<int32_t>(entry->offset), FileHandle::SeekFrom::Begin)) return false;
  m_current = index;
  m_remaining = entry->size;
  return true;
}

uint32_t Archive::Size() {
  if (!IsOpen()) return 0;
  if (m_current == kInPatch) return m_patch->Size();
  if (m_current < 0) return 0;
  return m_table[size_t(m_current)].size;
}

// Reads are capped by what remains of the entry. For a 100-byte entry, two reads of 64 return 64
// and then 36, and later reads return 0.
int32_t Archive::Read(void* buffer, uint32_t n) {
  if (!IsOpen()) return 0;
  if (m_current == kInPatch) return m_patch->Read(buffer, n);
  if (m_current < 0) return 0;
  uint32_t wanted = std::min(n, m_remaining);
  int32_t got = m_file.Read(buffer, static_cast<int32_t>(wanted));
  m_remaining -= uint32_t(got);
  return got;
}

const char* Archive::NameAt(int32_t index) const {
  const ArchiveEntry* entry = EntryAt(index);
  return entry ? entry->name.data() : nullptr;
}

const ArchiveEntry* Archive::EntryAt(int32_t index) const {
  if (index < 0 || size_t(index) >= m_table.size()) return nullptr;
  return &m_table[size_t(index)];
}

void Archive::Close() {
  m_path.clear();
  m_patch.reset();
  m_file.Close();
  m_fileSize = 0;
  m_current = kNone;
  m_remaining = 0;
  m_index.clear();
  m_table.clear();
}

// Closing first means every failed Open leaves the archive closed, with only the message kept.
bool Archive::Fail(std::string message) {
  Close();
  m_error = std::move(message);
  return false;
}

}  // namespace vizido
