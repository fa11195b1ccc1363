// read_tracker.h -- which voice lines of which scripts the player has read, kept across runs
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vizido {

// Scripts are filed under the path they were loaded with ("scr\open.scr"); each
// voice line has the index the load-time scan gave it. "SaveXXX.dat" holds, per
// script, its name with a NUL, one byte per registered line (1 = read) and 0xFF.
// Pages without a voice line are filed the same way under PageMarksName(path),
// indexed by the end-of-page commands in script order; a file of older versions
// simply has no such records.
// The record name under which a script's unvoiced pages are marked.
std::string PageMarksName(std::string_view path);

// Whether a record may carry `name`: a script path the engine could have loaded
// (1..255 bytes of well-formed, printable Shift-JIS, none of the characters no
// Windows file name holds), or such a path's PageMarksName.
bool IsReadMarksName(std::string_view name);

// What a load of "SaveXXX.dat" left out or mended; all zero for a sound file.
struct ReadMarksDamage {
  // Records not taken: a name that is no script's or is cut off by the end of the
  // file, a second record of a name (its marks join the first's), records past
  // the last entry or behind the empty name that ends the list.
  int droppedRecords = 0;
  // Marks taken as unread (neither 0 nor 1) or left out (past the 4096th).
  int droppedMarks = 0;
  // The file ends inside a record's marks (the record is kept) or is longer than
  // any file the tracker writes (the rest is not read).
  bool cut = false;

  bool Any() const { return droppedRecords != 0 || droppedMarks != 0 || cut; }
};

class ReadTracker {
 public:
  // Each script may have a record of its unvoiced pages too.
  static constexpr int kMaxScripts = 2000;
  static constexpr int kMaxVoices = 4096;
  static constexpr size_t kMaxNameLength = 255;

  ReadTracker();

  // Found: its registration count restarts at 0, true. Absent: added, false.
  bool BeginScript(std::string_view path);
  bool AddScript(std::string_view path);
  bool RegisterVoice(std::string_view path, int index, int32_t position);
  // The index registered at `position`; 0 when the scan meets an unregistered
  // slot first, -1 when all 4096 are taken and none matches.
  int IndexOfVoice(std::string_view path, int32_t position);
  // The first registered index whose position is `position` or later, in
  // registration order; -1 when there is none.
  int IndexAtOrAfter(std::string_view path, int32_t position);
  // Where voice line `index` stands in the script, or 1 (its start) when unknown.
  int32_t PositionOfVoice(std::string_view path, int index);
  // Whether line `index` was read; with `mark`, it is read from now on.
  enum class Mark { No, Yes };
  bool IsRead(std::string_view path, int index, Mark mark);
  // Whether line `index` was read, leaving the tracker as it is (a script it does
  // not know has nothing read).
  bool WasRead(std::string_view path, int index);

  bool Save(const std::string& file_name) const;
  // Only what is valid is taken (see ReadMarksDamage); `damage`, when given, says
  // what was not.
  bool Load(const std::string& file_name, ReadMarksDamage* damage = nullptr);
  // The file's bytes, as Save writes them: only records with valid names.
  std::vector<uint8_t> Serialize() const;
  ReadMarksDamage Deserialize(const std::vector<uint8_t>& bytes);

  int Count() const { return m_count; }
  // Grows with every line marked read, so that a caller can tell what is not yet saved.
  uint64_t Marks() const { return m_marks; }
  int UsedOf(std::string_view path);

 private:
  struct Entry {
    std::string name;
    std::unique_ptr<std::array<int32_t, kMaxVoices>> positions;
    std::unique_ptr<std::array<uint8_t, kMaxVoices>> readFlags;
    int used = 0;
  };

  // The entry for `path`, searching from the cursor and wrapping; -1 when absent.
  int Find(std::string_view path);
  void Clear();

  int m_count = 0;
  int m_cursor = 0;
  uint64_t m_marks = 0;
  // The loaded file was damaged: it is written back even with nothing kept.
  bool m_mended = false;
  std::vector<Entry> m_entries;
};

}  // namespace vizido
