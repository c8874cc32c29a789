// Which pages a print job prints and in what order it asks the printer for sheets: the page
// range the print options allow, the left/right page choice, and the page loop of the print
// job with its status texts, abort check and new pages. Plain C++; the printer behind it is a
// `PrintedPages` implementation (a QPrinter or a PDF writer in the shell, a recorder in tests).
//
// Threads: `PrintPages` runs on the print worker; the abort flag is set by the GUI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace quavel {

// What the print options dialog chose. Odd pages are right pages, even pages left pages.
struct PrintChoice {
  bool leftPages = true;
  bool rightPages = true;
  int32_t from = 1;
  int32_t to = 1;
};

// The highest page the options offer: the page count, at least 1.
int32_t LastPrintablePage(int32_t pageCount);

// The range as the dialog's OK stores it: both ends inside 1..LastPrintablePage, `to` not
// below `from`.
PrintChoice ClampPrintChoice(PrintChoice choice, int32_t pageCount);

// The pages to print, in order.
std::vector<int32_t> PagesToPrint(const PrintChoice& choice);

// "Drucke Seite 2/5..."
std::string PrintingPageText(int32_t page, int32_t lastPage);
inline constexpr const char* PreparingPrinterText = "Initialisiere Drucker...";

// The printer as the page loop sees it.
class PrintedPages {
 public:
  virtual ~PrintedPages() = default;
  virtual void Status(const std::string& text) = 0;
  // Starts the next sheet; false when the printer failed.
  virtual bool NewPage() = 0;
  virtual void DrawPage(int32_t page) = 0;
};

enum class PrintOutcome { Printed, Aborted, Failed };

// Prints the chosen pages: the abort flag is read before every page, a new sheet is started
// before every printed page but the first, so no sheet stays blank.
PrintOutcome PrintPages(const PrintChoice& choice, const std::atomic<bool>& abort,
                        PrintedPages& printer);

}  // namespace quavel
