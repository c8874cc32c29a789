// A surface's logical colour table, shared by the screen and the PDF pages so that both turn
// a colour into the same RGB value: the system colours by default, the indices a loaded table
// sets, or, after LcolfRgb, the colour given as its RGB value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>

#include "surface/DrawingSurface.h"
#include "surface/SystemColors.h"

namespace quavel {

class ColorTable {
 public:
  // What GpiCreateLogColorTable asks of the table.
  void Load(int32_t options, int32_t format, int32_t start, std::span<const int32_t> table) {
    if (options & LcolReset) loaded_.clear();
    rgbMode_ = format == LcolfRgb;
    if (format == LcolfConsecRgb) {
      for (size_t i = 0; i < table.size(); ++i)
        loaded_[start + static_cast<int32_t>(i)] = static_cast<uint32_t>(table[i]) & 0xFFFFFFu;
    }
  }

  // The 24-bit RGB value of `color`.
  uint32_t Rgb(int32_t color) const {
    if (rgbMode_) return static_cast<uint32_t>(color) & 0xFFFFFFu;
    if (auto it = loaded_.find(color); it != loaded_.end()) return it->second;
    return SystemColorRgb(color);
  }

 private:
  bool rgbMode_ = false;
  std::map<int32_t, uint32_t> loaded_;  // indices of a loaded table
};

}  // namespace quavel
