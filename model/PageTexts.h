// Free texts that the user places on score pages, one holder per page. Not stored in files.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "base/Codepage850.h"

namespace quavel {

struct PageText {
  uint8_t active = 0;
  int16_t caret = 0;
  Cp850String text;
  float x = 0.0f, y = 0.0f;  // page mm: left end and baseline
  float width = -1.0f;       // mm, in the score's text measure; -1 until measured
};

struct TextPage {
  std::list<PageText> texts;  // newest first; std::list keeps pointers to texts stable
  int32_t page = 0;
};

// The page texts of a song; holders newest first.
class PageTextList {
 public:
  TextPage* FindTextPage(int32_t page);
  const TextPage* FindTextPage(int32_t page) const;
  TextPage& GetTextPage(int32_t page);
  PageText* FindPageText(int32_t page, float x, float y);
  PageText& AddPageText(int32_t page, float x, float y);
  PageText* ActivePageText(int32_t page);
  void FreePageTexts() { pages_.clear(); }
  const std::list<TextPage>& pages() const { return pages_; }
  std::list<TextPage>& pages() { return pages_; }

 private:
  std::list<TextPage> pages_;
};

}  // namespace quavel
