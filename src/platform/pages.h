// pages.h -- memory for large pixel frames taken from the system a page at a time
#pragma once

#include <cstddef>

namespace vizido::platform {

// Zero-filled memory of at least `bytes`; pages never written take no memory until
// they are read. Null when there is none.
void* AllocateZeroedPages(size_t bytes);
// Gives back what AllocateZeroedPages gave, with the same size.
void FreePages(void* pages, size_t bytes);

}  // namespace vizido::platform
