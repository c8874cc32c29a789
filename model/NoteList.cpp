#include "model/NoteList.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#define QUAVEL_NOTE_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUAVEL_NOTE_POISON 1
#endif
#endif

#ifdef QUAVEL_NOTE_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace quavel {
namespace note_storage {

// A block's notes follow its header. In builds with AddressSanitizer the slice of a list that
// let go and the part of a block no list got are poisoned, so a note read through a stale
// pointer is still caught although its block lives on.
struct alignas(std::max_align_t) Block {
  std::atomic<std::size_t> live;  // lists using the block, and the pool while it fills it
  std::size_t capacity;           // in notes
  Note* notes() { return reinterpret_cast<Note*>(this + 1); }
};

namespace {

void Poison([[maybe_unused]] const Note* notes, [[maybe_unused]] std::size_t count) {
#ifdef QUAVEL_NOTE_POISON
  ASAN_POISON_MEMORY_REGION(notes, count * sizeof(Note));
#endif
}

void Release(Block* block) noexcept {
  if (block->live.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
#ifdef QUAVEL_NOTE_POISON
  ASAN_UNPOISON_MEMORY_REGION(block->notes(), block->capacity * sizeof(Note));
#endif
  block->~Block();
  ::operator delete(block);
}

}  // namespace
}  // namespace note_storage

void NoteList::ReleaseStorage() noexcept {
  if (block_ != nullptr) {
    note_storage::Poison(data_, capacity_);
    note_storage::Release(block_);
  } else {
    ::operator delete(data_);
  }
}

void NoteList::Reallocate(size_type capacity) {
  if (capacity > std::numeric_limits<uint32_t>::max()) {
    throw std::length_error("NoteList: too many notes");
  }
  auto* fresh = static_cast<Note*>(::operator new(capacity * sizeof(Note)));
  if (size_ > 0) std::memcpy(static_cast<void*>(fresh), data_, size_ * sizeof(Note));
  ReleaseStorage();
  data_ = fresh;
  capacity_ = static_cast<uint32_t>(capacity);
  block_ = nullptr;
}

void NoteList::Grow(size_type needed) {
  Reallocate(std::max<size_type>({needed, size_type{2} * capacity_, 4}));
}

NoteList::iterator NoteList::insert(const_iterator position, const Note& note) {
  const auto index = static_cast<size_type>(position - data_);
  const Note copy = note;  // `note` may be an element of this list
  if (size_ == capacity_) Grow(size_ + 1);
  Note* at = data_ + index;
  std::memmove(static_cast<void*>(at + 1), at, (size_ - index) * sizeof(Note));
  *at = copy;
  ++size_;
  return at;
}

NoteList::iterator NoteList::erase(const_iterator first, const_iterator last) {
  const auto index = static_cast<size_type>(first - data_);
  const auto count = static_cast<size_type>(last - first);
  if (count > 0) {
    Note* at = data_ + index;
    std::memmove(static_cast<void*>(at), at + count, (size_ - index - count) * sizeof(Note));
    size_ -= static_cast<uint32_t>(count);
  }
  return data_ + index;
}

void NoteList::resize(size_type count) {
  reserve(count);
  for (size_type i = size_; i < count; ++i) data_[i] = Note{};
  size_ = static_cast<uint32_t>(count);
}

void NoteList::shrink_to_fit() {
  if (size_ == 0) {
    ReleaseStorage();
    data_ = nullptr;
    capacity_ = 0;
    block_ = nullptr;
  } else if (capacity_ > size_) {
    Reallocate(size_);
  }
}

void NoteList::CheckIndex(size_type i) const {
  if (i >= size_) throw std::out_of_range("NoteList::at");
}

// While a pool fills a block, the block's count of users carries a large bias instead of one
// count per list handed out (an atomic step per bar costs more than reading its notes); the
// pool settles the count when it moves on. Lists that go meanwhile count down from the bias.
namespace {
constexpr std::size_t kFillingBias = std::size_t{1} << (sizeof(std::size_t) * 8 - 2);
}  // namespace

void NotePool::LetGoOfBlock() noexcept {
  if (block_ == nullptr) return;
  note_storage::Poison(next_, left_);
  // The pool's own share (the bias) goes; what stays counts the lists it handed out.
  const std::size_t share = kFillingBias - givenFromBlock_;
  if (block_->live.fetch_sub(share, std::memory_order_acq_rel) == share) {
    ++block_->live;  // note_storage::Release takes the last count
    note_storage::Release(block_);
  }
  block_ = nullptr;
  next_ = nullptr;
  left_ = 0;
  givenFromBlock_ = 0;
}

NotePool::~NotePool() { LetGoOfBlock(); }

void NotePool::NewBlock(std::size_t atLeast) {
  LetGoOfBlock();
  std::size_t capacity = kBlockNotes;
  if (expected_ > 0) capacity = std::min(capacity, expected_ - std::min(expected_, handedOut_));
  capacity = std::max(capacity, atLeast);
  void* raw = ::operator new(sizeof(note_storage::Block) + capacity * sizeof(Note));
  block_ = ::new (raw) note_storage::Block{{kFillingBias}, capacity};
  next_ = block_->notes();
  left_ = capacity;
}

Note* NotePool::FillSlowly(NoteList& list, std::size_t count) {
  if (list.data_ != nullptr) {
    list.ReleaseStorage();
    list.data_ = nullptr;
    list.size_ = list.capacity_ = 0;
    list.block_ = nullptr;
  }
  if (count == 0) return nullptr;
  if (count > left_) {
    if (count > std::numeric_limits<uint32_t>::max()) {
      throw std::length_error("NoteList: too many notes");
    }
    NewBlock(count);
  }
  return Fill(list, count);
}

}  // namespace quavel
