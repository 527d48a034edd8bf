#pragma once
// The process heap. Blocks are real allocations, so the sanitizer build reports a
// block never freed; modules may keep blocks for their whole life, so nothing
// here requires the count to fall to zero between tests.
#include <cstddef>

namespace winplat::system {

// Blocks of HeapAlloc, LocalAlloc and GlobalAlloc not freed yet.
size_t OutstandingHeapBlocks();

}  // namespace winplat::system
