/*
 * Finds and creates the texts of score pages by page number and position. Lookups walk the lists
 * from the front, where new entries go, so the newest match wins when texts overlap.
 */
#include "model/PageTexts.h"

#include <utility>

namespace quavel {

const TextPage* PageTextList::FindTextPage(int32_t page) const {
  for (const TextPage& holder : pages_) {
    if (holder.page == page) return &holder;
  }
  return nullptr;
}

TextPage* PageTextList::FindTextPage(int32_t page) {
  return const_cast<TextPage*>(std::as_const(*this).FindTextPage(page));
}

TextPage& PageTextList::GetTextPage(int32_t page) {
  if (TextPage* found = FindTextPage(page)) return *found;
  pages_.push_front(TextPage{{}, page});
  return pages_.front();
}

PageText* PageTextList::FindPageText(int32_t page, float x, float y) {
  TextPage* holder = FindTextPage(page);
  if (!holder) return nullptr;
  for (PageText& text : holder->texts) {
    // Page y grows downwards: the box reaches from the baseline 4 mm up. An unmeasured text
    // (width -1) has an empty box.
    if (x >= text.x && x <= text.x + text.width && y >= text.y - 4.0f && y <= text.y) {
      return &text;
    }
  }
  return nullptr;
}

PageText& PageTextList::AddPageText(int32_t page, float x, float y) {
  if (PageText* found = FindPageText(page, x, y)) return *found;
  TextPage& holder = GetTextPage(page);
  // The new text starts active, with the caret behind the four letters of "Text". Other texts of
  // the page keep their active flag; being in front, this one is what `ActivePageText` returns.
  holder.texts.push_front(PageText{1, 4, Cp850String::FromUtf8("Text"), x, y, -1.0f});
  return holder.texts.front();
}

PageText* PageTextList::ActivePageText(int32_t page) {
  TextPage* holder = FindTextPage(page);
  if (!holder) return nullptr;
  for (PageText& text : holder->texts) {
    if (text.active) return &text;
  }
  return nullptr;
}

}  // namespace quavel
