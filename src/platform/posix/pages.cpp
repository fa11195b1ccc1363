// pages.cpp -- anonymous mappings for large pixel frames
#include "platform/pages.h"

#include <sys/mman.h>

namespace vizido::platform {

void* AllocateZeroedPages(size_t bytes) {
  void* pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return pages == MAP_FAILED ? nullptr : pages;
}

void FreePages(void* pages, size_t bytes) {
  if (pages) ::munmap(pages, bytes);
}

}  // namespace vizido::platform
