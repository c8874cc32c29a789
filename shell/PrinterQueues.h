// The printers the print dialogs list: every CUPS queue by its description, then the
// always present "PDF-Datei", which prints into a PDF file the user names.
// GUI thread (CUPS is asked once, when the list is read).
#pragma once

#include <QList>
#include <QPrinterInfo>
#include <QString>
#include <vector>

namespace quavel {

inline constexpr const char* PdfFileQueueText = "PDF-Datei";

struct PrinterQueue {
  QString name;         // the CUPS queue name; empty for "PDF-Datei"
  QString description;  // what the lists show
  bool pdfFile = false;
};

// The given queues in order, then "PDF-Datei". A queue without a description is listed by name.
std::vector<PrinterQueue> PrinterQueuesOf(const QList<QPrinterInfo>& printers);
// The same from the queues CUPS reports now.
std::vector<PrinterQueue> ReadPrinterQueues();

}  // namespace quavel
