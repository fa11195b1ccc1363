// pages.cpp -- committed pages of their own for large pixel frames
#include "platform/pages.h"

#include <windows.h>

namespace vizido::platform {

void* AllocateZeroedPages(size_t bytes) {
  return VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

void FreePages(void* pages, size_t /*bytes*/) {
  if (pages) VirtualFree(pages, 0, MEM_RELEASE);
}

}  // namespace vizido::platform
