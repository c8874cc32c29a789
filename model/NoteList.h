// The notes of a bar: a list with the interface of a std::vector<Note> (the parts the song's
// readers and editors use), whose elements live either in an allocation of its own or in a
// slice of a block that a loader shares between the lists it fills (NotePool). Either kind is
// copied, moved, grown and freed like any vector: a pooled list that has to grow moves to an
// allocation of its own, and a block goes when the last list using it lets go. So bars with
// their notes move freely between tracks, songs, the undo stack and the clipboard.
//
// Threads: a list is song data, used under the song's lock like the rest of its bar. Lists of
// one block may be freed on different threads (bars of one load that went to different songs
// or to the undo stack): the block's count of users is atomic. A NotePool belongs to the one loader
// thread that fills its lists.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

namespace quavel {

struct Note {
  int8_t position = 0;   // start inside the bar in 64ths
  uint8_t duration = 0;  // length in 64ths
  uint8_t pitch = 0;     // semitones; sounds as MIDI key pitch + 12
  uint16_t attributes = 0;
  // In-memory identity of a note inserted by the editor (0 for loaded notes); lets undo find
  // exactly the note it inserted even when another note was moved onto the same cell.
  uint32_t id = 0;
};
static_assert(std::is_trivially_copyable_v<Note>);

// Writes a note as a loader makes it: position, duration and pitch in the low three bytes of
// `positionDurationPitch` (in that order, lowest first), the attributes, no identity. Two stores
// instead of one per field, for the half million notes of a large file.
inline void StoreLoadedNote(Note* at, uint32_t positionDurationPitch, uint16_t attributes) {
  if constexpr (std::endian::native == std::endian::little) {
    static_assert(sizeof(Note) == 12 && offsetof(Note, position) == 0 &&
                  offsetof(Note, duration) == 1 && offsetof(Note, pitch) == 2 &&
                  offsetof(Note, attributes) == 4 && offsetof(Note, id) == 8);
    const uint64_t head = (positionDurationPitch & 0xFFFFFFu) | uint64_t{attributes} << 32;
    const uint32_t id = 0;
    std::memcpy(static_cast<void*>(at), &head, sizeof head);
    std::memcpy(reinterpret_cast<unsigned char*>(at) + sizeof head, &id, sizeof id);
  } else {
    *at = Note{static_cast<int8_t>(positionDurationPitch & 0xFF),
               static_cast<uint8_t>(positionDurationPitch >> 8),
               static_cast<uint8_t>(positionDurationPitch >> 16), attributes, 0};
  }
}

namespace note_storage {
struct Block;
}  // namespace note_storage

class NotePool;

class NoteList {
 public:
  using value_type = Note;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = Note&;
  using const_reference = const Note&;
  using pointer = Note*;
  using const_pointer = const Note*;
  using iterator = Note*;
  using const_iterator = const Note*;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  NoteList() noexcept = default;
  NoteList(std::initializer_list<Note> notes) { assign(notes.begin(), notes.end()); }
  template <typename It>
  NoteList(It first, It last) {
    assign(first, last);
  }
  // A copy has an allocation of its own, whatever the source's storage.
  NoteList(const NoteList& other) { assign(other.begin(), other.end()); }
  NoteList(NoteList&& other) noexcept { Steal(other); }
  NoteList& operator=(const NoteList& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  NoteList& operator=(NoteList&& other) noexcept {
    if (this != &other) {
      ReleaseStorage();
      Steal(other);
    }
    return *this;
  }
  ~NoteList() { ReleaseStorage(); }

  size_type size() const { return size_; }
  size_type capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  // True while the elements lie in a loader's shared block (for tests and statistics).
  bool pooled() const { return block_ != nullptr; }

  Note* data() { return data_; }
  const Note* data() const { return data_; }
  iterator begin() { return data_; }
  iterator end() { return data_ + size_; }
  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }
  const_iterator cbegin() const { return data_; }
  const_iterator cend() const { return data_ + size_; }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  Note& operator[](size_type i) { return data_[i]; }
  const Note& operator[](size_type i) const { return data_[i]; }
  Note& at(size_type i) {
    CheckIndex(i);
    return data_[i];
  }
  const Note& at(size_type i) const {
    CheckIndex(i);
    return data_[i];
  }
  Note& front() { return data_[0]; }
  const Note& front() const { return data_[0]; }
  Note& back() { return data_[size_ - 1]; }
  const Note& back() const { return data_[size_ - 1]; }

  void push_back(const Note& note) {
    if (size_ == capacity_) {
      const Note copy = note;  // `note` may be an element of this list
      Grow(size_ + 1);
      data_[size_++] = copy;
      return;
    }
    data_[size_++] = note;
  }
  template <typename... Args>
  Note& emplace_back(Args&&... args) {
    push_back(Note{std::forward<Args>(args)...});
    return back();
  }
  void pop_back() { --size_; }
  iterator insert(const_iterator position, const Note& note);
  iterator erase(const_iterator position) { return erase(position, position + 1); }
  iterator erase(const_iterator first, const_iterator last);
  void clear() { size_ = 0; }
  void resize(size_type count);
  void reserve(size_type count) {
    if (count > capacity_) Reallocate(count);
  }
  // Gives the storage back when the list is empty; otherwise moves the notes to an allocation
  // of exactly their size when that is smaller than what the list holds.
  void shrink_to_fit();

  template <typename It>
  void assign(It first, It last) {
    const auto count = static_cast<size_type>(std::distance(first, last));
    clear();
    reserve(count);
    for (size_type i = 0; i < count; ++i, ++first) data_[i] = *first;
    size_ = static_cast<uint32_t>(count);
  }

 private:
  friend class NotePool;
  void Steal(NoteList& other) noexcept {
    data_ = other.data_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    block_ = other.block_;
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
    other.block_ = nullptr;
  }
  void Grow(size_type needed);
  void Reallocate(size_type capacity);
  void ReleaseStorage() noexcept;
  void CheckIndex(size_type i) const;

  Note* data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
  note_storage::Block* block_ = nullptr;  // the shared block holding the notes, or nullptr
};

// Hands out slices of shared blocks to the note lists a loader fills, one block for many
// lists. A list keeps its block alive; the pool itself only fills. Not for use by two threads.
class NotePool {
 public:
  // `expectedNotes`: how many notes the lists to be filled hold at most in all, when known
  // (0: unknown); the blocks are made no larger than that.
  explicit NotePool(std::size_t expectedNotes = 0) : expected_(expectedNotes) {}
  NotePool(const NotePool&) = delete;
  NotePool& operator=(const NotePool&) = delete;
  ~NotePool();

  // Gives the empty `list` exactly `count` notes of storage and returns it: the caller writes
  // every one of them (a Note is trivially copyable) before the list is read. A list of more
  // notes than a block holds gets a block of its own size.
  Note* Fill(NoteList& list, std::size_t count) {
    if (list.data_ != nullptr || count == 0 || count > left_) return FillSlowly(list, count);
    ++givenFromBlock_;
    list.data_ = next_;
    list.size_ = list.capacity_ = static_cast<uint32_t>(count);  // count <= left_ fits
    list.block_ = block_;
    next_ += count;
    left_ -= count;
    handedOut_ += count;
    return list.data_;
  }

  // Notes in one block when nothing smaller is expected: 96 KiB, under the size from which
  // malloc maps every allocation freshly from the system.
  static constexpr std::size_t kBlockNotes = 8192;

 private:
  Note* FillSlowly(NoteList& list, std::size_t count);
  void NewBlock(std::size_t atLeast);
  void LetGoOfBlock() noexcept;

  std::size_t expected_;
  std::size_t handedOut_ = 0;
  note_storage::Block* block_ = nullptr;
  Note* next_ = nullptr;
  std::size_t left_ = 0;            // notes of the current block not handed out
  std::size_t givenFromBlock_ = 0;  // lists the current block was handed to
};

}  // namespace quavel
