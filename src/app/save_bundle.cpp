// save_bundle.cpp -- a game's saves in one file: the layout, its checks, and the state
// folder read and written through it
#include "app/save_bundle.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "base/byte_reader.h"
#include "base/utf8_path.h"
#include "data/file_write.h"

namespace vizido {
namespace {

// "VZSAVES" and an end-of-file byte, so a text viewer stops at once.
constexpr uint8_t kMagic[8] = {'V', 'Z', 'S', 'A', 'V', 'E', 'S', 0x1A};
// Written after the magic; a bundle with any other version is refused.
constexpr uint32_t kVersion = 1;
// Limit on the title's length, checked when decoding.
constexpr uint32_t kMaxGameBytes = 1024;
// The largest file a state folder holds is a full-size screenshot (1.4 MB).
constexpr uint32_t kMaxFileBytes = 16u << 20;
// Numbered slots 1 to 60 are carried; BundledNames adds slot 700 separately.
constexpr int kSlots = 60;

uint32_t Checksum(std::span<const uint8_t> bytes) {
  // zlib's CRC-32 seeded with crc32(0, Z_NULL, 0). It covers the unpacked bytes of each file and
  // the whole bundle.
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GiB at a time; the bundle is far smaller.
  return static_cast<uint32_t>(crc32(crc, bytes.data(), static_cast<uInt>(bytes.size())));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[4];
  // StoreU32 writes the four bytes in the order LoadU32 and ByteReader::U32 read them back.
  StoreU32(bytes, value);
  out.insert(out.end(), bytes, bytes + 4);
}

std::string SlotName(int slot, std::string_view suffix) {
  char name[24];
  // %03d pads to three digits: slot 7 gives Save007 and 700 gives Save700.
  std::snprintf(name, sizeof name, "Save%03d", slot);
  return std::string(name) + std::string(suffix);
}

Error Damaged(const std::string& what) { return Error{"the saves file is damaged: " + what}; }

// The slot number of "SaveNNN.dat", or -1.
int SlotOf(std::string_view name) {
  // Only names of exactly 11 bytes with three digits pass. SaveXXX.dat gives -1 and Save000.dat
  // gives 0; picture names are 12 bytes long and give -1.
  if (name.size() != 11 || !name.starts_with("Save") || !name.ends_with(".dat")) return -1;
  int slot = 0;
  for (char c : name.substr(4, 3)) {
    if (c < '0' || c > '9') return -1;
    slot = slot * 10 + (c - '0');
  }
  return slot;
}

}  // namespace

std::vector<std::string> BundledNames() {
  // This order is the order CollectSaves stores files in. It holds 3 + 60×3 + 3 = 186 names, which
  // is also the file count DecodeSaveBundle accepts at most.
  std::vector<std::string> names = {"Save000.dat", "SaveXXX.dat", std::string(kBundledSettings)};
  for (int slot = 1; slot <= kSlots; ++slot)
    for (std::string_view suffix : {".dat", "s.bmp", "b.bmp"})
      names.push_back(SlotName(slot, suffix));
  for (std::string_view suffix : {".dat", "s.bmp", "b.bmp"}) names.push_back(SlotName(700, suffix));
  return names;
}

std::vector<uint8_t> EncodeSaveBundle(const SaveBundle& bundle) {
  std::vector<std::vector<uint8_t>> stored;
  for (const BundledFile& file : bundle.files) {
    // compress2 at its fastest level, into a buffer sized by compressBound; size shrinks to the
    // packed length.
    uLongf size = compressBound(static_cast<uLong>(file.bytes.size()));
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, file.bytes.data(), static_cast<uLong>(file.bytes.size()),
                  Z_BEST_SPEED) != Z_OK)
      size = 0;  // cannot happen with compressBound's room; an empty block fails the check
    packed.resize(size);
    stored.push_back(std::move(packed));
  }
  // Layout: magic, version, title length and bytes, file count; then per file a one-byte name
  // length, the name, unpacked size, packed size and CRC; then the packed blocks in the same
  // order; last, a CRC of everything before it.
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  PutU32(out, kVersion);
  PutU32(out, static_cast<uint32_t>(bundle.game.size()));
  out.insert(out.end(), bundle.game.begin(), bundle.game.end());
  PutU32(out, static_cast<uint32_t>(bundle.files.size()));
  for (size_t i = 0; i < bundle.files.size(); ++i) {
    const BundledFile& file = bundle.files[i];
    // The name length is one byte; every name in BundledNames is at most 11 bytes.
    out.push_back(static_cast<uint8_t>(file.name.size()));
    out.insert(out.end(), file.name.begin(), file.name.end());
    PutU32(out, static_cast<uint32_t>(file.bytes.size()));
    PutU32(out, static_cast<uint32_t>(stored[i].size()));
    PutU32(out, Checksum(file.bytes));
  }
  for (const auto& packed : stored) out.insert(out.end(), packed.begin(), packed.end());
  // The final CRC covers the magic through the last block, so a cut or changed byte anywhere fails
  // decoding.
  PutU32(out, Checksum(out));
  return out;
}

Result<SaveBundle> DecodeSaveBundle(std::span<const uint8_t> bytes) {
  // Magic and room for the version come first, so a file of another kind gets its own message
  // rather than "damaged".
  if (bytes.size() < sizeof kMagic + 4 || !std::equal(kMagic, kMagic + sizeof kMagic, bytes.data()))
    return Error{"not a saves file of this player"};
  if (bytes.size() > kMaxSaveBundleBytes) return Damaged("larger than any saves file");
  ByteReader r(bytes);
  r.Skip(sizeof kMagic);
  const uint32_t version = r.U32();
  // The version is checked before the checksum, so a bundle of another version is reported as such
  // rather than as damaged.
  if (version != kVersion)
    return Error{"the saves file has version " + std::to_string(version) + "; this player reads " +
                 std::to_string(kVersion)};
  // At least magic, version and checksum (16 bytes) are needed. The body reader then excludes the
  // trailing four checksum bytes.
  if (bytes.size() < sizeof kMagic + 8 ||
      LoadU32(bytes.data() + bytes.size() - 4) != Checksum(bytes.first(bytes.size() - 4)))
    return Damaged("its checksum does not match (cut short or changed)");
  ByteReader body(bytes.first(bytes.size() - 4));
  // The body reader restarts inside the checksummed part, past the magic and version already read.
  body.Skip(sizeof kMagic + 4);

  SaveBundle bundle;
  const uint32_t game_size = body.U32();
  // Ok is checked after the read, so a body too short for the length fails here. The title is
  // limited to 1024 bytes.
  if (!body.Ok() || game_size > kMaxGameBytes) return Damaged("the game's title");
  auto game = body.Take(game_size);
  bundle.game.assign(game.begin(), game.end());
  const std::vector<std::string> allowed = BundledNames();
  const uint32_t count = body.U32();
  // More entries than allowed names cannot all be distinct allowed names, so the count is refused
  // before the loop.
  if (!body.Ok() || count > allowed.size()) return Damaged("the number of files");
  struct Entry {
    std::string name;
    uint32_t size, stored, checksum;
  };
  std::vector<Entry> entries;
  for (uint32_t i = 0; i < count; ++i) {
    Entry entry;
    auto name = body.Take(body.U8());
    entry.name.assign(name.begin(), name.end());
    entry.size = body.U32();
    entry.stored = body.U32();
    entry.checksum = body.U32();
    if (!body.Ok()) return Damaged("the list of files");
    // Each name must be in BundledNames and appear once, so RestoreSaves only ever writes those
    // names.
    if (std::find(allowed.begin(), allowed.end(), entry.name) == allowed.end())
      return Damaged("it names '" + entry.name + "', which is no save file");
    for (const Entry& earlier : entries)
      if (earlier.name == entry.name) return Damaged("it holds '" + entry.name + "' twice");
    // Sizes are checked before any allocation: unpacked files are capped at 16 MiB, and packed
    // blocks cannot exceed the bytes left.
    if (entry.size > kMaxFileBytes || entry.stored > body.Remaining())
      return Damaged("the size of '" + entry.name + "'");
    entries.push_back(std::move(entry));
  }
  // The blocks follow in entry order, right after the list.
  for (const Entry& entry : entries) {
    auto packed = body.Take(entry.stored);
    BundledFile file{entry.name, std::vector<uint8_t>(entry.size)};
    uLongf size = entry.size;
    // uncompress fills exactly entry.size bytes. A block that would unpack larger fails, a smaller
    // result fails the size comparison, and the CRC then checks the content.
    if (!body.Ok() ||
        uncompress(file.bytes.data(), &size, packed.data(), static_cast<uLong>(packed.size())) !=
            Z_OK ||
        size != entry.size || Checksum(file.bytes) != entry.checksum)
      return Damaged("'" + entry.name + "' does not unpack to what was saved");
    bundle.files.push_back(std::move(file));
  }
  // Any byte between the last block and the checksum is refused.
  if (body.Remaining() != 0) return Damaged("bytes after the last file");
  return bundle;
}

Result<SaveBundle> CollectSaves(const platform::Folder& state, std::string game,
                                std::string_view settings_name) {
  SaveBundle bundle{std::move(game), {}};
  for (const std::string& name : BundledNames()) {
    // The settings are read under settings_name but stored under kBundledSettings.
    const std::string local = name == kBundledSettings ? std::string(settings_name) : name;
    platform::EntryKind kind = state.KindOf(local);
    // Absent files are left out. An entry of that name that is not a regular file is an error.
    if (kind == platform::EntryKind::None) continue;
    BundledFile file{name, {}};
    if (kind != platform::EntryKind::Regular || !state.ReadFile(local, file.bytes, kMaxFileBytes))
      return Error{"cannot read " + local};
    bundle.files.push_back(std::move(file));
  }
  return bundle;
}

Result<size_t> RestoreSaves(platform::Folder& state, const SaveBundle& bundle,
                            std::string_view settings_name) {
  // A slot's pictures belong with its save: pictures the bundle lacks for a slot it
  // carries would show another save's scene.
  std::vector<std::string> stale;
  for (const BundledFile& file : bundle.files) {
    // Only SaveNNN.dat with NNN above 0 marks a slot. Example: the bundle has Save005.dat and
    // Save005s.bmp but no Save005b.bmp, so the local Save005b.bmp is listed for removal.
    int slot = SlotOf(file.name);
    if (slot <= 0) continue;
    for (std::string_view suffix : {"s.bmp", "b.bmp"}) {
      std::string picture = SlotName(slot, suffix);
      bool carried = std::any_of(bundle.files.begin(), bundle.files.end(),
                                 [&](const BundledFile& f) { return f.name == picture; });
      if (!carried) stale.push_back(picture);
    }
  }
  size_t written = 0;
  // Files are written in bundle order. A failure returns at once with the count so far; earlier
  // files stay written and no stale picture is removed.
  for (const BundledFile& file : bundle.files) {
    const std::string local =
        file.name == kBundledSettings ? std::string(settings_name) : file.name;
    std::string error;
    if (!state.ReplaceFile(local, file.bytes, error))
      return Error{"cannot write " + local + " (" + std::to_string(written) +
                   " of the files were written): " + error};
    ++written;
  }
  // Pictures are removed only after every write has succeeded.
  for (const std::string& picture : stale) state.Remove(picture);
  state.Sync();
  return written;
}

Result<size_t> ExportSaves(const std::string& state_dir, const std::string& game,
                           std::string_view settings_name, const std::string& file) {
  std::string error;
  auto folder = platform::Folder::Open(state_dir, error);
  if (!folder) return Error{"cannot open " + state_dir + ": " + error};
  Result<SaveBundle> bundle = CollectSaves(*folder, game, settings_name);
  if (!bundle) return Error{bundle.ErrorMessage()};
  if (!WriteWholeFile(file, EncodeSaveBundle(*bundle))) return Error{"cannot write " + file};
  return bundle->files.size();
}

Result<SaveBundle> ReadSaveBundle(const std::string& file, const std::string& game) {
  // Opening at the end makes tellg give the size before anything is read.
  std::ifstream in(PathOfUtf8(file), std::ios::binary | std::ios::ate);
  if (!in) return Error{"the file cannot be read"};
  const std::streamoff size = in.tellg();
  if (size < 0 || uint64_t(size) > kMaxSaveBundleBytes) return Error{"larger than any saves file"};
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
    return Error{"the file cannot be read"};
  Result<SaveBundle> bundle = DecodeSaveBundle(bytes);
  // A title mismatch is refused only when both titles are non-empty.
  if (bundle && !bundle->game.empty() && !game.empty() && bundle->game != game)
    return Error{"the saves are of " + bundle->game + ", not of " + game};
  return bundle;
}

Result<size_t> ImportSaves(const std::string& file, const std::string& state_dir,
                           const std::string& game, std::string_view settings_name) {
  Result<SaveBundle> bundle = ReadSaveBundle(file, game);
  // The error is prefixed with the file's name.
  if (!bundle) return Error{file + ": " + bundle.ErrorMessage()};
  std::string error;
  auto folder = platform::Folder::Open(state_dir, error);
  if (!folder) return Error{"cannot open " + state_dir + ": " + error};
  return RestoreSaves(*folder, *bundle, settings_name);
}

}  // namespace vizido
