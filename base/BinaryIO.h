// Little-endian field-by-field writing and bounds-checked reading of binary records.
// Records are never copied as structs; every field goes through these.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/Codepage850.h"

namespace quavel {

class ByteWriter {
 public:
  explicit ByteWriter(std::string& out) : out_(out) {}
  void U8(uint8_t v) { out_ += static_cast<char>(v); }
  void U16(uint16_t v) {
    U8(v & 0xFF);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
  void Bytes(std::string_view bytes) { out_.append(bytes); }
  void Zeros(size_t n) { out_.append(n, '\0'); }
  // A NUL-terminated text in a fixed field of `size` bytes: cut to size - 1, zero padded.
  void FixedText(std::string_view text, size_t size) {
    const size_t n = std::min(text.size(), size - 1);
    out_.append(text.substr(0, n));
    Zeros(size - n);
  }
  void FixedText(const Cp850String& text, size_t size) { FixedText(text.storedBytes(), size); }
  size_t size() const { return out_.size(); }

 private:
  std::string& out_;
};

// Reads from a byte buffer; a read past the end fails, leaves the value 0 and sets `failed`.
class ByteReader {
 public:
  explicit ByteReader(std::string_view data) : data_(data) {}
  size_t remaining() const { return data_.size() - pos_; }
  size_t position() const { return pos_; }
  bool failed() const { return failed_; }
  bool Has(size_t n) const { return !failed_ && remaining() >= n; }
  // Marks the reader failed (a count or length the rest of the data cannot hold).
  void Fail() { failed_ = true; }

  uint8_t U8() { return Has(1) ? static_cast<uint8_t>(data_[pos_++]) : FailValue(); }
  uint16_t U16() {
    if (Has(2)) {
      const auto* at = reinterpret_cast<const unsigned char*>(data_.data() + pos_);
      pos_ += 2;
      return static_cast<uint16_t>(at[0] | (at[1] << 8));
    }
    uint16_t lo = U8();  // short data: what is there, and the reader fails
    return static_cast<uint16_t>(lo | (U8() << 8));
  }
  uint32_t U32() {
    if (Has(4)) {
      const auto* at = reinterpret_cast<const unsigned char*>(data_.data() + pos_);
      pos_ += 4;
      return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
    }
    uint32_t lo = U16();
    return lo | (static_cast<uint32_t>(U16()) << 16);
  }
  int8_t I8() { return static_cast<int8_t>(U8()); }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() { return std::bit_cast<float>(U32()); }
  // The unread bytes (none once the reader failed), to be read in place and passed with Skip.
  const unsigned char* Unread() const {
    return reinterpret_cast<const unsigned char*>(data_.data()) + pos_;
  }
  std::string_view Bytes(size_t n) {
    if (!Has(n)) {
      failed_ = true;
      return {};
    }
    auto v = data_.substr(pos_, n);
    pos_ += n;
    return v;
  }
  void Skip(size_t n) { Bytes(n); }
  // A fixed field of `size` bytes holding a NUL-terminated text.
  Cp850String FixedText(size_t size) {
    std::string_view field = Bytes(size);
    return Cp850String::FromBytes(
        std::string(field.substr(0, std::min(field.find('\0'), field.size()))));
  }

 private:
  uint8_t FailValue() {
    failed_ = true;
    return 0;
  }
  std::string_view data_;
  size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace quavel
