// archive.h -- containers of named entries with an optional patch container
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/result.h"
#include "data/file_handle.h"

namespace vizido {

// Container layout, integers 32-bit little-endian:
//   0   int32 entry count N
//   4   12 reserved bytes (zero)
//   16  N records of 32 bytes: uint32 data offset (from the file start), uint32 data size,
//       24-byte name (bare file name, NUL-terminated and NUL-padded, at most 23 characters)
//   ... entry data, each entry padded to a multiple of 16 bytes by our writer
// A scrambled table has the 32*N record bytes, and only they, XORed with the scramble
// key, the key position counted from file offset 16.
inline constexpr size_t kArchiveHeaderSize = 16;
inline constexpr size_t kArchiveRecordSize = 32;
inline constexpr size_t kArchiveNameSize = 24;
inline constexpr size_t kArchiveDataAlignment = 16;

enum class TableScramble { Plain, Scrambled };

// Why an entry of a damaged table can never be selected or read.
enum class EntryProblem { None, UnterminatedName, EmptyName, OutsideFile };
const char* DescribeEntryProblem(EntryProblem problem);

struct ArchiveEntry {
  uint32_t offset = 0;
  uint32_t size = 0;
  // The stored name up to its NUL; an unterminated one keeps all 24 bytes.
  std::array<char, kArchiveNameSize + 1> name{};
  EntryProblem problem = EntryProblem::None;

  std::string_view Name() const { return name.data(); }
  bool Readable() const { return problem == EntryProblem::None; }
};

// The entry count from a 16-byte header, refused when negative or when its table
// would not fit a file of `file_size` bytes.
Result<int32_t> ParseArchiveHeader(std::span<const uint8_t> header, uint64_t file_size);
// Decodes `table` (32 bytes per record) and marks the entries a file of `file_size`
// bytes cannot serve.
std::vector<ArchiveEntry> ParseArchiveTable(std::span<const uint8_t> table, uint64_t file_size,
                                            TableScramble scramble);
// Header and table of a whole container held in memory.
Result<std::vector<ArchiveEntry>> ParseArchive(std::span<const uint8_t> file,
                                               TableScramble scramble);

// The part of `path` after its last backslash or slash; two-byte characters whose
// trail byte is 0x5C are not mistaken for separators.
std::string_view LastPathComponent(std::string_view path);

// One container file and its patch. Entries are looked up by bare name,
// case-insensitively; the patch wins over the container, and within one container
// the first readable entry in table order wins.
class Archive {
 public:
  Archive() = default;
  ~Archive() = default;
  Archive(Archive&&) = default;
  Archive& operator=(Archive&&) = default;
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // Closes everything (patch included), then opens `path` and loads its table.
  // A container whose header or table does not fit the file is refused.
  bool Open(const std::string& path, TableScramble scramble);
  // Replaces the patch. The new patch stays attached even when its Open failed; it
  // then finds nothing. Returns whether it opened.
  bool AttachPatch(const std::string& path, TableScramble scramble);

  // Selects the entry named like the last component of `path` and positions the file
  // at its data. False (and nothing selected) when closed or not found.
  bool Find(std::string_view path);
  // Selects entry `index` of this container; false without a selection when closed,
  // out of range or the entry is damaged.
  bool SelectIndex(int32_t index);
  // Size of the selected entry; 0 with no selection.
  uint32_t Size();
  // Reads up to n bytes of the selected entry, never past its end; 0 with no selection.
  int32_t Read(void* buffer, uint32_t n);
  // Brackets a read sequence; it has nothing to release.
  void EndRead() {}

  // This container's entries only; the patch is neither counted nor listed.
  int32_t Count() const { return static_cast<int32_t>(m_table.size()); }
  const char* NameAt(int32_t index) const;
  const ArchiveEntry* EntryAt(int32_t index) const;
  // The entry of this container (not the patch) that Find would select, or -1.
  int32_t IndexOf(std::string_view path) const;
  // Asks for the entries named `stem` with any ending (the patch's too) to be fetched
  // ahead where the file arrives in pieces (the page's).
  void Prefetch(std::string_view stem) const;
  // Size of the open container file; 0 when closed.
  uint32_t FileSize() const { return m_fileSize; }
  const Archive* Patch() const { return m_patch.get(); }
  // Why the last Open failed, for tools and reports.
  const std::string& ErrorText() const { return m_error; }

  void Close();
  bool IsOpen() const { return m_file.IsOpen(); }

 private:
  static constexpr int32_t kNone = -1;
  static constexpr int32_t kInPatch = -2;

  // Hashes and compares names the way Find matches them.
  struct FoldedHash {
    size_t operator()(std::string_view name) const;
  };
  struct FoldedEqual {
    bool operator()(std::string_view a, std::string_view b) const;
  };

  bool Fail(std::string message);
  void BuildIndex();

  FileHandle m_file;
  std::string m_path;
  uint32_t m_fileSize = 0;
  int32_t m_current = kNone;
  uint32_t m_remaining = 0;  // unread bytes of the selected entry
  std::vector<ArchiveEntry> m_table;
  // Name -> first readable entry; the views point into m_table, which never changes while open.
  std::unordered_map<std::string_view, int32_t, FoldedHash, FoldedEqual> m_index;
  std::unique_ptr<Archive> m_patch;
  std::string m_error;
};

}  // namespace vizido
