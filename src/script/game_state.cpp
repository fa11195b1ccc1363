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

namespace {

// Far off the stage is as good as anywhere further: places and sizes read from a
// damaged file are brought within reach so that no sum over them overflows.
constexpr int32_t kFarOff = 1 << 20;

void Bound(int32_t& value, int32_t low = -kFarOff) { value = std::clamp(value, low, kFarOff); }

void BoundWindow(WindowDefinition& w) {
  for (int32_t* place : {&w.x, &w.y, &w.frameX, &w.frameY, &w.textX, &w.textY}) Bound(*place);
  for (int32_t* size : {&w.width, &w.height, &w.textWidth, &w.textHeight}) Bound(*size, 0);
}

template <typename Record>
void BoundLayers(Record& record) {
  for (int i = 0; i < kLayerCount; ++i) {
    Bound(record.layerX[i]);
    Bound(record.layerY[i]);
  }
}

void BoundPlaces(GameState& state) {
  BoundWindow(state.currentWindow);
  for (WindowDefinition& w : state.windows) BoundWindow(w);
  BoundLayers(state);
  for (BacklogRecord& record : state.backlog) {
    Bound(record.textStartX);
    Bound(record.textStartY);
    BoundLayers(record);
  }
}

}  // namespace

RecordReadResult ReadStateRecord(const std::string& path, GameState& state) {
  FileHandle file;
  if (!file.Open(path, FileHandle::Access::Read)) return RecordReadResult::Missing;
  // A state record is exactly its size; anything longer or shorter is not one.
  if (file.Size() != static_cast<int32_t>(kGameStateSize)) return RecordReadResult::Damaged;
  if (file.Read(&state, static_cast<int32_t>(kGameStateSize)) !=
      static_cast<int32_t>(kGameStateSize))
    return RecordReadResult::Damaged;
  if (state.checksum != GameStateChecksum(state)) return RecordReadResult::Damaged;
  BoundPlaces(state);
  return RecordReadResult::Ok;
}

bool WriteStateRecord(const std::string& path, const GameState& state) {
  auto record = std::make_unique<GameState>(state);
  record->checksum = GameStateChecksum(*record);
  return WriteWholeFile(path, std::span<const uint8_t>(StateBytes(*record), kGameStateSize));
}

}  // namespace vizido
