// game_state.cpp -- clearing, checksums and record files
#include "script/game_state.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>

#include "data/file_handle.h"
#include "data/file_write.h"

namespace vizido {

int16_t StandardX(const GameState& state, int position) {
  int16_t x = 0;
  if (position >= 0 && position < 5)
    std::memcpy(&x, Switches(state).spritePositions + 2 * position, sizeof x);
  return x;
}

void SetStandardX(GameState& state, int position, int16_t x) {
  if (position >= 0 && position < 5)
    std::memcpy(Switches(state).spritePositions + 2 * position, &x, sizeof x);
}

void ResetGameState(GameState& state) {
  std::memset(&state, 0, sizeof state);
  state.version = kStateVersion;
  CopyName(state.scriptName, "open");
}

uint32_t GameStateChecksum(const GameState& state) {
  const uint8_t* bytes = StateBytes(state);
  uint32_t sum = 0;
  for (size_t i = 4; i < kGameStateSize; ++i) sum += bytes[i];
  return sum;
}

void CopyName(char* field, size_t field_size, std::string_view name) {
  if (field_size == 0) return;
  size_t length = std::min(name.size(), field_size - 1);
  // An empty view may hold no pointer at all.
  if (length > 0) std::memcpy(field, name.data(), length);
  std::memset(field + length, 0, field_size - length);
}

RecordReadResult ReadStateRecord(const std::string& path, GameState& state) {
  FileHandle file;
  if (!file.Open(path, FileHandle::Access::Read)) return RecordReadResult::Missing;
  // A state record is exactly its size; anything longer or shorter is not one.
  if (file.Size() != static_cast<int32_t>(kGameStateSize)) return RecordReadResult::Damaged;
  if (file.Read(&state, static_cast<int32_t>(kGameStateSize)) !=
      static_cast<int32_t>(kGameStateSize))
    return RecordReadResult::Damaged;
  return state.checksum == GameStateChecksum(state) ? RecordReadResult::Ok
                                                    : RecordReadResult::Damaged;
}

bool WriteStateRecord(const std::string& path, const GameState& state) {
  auto record = std::make_unique<GameState>(state);
  record->checksum = GameStateChecksum(*record);
  return WriteWholeFile(path, std::span<const uint8_t>(StateBytes(*record), kGameStateSize));
}

}  // namespace vizido
