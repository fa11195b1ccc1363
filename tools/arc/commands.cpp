// commands.cpp -- list, extract, pack and verify for vizido-arc
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "arc_tool.h"
#include "base/byte_reader.h"
#include "base/script_text.h"
#include "base/sjis.h"
#include "data/file_handle.h"
#include "data/packed_picture.h"
#include "data/scramble.h"

namespace vizido::arc {

namespace fs = std::filesystem;

// Problems go out as one stderr line each, prefixed with the tool name; Note below uses the same
// prefix plus "note:", so remarks can be told apart from failures.
void Complain(const std::string& message) {
  std::fprintf(stderr, "vizido-arc: %s\n", message.c_str());
}
void Note(const std::string& message) {
  std::fprintf(stderr, "vizido-arc: note: %s\n", message.c_str());
}

namespace {

constexpr uint64_t kMaxContainerSize = 0x7FFFFFFF;  // the reader's FileHandle addresses int32
// WriteAll hands FileHandle::Write pieces of at most 1 << 20 = 1048576 bytes, each cast to
// int32_t; a 3 MiB buffer goes out as three writes.
constexpr int32_t kCopyChunk = 1 << 20;

bool HasEnding(std::string_view name, std::string_view ending) {
  // The size test keeps substr from starting before the name, so a name shorter than the ending is
  // never a match: "a" against ".scr" is false. The comparison ignores case, so ".SCR" also
  // matches.
  return name.size() >= ending.size() &&
         EqualsIgnoreCase(name.substr(name.size() - ending.size()), ending);
}

// Entries a reader can reach and whose name looks like a file name.
int PlausibleEntries(const Archive& archive) {
  int plausible = 0;
  for (int32_t i = 0; i < archive.Count(); ++i) {
    const ArchiveEntry* entry = archive.EntryAt(i);
    if (!entry->Readable()) continue;
    // A name passes when none of its bytes is a control byte (below 0x20) or DEL. Bytes of 0x80
    // and up pass, so Shift-JIS names count as plausible.
    bool printable = std::all_of(entry->Name().begin(), entry->Name().end(), [](char c) {
      return static_cast<uint8_t>(c) >= 0x20 && c != 0x7F;
    });
    if (printable) ++plausible;
  }
  return plausible;
}

// Opens `path` with the requested table form, or with the form under which more
// entries make sense, saying which one it took.
bool OpenContainer(const std::string& path, TableForm form, Archive& archive, bool verbose) {
  // An explicit --plain or --scrambled is used as given: no second open and no note.
  if (form != TableForm::Guess) {
    TableScramble scramble =
        form == TableForm::Plain ? TableScramble::Plain : TableScramble::Scrambled;
    if (archive.Open(path, scramble)) return true;
    Complain("cannot open container '" + path + "': " + archive.ErrorText());
    return false;
  }
  // Guessing opens the file once under each table form. An empty plain table, or a tie such as 5
  // against 5, keeps plain; scrambled wins only with strictly more plausible names, e.g. 3 of 10
  // plain against 10 of 10 scrambled.
  Archive plain;
  Archive scrambled;
  if (!plain.Open(path, TableScramble::Plain)) {
    Complain("cannot open container '" + path + "': " + plain.ErrorText());
    return false;
  }
  scrambled.Open(path, TableScramble::Scrambled);  // same header, so it opens too
  if (plain.Count() == 0 || PlausibleEntries(plain) >= PlausibleEntries(scrambled)) {
    archive = std::move(plain);
    if (verbose) Note("guessed a plain table (choose with --plain or --scrambled)");
  } else {
    archive = std::move(scrambled);
    if (verbose) Note("guessed a scrambled table (choose with --plain or --scrambled)");
  }
  return true;
}

std::string DisplayName(std::string_view name) {
  // The UTF-8 spelling is kept only when converting it back gives the same bytes. Otherwise the
  // raw bytes are returned, so a name with no exact round trip is shown and written unchanged.
  // ASCII names pass through as they are.
  std::string utf8 = SjisToUtf8(name);
  return Utf8ToSjis(utf8) == name ? utf8 : std::string(name);
}

// The file name an entry is extracted to: its UTF-8 spelling when the Shift-JIS name
// converts back and forth exactly, else its bytes. A name that could leave the target
// folder, on this system or the original's, gets the reason it is refused.
bool ExtractFileName(std::string_view name, std::string& file_name, std::string& unsafe) {
  // The checks run on the converted name, since that is what becomes the file name. Backslash is
  // refused as well as slash, so "a\b.scr" is skipped just like "a/b.scr".
  file_name = DisplayName(name);
  if (file_name.empty())
    unsafe = "an empty name";
  else if (file_name == "." || file_name == "..")
    unsafe = "it names a folder";
  else if (file_name.find_first_of("/\\") != std::string::npos)
    unsafe = "it holds a folder separator and could lead outside the target folder";
  return unsafe.empty();
}

// The entry name for a file name: Shift-JIS for UTF-8 names that convert exactly.
bool EntryName(const std::string& file_name, std::string& name) {
  name = file_name;
  // ASCII names stay as they are. A non-ASCII name becomes Shift-JIS only when the round trip is
  // exact; otherwise its UTF-8 bytes become the entry name.
  bool ascii = std::all_of(file_name.begin(), file_name.end(),
                           [](char c) { return static_cast<uint8_t>(c) < 0x80; });
  if (!ascii) {
    std::string sjis = Utf8ToSjis(file_name);
    if (SjisToUtf8(sjis) == file_name) name = sjis;
  }
  // The engine looks entries up by their last path component only.
  return !name.empty() && name.size() < kArchiveNameSize && LastPathComponent(name) == name;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  FileHandle file;
  if (!file.Open(path, FileHandle::Access::Read)) return false;
  // The file is read in one call. The result is true only when the read returns exactly Size()
  // bytes.
  int32_t size = file.Size();
  bytes.resize(size_t(size));
  return file.Read(bytes.data(), size) == size;
}

bool WriteAll(FileHandle& file, const void* data, size_t size) {
  // A short write from any piece fails the whole call. A size of 0 writes nothing and returns
  // true, which Pack relies on when an entry needs no padding.
  const uint8_t* at = static_cast<const uint8_t*>(data);
  while (size > 0) {
    int32_t part = static_cast<int32_t>(std::min<size_t>(size, kCopyChunk));
    if (file.Write(at, part) != part) return false;
    at += part;
    size -= size_t(part);
  }
  return true;
}

bool ReadEntry(Archive& archive, int32_t index, std::vector<uint8_t>& bytes) {
  // The buffer takes the selected entry's size. EndRead follows the read whether or not it
  // returned the full count. A zero-size entry reads 0 bytes and succeeds.
  if (!archive.SelectIndex(index)) return false;
  bytes.resize(archive.Size());
  bool ok = archive.Read(bytes.data(), uint32_t(bytes.size())) == int32_t(bytes.size());
  archive.EndRead();
  return ok;
}

// Undoes what pack's --scramble-scripts and --compress-pictures did.
void DecodeEntry(std::string_view name, std::vector<uint8_t>& bytes) {
  PictureFormat format;
  // ".scr" entries are descrambled in place. Picture names are unpacked as container data. Any
  // other entry is left untouched.
  if (HasEnding(name, ".scr")) {
    DescrambleScript(bytes);
  } else if (PictureFormatOf(name, format)) {
    Result<std::vector<uint8_t>> picture = UnpackPicture(bytes, ResourceOrigin::Container, format);
    if (picture) {
      bytes = std::move(picture.Value());
    } else {
      // When unpacking fails, the stored bytes stay in `bytes`, so Extract still writes the entry,
      // only undecoded.
      Note(DisplayName(name) + ": " + picture.ErrorMessage() + "; written as stored");
    }
  }
}

}  // namespace

int List(const Options& options) {
  Archive archive;
  if (!OpenContainer(options.operands[0], options.table, archive, options.verbose)) return 1;
  // Names are padded to 23 columns. Offset and size are printed as the table records them, even
  // for damaged entries.
  std::printf("%-23s %10s %10s\n", "NAME", "OFFSET", "SIZE");
  for (int32_t i = 0; i < archive.Count(); ++i) {
    const ArchiveEntry* entry = archive.EntryAt(i);
    std::printf("%-23s %10u %10u", DisplayName(entry->Name()).c_str(), entry->offset, entry->size);
    if (!entry->Readable()) std::printf("  (damaged: %s)", DescribeEntryProblem(entry->problem));
    std::printf("\n");
  }
  // Damaged entries appear in the listing but do not change the status; Verify is the command that
  // fails on them.
  return 0;
}

int Extract(const Options& options) {
  Archive archive;
  if (!OpenContainer(options.operands[0], options.table, archive, options.verbose)) return 1;
  // Every file is written from the target folder held open, so no link in it leads
  // a write outside.
  const std::string& folder_path = options.operands[1];
  std::error_code error;
  // Errors from creating the folder are ignored here; they surface when Folder::Open below fails.
  fs::create_directories(folder_path, error);
  std::string why;
  std::unique_ptr<platform::Folder> folder = platform::Folder::Open(folder_path, why);
  if (!folder) {
    Complain("cannot open folder '" + folder_path + "' (" + why + ")");
    return 1;
  }

  int status = 0;
  std::vector<int32_t> indexes;
  // Named entries are looked up as typed. An unknown name sets status 1, but the names that were
  // found are still extracted. With no names, every index is taken in table order.
  if (options.operands.size() > 2) {
    for (size_t i = 2; i < options.operands.size(); ++i) {
      int32_t index = archive.IndexOf(options.operands[i]);
      if (index < 0) {
        Complain("no entry named '" + options.operands[i] + "'");
        status = 1;
      } else {
        indexes.push_back(index);
      }
    }
  } else {
    for (int32_t i = 0; i < archive.Count(); ++i) indexes.push_back(i);
  }

  std::vector<uint8_t> bytes;
  for (int32_t index : indexes) {
    const ArchiveEntry* entry = archive.EntryAt(index);
    std::string shown = DisplayName(entry->Name());
    // Each per-entry problem sets status 1 and moves on, so one bad entry does not stop the rest.
    if (!entry->Readable()) {
      Complain("entry " + std::to_string(index) + " '" + shown + "' is damaged (" +
               DescribeEntryProblem(entry->problem) + ")");
      status = 1;
      continue;
    }
    std::string file_name, unsafe;
    if (!ExtractFileName(entry->Name(), file_name, unsafe)) {
      Complain("skipped entry " + std::to_string(index) + " '" + shown + "': " + unsafe);
      status = 1;
      continue;
    }
    // Only the entry IndexOf returns for a name is written. A later entry with the same name would
    // otherwise overwrite its file, so it is skipped with a note and the status is unchanged.
    if (archive.IndexOf(entry->Name()) != index) {
      Note("skipping entry " + std::to_string(index) + " '" + shown +
           "': an earlier entry has the same name and hides it");
      continue;
    }
    if (!ReadEntry(archive, index, bytes)) {
      Complain("cannot read entry '" + shown + "'");
      status = 1;
      continue;
    }
    // When ExtractPicturePng returns false (not a picture, unpacking failed, or decoding failed),
    // the code falls through and the entry's bytes are written under its own name. `damaged`
    // decides whether that also fails the run.
    if (options.pictures_as_png) {
      bool damaged = false;
      if (ExtractPicturePng(entry->Name(), bytes, *folder, file_name, damaged)) continue;
      if (damaged) status = 1;
    }
    if (options.extract == ExtractMode::Decode) DecodeEntry(entry->Name(), bytes);
    if (options.scripts_as_text && HasEnding(entry->Name(), ".scr")) {
      // The form an author edits: UTF-8 "NAME.txt" with LF line ends, no marker byte.
      DescrambleScript(bytes);
      // The first byte, the marker, is dropped; an empty script becomes empty text. Removing every
      // CR turns CR LF into LF. The file name keeps its stem: "start.scr" becomes "start.txt".
      std::string sjis(bytes.begin() + (bytes.empty() ? 0 : 1), bytes.end());
      std::string text;
      for (char c : SjisToUtf8(sjis))
        if (c != '\r') text += c;
      bytes.assign(text.begin(), text.end());
      file_name = fs::path(file_name).stem().string() + ".txt";
    }
    // A failed write sets status 1, but the loop goes on to the remaining entries.
    if (!WriteInto(*folder, file_name, bytes)) status = 1;
  }
  return status;
}

bool WriteInto(platform::Folder& folder, const std::string& name,
               const std::vector<uint8_t>& bytes) {
  std::string error;
  // The link test only adds a note. Replacing the file, or refusing to, is up to
  // Folder::ReplaceFile, whose error text is passed on.
  if (folder.KindOf(name) == platform::EntryKind::Link)
    Note("'" + name + "' was a symbolic link; it is replaced, the file it named is left alone");
  if (folder.ReplaceFile(name, bytes, error)) return true;
  Complain("cannot write '" + name + "' (" + error + ")");
  return false;
}

int Pack(const Options& options) {
  const std::string& folder = options.operands[0];
  const std::string& target = options.operands[1];
  std::error_code error;
  // The error code is ignored: a missing or unreadable folder simply counts as not a folder.
  if (!fs::is_directory(folder, error)) {
    Complain("'" + folder + "' is not a folder");
    return 1;
  }

  // Only regular files are packed: a link could bring in any file of the system.
  std::vector<std::string> files;
  // Named files are packed in the order given. symlink_status does not follow links, so a named
  // link is refused. Any file that is not regular stops the pack before anything is written.
  if (options.operands.size() > 2) {
    files.assign(options.operands.begin() + 2, options.operands.end());
    for (const std::string& file : files) {
      fs::file_status status = fs::symlink_status(fs::path(folder) / file, error);
      if (status.type() != fs::file_type::regular) {
        Complain("'" + file + "' is not a regular file" +
                 (status.type() == fs::file_type::symlink ? " but a symbolic link" : "") +
                 "; only regular files are packed");
        return 1;
      }
    }
  } else {
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
      std::string name = it->path().filename().string();
      std::error_code ignored;
      // While the target does not exist yet, equivalent fails and returns false, so nothing is
      // skipped.
      if (fs::equivalent(it->path(), target, ignored)) continue;  // an older copy of the output
      if (it->is_symlink(ignored)) {
        Note("skipping '" + name + "': a symbolic link (only regular files are packed)");
        continue;
      }
      if (!it->is_regular_file(ignored)) {
        Note("skipping '" + name + "': not a regular file");
        continue;
      }
      files.push_back(name);
    }
    // Table order is meaningful to the engine; sorting makes it reproducible.
    std::sort(files.begin(), files.end());
  }

  struct Planned {
    std::string file;
    std::string name;
  };
  std::vector<Planned> plan;
  std::map<std::string, std::string> seen;  // folded name -> file
  for (const std::string& file : files) {
    Planned entry{file, {}};
    std::string entry_file = file;
    // With --text input, "x.txt" becomes the entry "x.scr". A folder holding both "x.txt" and
    // "x.scr" then collides in `seen`, and the pack stops.
    if (options.scripts_from_text && HasEnding(file, ".txt"))
      entry_file = file.substr(0, file.size() - 4) + ".scr";
    if (!EntryName(entry_file, entry.name)) {
      Complain("'" + file + "' cannot be an entry name (1 to 23 Shift-JIS bytes)");
      return 1;
    }
    std::string folded = entry.name;
    // Only ASCII a to z are folded; Shift-JIS bytes are compared as they are. "Start.scr" and
    // "start.SCR" both fold to "START.SCR", so the second is refused.
    for (char& c : folded) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    auto [it, added] = seen.emplace(folded, file);
    if (!added) {
      Complain("'" + file + "' and '" + it->second +
               "' differ only in case; the engine would see one");
      return 1;
    }
    plan.push_back(std::move(entry));
  }

  // The header comes first, then one record per entry, and data starts right after them. With
  // header size H and record size R, three entries put the first data at H + 3R.
  uint64_t table_end = kArchiveHeaderSize + uint64_t(plan.size()) * kArchiveRecordSize;
  if (table_end > kMaxContainerSize) {
    Complain("too many entries");
    return 1;
  }
  // Everything is written to TARGET.tmp and renamed at the end, so an existing target stays whole
  // until the new container is complete.
  std::string temporary = target + ".tmp";
  FileHandle out;
  if (!out.Open(temporary, FileHandle::Access::Write)) {
    Complain("cannot create '" + temporary + "'");
    return 1;
  }
  // Every failure after the temporary file is created closes and deletes it and returns status 1.
  auto fail = [&](const std::string& message) {
    Complain(message);
    out.Close();
    FileHandle::RemoveFile(temporary);
    return 1;
  };

  // Zeros reserve the header and table. Offsets and sizes are known only after each file is read
  // and converted, so the records are filled in as the loop goes and the block is rewritten at
  // offset 0 afterwards.
  std::vector<uint8_t> header_and_table(size_t(table_end), 0);
  if (!WriteAll(out, header_and_table.data(), header_and_table.size())) {
    return fail("cannot write '" + temporary + "'");
  }
  uint64_t offset = table_end;
  std::vector<uint8_t> bytes;
  const std::vector<uint8_t> padding(kArchiveDataAlignment, 0);
  for (size_t i = 0; i < plan.size(); ++i) {
    std::string path = (fs::path(folder) / plan[i].file).string();
    if (!ReadWholeFile(path, bytes)) return fail("cannot read '" + path + "'");
    // Text is converted before the scramble test below, so the script it produces already starts
    // with the plain marker.
    if (options.scripts_from_text && HasEnding(plan[i].file, ".txt")) {
      // An author's UTF-8 script: Shift-JIS with CR LF and the plain marker byte.
      ConvertedScript converted = Utf8ScriptToSjis(
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      // Conversion stops at the first line holding a character with no Shift-JIS form, and that
      // line is named in the message.
      if (!converted.unmappedLines.empty())
        return fail(path + ":" + std::to_string(converted.unmappedLines.front()) +
                    ": a character has no Shift-JIS form");
      bytes.assign(1, kPlainScriptMarker);
      bytes.insert(bytes.end(), converted.sjis.begin(), converted.sjis.end());
    }
    PictureFormat format;
    // The test uses the entry name, so a converted "x.txt" counts as a script. Empty scripts, and
    // scripts already starting with the scrambled marker, are not scrambled again.
    if (options.scripts == ScriptMode::Scramble && HasEnding(plan[i].name, ".scr") &&
        !bytes.empty() && bytes[0] != kScrambledScriptMarker) {
      ScrambleScript(bytes);
    }
    if (options.pictures == PictureMode::Compress && PictureFormatOf(plan[i].name, format)) {
      // Only files carrying their format's plain signature are compressed; anything else is stored
      // unchanged, with a note.
      if (HasPictureSignature(bytes, format)) {
        bytes = PackPicture(bytes, format, PictureCompression::Lzss);
      } else {
        Note("'" + plan[i].file + "' is not a plain picture; stored as is");
      }
    }
    // Pads to the next multiple of the alignment. With an alignment of 16, 100 bytes gives (16 -
    // 4) % 16 = 12, reaching 112. 96 bytes gives (16 - 0) % 16 = 0, since the outer modulo turns a
    // full 16 into none.
    size_t pad =
        (kArchiveDataAlignment - bytes.size() % kArchiveDataAlignment) % kArchiveDataAlignment;
    // The check comes before writing, so every offset stored in a record fits in the int32 range
    // the reader addresses.
    if (offset + bytes.size() + pad > kMaxContainerSize)
      return fail("container would exceed 2 GiB");
    // Each record holds the offset at byte 0, the unpadded size at byte 4 and the name from byte
    // 8. Padding only advances the next offset.
    uint8_t* record = header_and_table.data() + kArchiveHeaderSize + i * kArchiveRecordSize;
    StoreU32(record, uint32_t(offset));
    StoreU32(record + 4, uint32_t(bytes.size()));
    std::copy(plan[i].name.begin(), plan[i].name.end(), record + 8);
    if (!WriteAll(out, bytes.data(), bytes.size()) || !WriteAll(out, padding.data(), pad)) {
      return fail("cannot write '" + temporary + "'");
    }
    offset += bytes.size() + pad;
    std::printf("%-23s %10zu\n", DisplayName(plan[i].name).c_str(), bytes.size());
  }

  // The entry count goes into the header's first four bytes. Only the table after the header is
  // scrambled, and only for --scrambled; the default Guess form writes a plain table.
  StoreU32(header_and_table.data(), uint32_t(plan.size()));
  if (options.table == TableForm::Scrambled) {
    Scramble(std::span(header_and_table).subspan(kArchiveHeaderSize));
  }
  if (!out.Seek(0, FileHandle::SeekFrom::Begin) ||
      !WriteAll(out, header_and_table.data(), header_and_table.size())) {
    return fail("cannot write '" + temporary + "'");
  }
  out.Close();
  // The rename replaces any existing target. On failure, the temporary file is removed as well.
  fs::rename(temporary, target, error);
  if (error) {
    FileHandle::RemoveFile(temporary);
    Complain("cannot create '" + target + "': " + error.message());
    return 1;
  }
  std::printf("packed %zu entries into '%s' (%llu bytes)\n", plan.size(), target.c_str(),
              static_cast<unsigned long long>(offset));
  return 0;
}

int Build(const Options& options) {
  const fs::path game = options.operands[0];
  const fs::path source = options.operands[1];
  std::error_code error;
  // Scripts are required, so a missing scr folder fails before GAMEDIR is created.
  if (!fs::is_directory(source / "scr", error)) {
    Complain("'" + (source / "scr").string() + "' is not a folder: the scripts are needed");
    return 1;
  }
  fs::create_directories(game, error);
  struct Step {
    const char* folder;
    const char* container;
    TableForm table;
    bool required;
  };
  // The forms the engine opens them in.
  const Step steps[] = {{"scr", "scr.dat", TableForm::Scrambled, true},
                        {"cg", "cg.dat", TableForm::Scrambled, false},
                        {"cg2", "cg2.dat", TableForm::Scrambled, false},
                        {"wav", "wav.dat", TableForm::Plain, false},
                        {"wav2", "wav2.dat", TableForm::Plain, false}};
  // Each container gets fresh Options, so only --verbose carries over from the caller. Folders
  // that are missing are skipped.
  for (const Step& step : steps) {
    if (!fs::is_directory(source / step.folder, error)) {
      if (options.verbose) Note("no folder '" + std::string(step.folder) + "': skipped");
      continue;
    }
    Options pack;
    pack.table = step.table;
    pack.verbose = options.verbose;
    // scr scrambles its scripts and converts .txt files. "cg" and "cg2" start with 'c' and get
    // compressed pictures. The wav folders are stored as they are.
    if (std::string_view(step.folder) == "scr") {
      pack.scripts = ScriptMode::Scramble;
      pack.scripts_from_text = true;
    } else if (step.folder[0] == 'c') {
      pack.pictures = PictureMode::Compress;
    }
    pack.operands = {(source / step.folder).string(), (game / step.container).string()};
    // The first failing Pack stops the build; containers packed before it stay written.
    if (int status = Pack(pack); status != 0) return status;
  }
  return 0;
}

int Verify(const Options& options) {
  Archive archive;
  if (!OpenContainer(options.operands[0], options.table, archive, options.verbose)) return 1;
  int problems = 0;
  // Data of any entry with bytes must start at or after this point.
  uint64_t table_end = kArchiveHeaderSize + uint64_t(archive.Count()) * kArchiveRecordSize;
  std::vector<int32_t> by_offset;
  for (int32_t i = 0; i < archive.Count(); ++i) {
    const ArchiveEntry* entry = archive.EntryAt(i);
    std::string where = "entry " + std::to_string(i) + " '" + DisplayName(entry->Name()) + "': ";
    if (!entry->Readable()) {
      Complain(where + DescribeEntryProblem(entry->problem));
      ++problems;
      continue;
    }
    // Zero-size entries have no bytes, so they are exempt both from this check and from the
    // sharing check below.
    if (entry->size > 0 && entry->offset < table_end) {
      Complain(where + "data overlaps the header or the table");
      ++problems;
    }
    // A hidden duplicate is only noted; it does not count as a problem.
    if (archive.IndexOf(entry->Name()) != i) {
      Note(where + "hidden by an earlier entry of the same name");
    }
    if (entry->size > 0) by_offset.push_back(i);
  }
  // After sorting by offset, only neighbours are compared. An entry at 100 with 20 bytes and the
  // next one at 110 gives 120 > 110, so the pair is noted as sharing bytes.
  std::sort(by_offset.begin(), by_offset.end(), [&](int32_t a, int32_t b) {
    return archive.EntryAt(a)->offset < archive.EntryAt(b)->offset;
  });
  for (size_t k = 1; k < by_offset.size(); ++k) {
    const ArchiveEntry* before = archive.EntryAt(by_offset[k - 1]);
    const ArchiveEntry* after = archive.EntryAt(by_offset[k]);
    if (uint64_t(before->offset) + before->size > after->offset) {
      Note("entries " + std::to_string(by_offset[k - 1]) + " and " + std::to_string(by_offset[k]) +
           " share bytes");
    }
  }
  // Only damaged entries and data overlapping the table make verify fail; shared bytes and hidden
  // names do not.
  if (problems > 0) {
    Complain(std::to_string(problems) + " damaged entries in '" + options.operands[0] + "'");
    return 1;
  }
  std::printf("ok: %d entries, %u bytes\n", archive.Count(), archive.FileSize());
  return 0;
}

}  // namespace vizido::arc
