// A key press as the editor's input routines take it: the key flags, the character (Unicode, 0
// for none) and the virtual key (0 for none). The window turns Qt's key events into these.
#pragma once

#include <cstdint>

namespace quavel {

inline constexpr uint16_t KcShift = 0x08;
inline constexpr uint16_t KcCtrl = 0x10;
inline constexpr uint16_t KcAlt = 0x20;
inline constexpr uint16_t KcKeyUp = 0x40;

enum VirtualKey : int {
  VkNone = 0,
  VkBackspace = 5,
  VkEnter = 8,
  VkEsc = 15,
  VkPageUp = 17,
  VkPageDown = 18,
  VkEnd = 19,
  VkHome = 20,
  VkLeft = 21,
  VkUp = 22,
  VkRight = 23,
  VkDown = 24,
  VkInsert = 26,
  VkDelete = 27,
};

struct KeyInput {
  uint16_t flags = 0;
  char32_t character = 0;
  int virtualKey = VkNone;
};

// A mouse press that moves the cursor, and a move with the button held, which extends the
// selection as Shift does.
inline constexpr uint16_t ButtonPress = 0;
inline constexpr uint16_t ButtonDrag = KcShift;

}  // namespace quavel
