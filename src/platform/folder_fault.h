// folder_fault.h -- what the folder backends share with the folder's common part: the
// tests' disk budget and the system's reason for a failure
#pragma once

#include <cstddef>
#include <string>

namespace vizido::platform {

// The bytes writes may still take while a ScopedDiskFull lives on this thread; null else.
extern thread_local size_t* t_diskLeft;

// "STEP: " and the system's reason for its last failure; called right after it.
std::string FailureReason(const char* step);

}  // namespace vizido::platform
