// fuzz_read_tracker.cpp -- "SaveXXX.dat" from any bytes; what is read writes back stably,
// and what is written reads back undamaged
#include <cstdint>
#include <vector>

#include "script/read_tracker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vizido::ReadTracker;
  static ReadTracker* first = new ReadTracker();
  static ReadTracker* second = new ReadTracker();
  first->Deserialize(std::vector<uint8_t>(data, data + size));
  std::vector<uint8_t> written = first->Serialize();
  if (second->Deserialize(written).Any()) __builtin_trap();
  if (second->Serialize() != written) __builtin_trap();
  first->IsRead("scr\\open.scr", 5, ReadTracker::Mark::Yes);
  return 0;
}
