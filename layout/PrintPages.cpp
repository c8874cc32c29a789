/*
 * Turns a page range and a left/right choice into page numbers and feeds them one by one to a
 * printer interface. Only the clamping step knows the page count; the print loop takes `to` as it
 * stands, both as its last page and as the total in the status text.
 */
#include "layout/PrintPages.h"

#include <algorithm>

namespace quavel {

int32_t LastPrintablePage(int32_t pageCount) {
  return std::max(pageCount, 1);
}

PrintChoice ClampPrintChoice(PrintChoice choice, int32_t pageCount) {
  // A score without pages still prints its one empty sheet: page 0 does not exist.
  const int32_t last = LastPrintablePage(pageCount);
  choice.from = std::clamp(choice.from, 1, last);
  choice.to = std::clamp(choice.to, 1, last);
  // Keeps the range from being reversed: 4 to 2 in a five-page score becomes 4 to 4.
  choice.to = std::max(choice.to, choice.from);
  return choice;
}

std::vector<int32_t> PagesToPrint(const PrintChoice& choice) {
  std::vector<int32_t> pages;
  for (int32_t page = std::max(choice.from, 1); page <= choice.to; ++page) {
    const bool right = page % 2 == 1;
    if (right ? choice.rightPages : choice.leftPages) pages.push_back(page);
  }
  return pages;
}

std::string PrintingPageText(int32_t page, int32_t lastPage) {
  std::string text = "Drucke Seite ";
  text += std::to_string(page);
  text += '/';
  text += std::to_string(lastPage);
  text += "...";
  return text;
}

PrintOutcome PrintPages(const PrintChoice& choice, const std::atomic<bool>& abort,
                        PrintedPages& printer) {
  bool first = true;
  // An empty list, such as 2 to 2 with right pages only, yields Printed without reading the abort
  // flag.
  for (const int32_t page : PagesToPrint(choice)) {
    if (abort.load()) return PrintOutcome::Aborted;
    printer.Status(PrintingPageText(page, choice.to));
    if (!first && !printer.NewPage()) return PrintOutcome::Failed;
    first = false;
    printer.DrawPage(page);
  }
  return PrintOutcome::Printed;
}

}  // namespace quavel
