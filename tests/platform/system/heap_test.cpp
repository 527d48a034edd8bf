// The process heap and the local and global allocators.
#include <gtest/gtest.h>
#include <sim/faults.h>
#include <sim/system.h>
#include <windows.h>

#include <cstring>

namespace {

TEST(HeapAlloc, ZeroedBlocksGrowKeepingTheirContents) {
  size_t before = sim::system::HeapBlocks();
  HANDLE heap = GetProcessHeap();
  auto* block = static_cast<BYTE*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 16));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(sim::system::HeapBlocks(), before + 1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], 0) << i;
  EXPECT_EQ(HeapSize(heap, 0, block), 16u);
  std::memcpy(block, "0123456789abcdef", 16);

  auto* grown = static_cast<BYTE*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, 32));
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(std::memcmp(grown, "0123456789abcdef", 16), 0);
  for (int i = 16; i < 32; ++i) EXPECT_EQ(grown[i], 0) << i;
  EXPECT_EQ(HeapSize(heap, 0, grown), 32u);
  EXPECT_EQ(sim::system::HeapBlocks(), before + 1);

  EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, grown, 64), nullptr);
  EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, grown, 8), grown);
  EXPECT_EQ(HeapSize(heap, 0, grown), 8u);

  EXPECT_TRUE(HeapFree(heap, 0, grown));
  EXPECT_EQ(sim::system::HeapBlocks(), before);
}

TEST(HeapAlloc, FailuresAndForeignMemory) {
  HANDLE heap = GetProcessHeap();
  sim::faults::Fail("HeapAlloc", 0);
  EXPECT_EQ(HeapAlloc(heap, 0, 16), nullptr);
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));

  alignas(16) BYTE foreign[64] = {};
  SetLastError(0);
  EXPECT_FALSE(HeapFree(heap, 0, foreign + 32));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(HeapSize(heap, 0, foreign + 32), static_cast<SIZE_T>(-1));
  EXPECT_EQ(HeapAlloc(reinterpret_cast<HANDLE>(0x4444), 0, 16), nullptr);
}

TEST(LocalAlloc, FixedMemoryIsItsOwnPointer) {
  size_t before = sim::system::HeapBlocks();
  auto* block = static_cast<BYTE*>(LocalAlloc(LPTR, 8));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(block[i], 0) << i;
  EXPECT_EQ(GlobalLock(block), block);
  EXPECT_EQ(LocalFree(block), nullptr);
  EXPECT_EQ(sim::system::HeapBlocks(), before);
  EXPECT_EQ(LocalFree(nullptr), nullptr);

  alignas(16) BYTE foreign[64] = {};
  SetLastError(0);
  EXPECT_EQ(LocalFree(foreign + 32), foreign + 32);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  sim::faults::Fail("LocalAlloc", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(LocalAlloc(LPTR, 8), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

TEST(GlobalAlloc, MoveableMemoryIsReachedThroughLocks) {
  size_t before = sim::system::HeapBlocks();
  HGLOBAL handle = GlobalAlloc(GHND, 12);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(sim::system::HeapBlocks(), before + 1);
  auto* data = static_cast<BYTE*>(GlobalLock(handle));
  ASSERT_NE(data, nullptr);
  EXPECT_NE(static_cast<void*>(data), handle);
  EXPECT_EQ(data[11], 0);
  EXPECT_EQ(GlobalLock(handle), data);

  EXPECT_TRUE(GlobalUnlock(handle)) << "still locked once";
  SetLastError(0xDEAD);
  EXPECT_FALSE(GlobalUnlock(handle));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR)) << "unlocked now";
  EXPECT_FALSE(GlobalUnlock(handle));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));

  EXPECT_EQ(GlobalFree(handle), nullptr);
  EXPECT_EQ(sim::system::HeapBlocks(), before);
}

}  // namespace
