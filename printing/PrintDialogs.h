// The dialogs of printing: the printer choice (2011), the print options (2014), the printer
// setup `DlgPrSetup` (2022) and the print progress `DlgPrintProgress` (2023).
// GUI thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "layout/PrintPages.h"
#include "printing/PrinterQueues.h"

class QLabel;

namespace quavel {

inline constexpr int PrinterChoiceHelpPanel = 3420;
inline constexpr int PrinterSetupHelpPanel = 3425;
inline constexpr int PrintOptionsHelpPanel = 3430;

// "~Einrichten" of the printer lists: the job properties of queue `index`.
using EditQueueProperties = std::function<void(QWidget* parent, int index)>;

// The printer choice: true for "~Drucken" with `selected` set to the chosen queue.
bool DlgPrinterChoice(QWidget* parent, const std::vector<PrinterQueue>& queues, int& selected,
                      const EditQueueProperties& setUp, const std::function<void(int)>& showHelp);

// `DlgPrSetup`: "~OK" stores the chosen queue in `selected`.
void DlgPrSetup(QWidget* parent, const std::vector<PrinterQueue>& queues, int& selected,
                const EditQueueProperties& setUp, const std::function<void(int)>& showHelp);

// What the print options dialog shows and sets.
struct PrintOptionsValues {
  PrintChoice choice;
  int pageUsage = 2;  // 0 only left pages used, 1 only right pages, 2 both
};

// The print options for a score of `pageCount` pages; on OK `values` holds the choice with its
// range inside the score.
bool DlgPrintOptions(QWidget* parent, PrintOptionsValues& values, int pageCount,
                     const std::function<void(int)>& showHelp);

// `DlgPrintProgress`: the status text of the running job and its cancel button. Cancel sets
// the job's abort flag through `cancel` and closes the dialog at once; the job ending closes
// it with `JobEnded`.
class DlgPrintProgress final : public QDialog {
 public:
  DlgPrintProgress(QWidget* parent, std::function<void()> cancel);
  void SetStatus(const QString& text);
  void JobEnded() { done(1); }
  QString status() const;
  // Escape and the cancel button alike abort the job.
  void reject() override;

 private:
  QLabel* status_;
  std::function<void()> cancel_;
};

}  // namespace quavel
