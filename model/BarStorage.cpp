/*
 * Puts a header in front of each bar's memory that tells how to free it. AppendNewBars places
 * several bars in one counted block; Release steps back from a bar to its header and either frees
 * the bar's own allocation or counts the block down. Allocate writes a null block, which lets both
 * kinds go through the same Release.
 */
#include "model/BarStorage.h"

#include <atomic>
#include <new>

#include "model/SongRecords.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUAVEL_BAR_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUAVEL_BAR_BLOCKS 0
#endif
#endif
#ifndef QUAVEL_BAR_BLOCKS
#define QUAVEL_BAR_BLOCKS 1
#endif

namespace quavel {
namespace {

struct BarBlock {
  std::atomic<size_t> live;  // bars of the block not yet deleted
};

// In front of every bar: the block it belongs to, or nullptr for a bar on its own.
struct alignas(std::max_align_t) BarHeader {
  BarBlock* block;
};

// Rounded up so that the next slot's header is aligned too: with an alignment of 16, a sum of 100
// takes 112 bytes.
constexpr size_t kSlotSize = (sizeof(BarHeader) + sizeof(Bar) + alignof(std::max_align_t) - 1) /
                             alignof(std::max_align_t) * alignof(std::max_align_t);

BarHeader* HeaderOf(void* bar) {
  return reinterpret_cast<BarHeader*>(static_cast<char*>(bar) - sizeof(BarHeader));
}

}  // namespace

namespace bar_storage {

void* Allocate(std::size_t size) {
  void* raw = ::operator new(sizeof(BarHeader) + size);
  auto* header = ::new (raw) BarHeader{nullptr};
  return header + 1;
}

void Release(void* bar) noexcept {
  if (bar == nullptr) return;
  BarHeader* header = HeaderOf(bar);
  BarBlock* block = header->block;
  if (block == nullptr) {
    ::operator delete(header);
  } else if (block->live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    // The count was 1 before the subtraction, so this was the last bar. The acquire-release order
    // makes other threads' work on their bars complete before the block goes.
    block->~BarBlock();
    ::operator delete(block);
  }
}

}  // namespace bar_storage

void AppendNewBars(std::vector<std::unique_ptr<Bar>>& bars, size_t count) {
  // With the room reserved first, the appends below cannot reallocate and throw while a fresh bar
  // has no owner yet.
  bars.reserve(bars.size() + count);
  if (!QUAVEL_BAR_BLOCKS || count < 2) {
    for (size_t i = 0; i < count; ++i) bars.push_back(NewBar());
    return;
  }
  constexpr size_t kBlockHead = (sizeof(BarBlock) + alignof(std::max_align_t) - 1) /
                                alignof(std::max_align_t) * alignof(std::max_align_t);
  char* raw = static_cast<char*>(::operator new(kBlockHead + count * kSlotSize));
  auto* block = ::new (raw) BarBlock{};
  block->live.store(count, std::memory_order_relaxed);
  for (size_t i = 0; i < count; ++i) {
    char* slot = raw + kBlockHead + i * kSlotSize;
    auto* header = ::new (slot) BarHeader{block};
    bars.emplace_back(::new (static_cast<void*>(header + 1)) Bar());
  }
}

}  // namespace quavel
