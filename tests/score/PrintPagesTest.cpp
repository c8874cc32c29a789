// The pages a print job prints and the calls it makes on the printer: ranges brought inside
// the score, left and right pages, no blank sheet, abort between pages.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "layout/PrintPages.h"

namespace quavel {
namespace {

// Records the job's calls as "status:...", "new", "page N".
class RecordingPrinter final : public PrintedPages {
 public:
  void Status(const std::string& text) override { calls.push_back(std::string("status:") + text); }
  bool NewPage() override {
    calls.push_back("new");
    return !failNewPage;
  }
  void DrawPage(int32_t page) override {
    calls.push_back(std::string("page ") + std::to_string(page));
    if (abortAfterPage == page && abort) abort->store(true);
  }

  std::vector<std::string> calls;
  bool failNewPage = false;
  int32_t abortAfterPage = 0;
  std::atomic<bool>* abort = nullptr;
};

TEST(PrintPagesTest, RangesComeInsideTheScoreAndNeverEmpty) {
  struct Case {
    PrintChoice chosen;
    int32_t pageCount;
    int32_t from, to;
  };
  const Case cases[] = {
      {{true, true, 1, 9}, 5, 1, 5},  // above the page count: the last page
      {{true, true, 4, 2}, 5, 4, 4},  // "bis" below "Seite": raised to it
      {{true, true, 7, 9}, 5, 5, 5},
      {{true, true, 1, 1}, 0, 1, 1},  // no pages yet: the one empty sheet, never page 0
      {{true, true, 0, -3}, 3, 1, 1},
  };
  for (const Case& c : cases) {
    const PrintChoice got = ClampPrintChoice(c.chosen, c.pageCount);
    EXPECT_EQ(got.from, c.from) << c.chosen.from << ".." << c.chosen.to << " of " << c.pageCount;
    EXPECT_EQ(got.to, c.to) << c.chosen.from << ".." << c.chosen.to << " of " << c.pageCount;
  }
  EXPECT_EQ(LastPrintablePage(0), 1);
  EXPECT_EQ(LastPrintablePage(12), 12);
}

TEST(PrintPagesTest, LeftAndRightPagesWithOneSheetPerPrintedPage) {
  struct Case {
    const char* what;
    PrintChoice choice;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"only right pages 1..3",
       {false, true, 1, 3},
       {"status:Drucke Seite 1/3...", "page 1", "status:Drucke Seite 3/3...", "new", "page 3"}},
      // The last page is a right page that is not printed: no sheet is left blank after page 2.
      {"only left pages 1..3", {true, false, 1, 3}, {"status:Drucke Seite 2/3...", "page 2"}},
      {"only left pages 2..4",
       {true, false, 2, 4},
       {"status:Drucke Seite 2/4...", "page 2", "status:Drucke Seite 4/4...", "new", "page 4"}},
      {"both, 2..3",
       {true, true, 2, 3},
       {"status:Drucke Seite 2/3...", "page 2", "status:Drucke Seite 3/3...", "new", "page 3"}},
      {"neither", {false, false, 1, 5}, {}},
  };
  for (const Case& c : cases) {
    RecordingPrinter printer;
    std::atomic<bool> abort{false};
    EXPECT_EQ(PrintPages(c.choice, abort, printer), PrintOutcome::Printed) << c.what;
    EXPECT_EQ(printer.calls, c.calls) << c.what;
  }
}

TEST(PrintPagesTest, AbortIsNoticedBeforeTheNextPage) {
  std::atomic<bool> abort{false};
  RecordingPrinter printer;
  printer.abort = &abort;
  printer.abortAfterPage = 2;  // cancelled while page 2 of 5 is drawn
  EXPECT_EQ(PrintPages({true, true, 1, 5}, abort, printer), PrintOutcome::Aborted);
  EXPECT_EQ(printer.calls,
            (std::vector<std::string>{"status:Drucke Seite 1/5...", "page 1",
                                      "status:Drucke Seite 2/5...", "new", "page 2"}));

  // Cancelled before the job began: nothing is drawn at all.
  RecordingPrinter untouched;
  std::atomic<bool> early{true};
  EXPECT_EQ(PrintPages({true, true, 1, 5}, early, untouched), PrintOutcome::Aborted);
  EXPECT_TRUE(untouched.calls.empty());
}

TEST(PrintPagesTest, AFailingNewSheetEndsTheJob) {
  RecordingPrinter printer;
  printer.failNewPage = true;
  std::atomic<bool> abort{false};
  EXPECT_EQ(PrintPages({true, true, 1, 3}, abort, printer), PrintOutcome::Failed);
  EXPECT_EQ(printer.calls.back(), "new");
}

}  // namespace
}  // namespace quavel
