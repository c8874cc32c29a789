// `PrintSong`, the print worker's job: lays out its own copy of the song and draws the chosen
// pages through the drawing surface onto a CUPS queue or into a PDF file. A CUPS job is drawn
// into a spool file first and handed to the queue only when every page is drawn, so a
// cancelled job prints nothing; every failure comes back as a German text naming the printer.
//
// Threads: `PrintSong` runs on the print worker. The job owns its song copy and reads nothing
// the GUI thread changes; the abort flag is the only thing both threads touch.
#pragma once

#include <QPageLayout>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "layout/PrintPages.h"
#include "model/Song.h"
#include "printing/PrinterQueues.h"

namespace quavel {

// The job properties of one queue as its setup dialog left them; copied into every job.
struct PrintJobProperties {
  bool edited = false;  // false: the queue's own defaults
  QPageLayout pageLayout;
  int copies = 1;
  bool collate = true;
  QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
  QPrinter::ColorMode colorMode = QPrinter::Color;
  QStringList cupsOptions;  // name, value, name, value, ... as Qt's CUPS dialogs store them
};

// The job properties a printer holds (after a setup dialog), and the other way round.
PrintJobProperties PropertiesOf(QPrinter& printer);
void ApplyProperties(const PrintJobProperties& properties, QPrinter& printer);

// The song as a print job gets it: a copy of everything the pages show, made under the song's
// lock, so the job never reads the song the window edits. The print command has it made on a
// thread of its own (see PrintSpooler).
std::shared_ptr<Song> CopySongForPrinting(const Song& song);

struct PrintJob {
  std::shared_ptr<Song> song;  // the job's own copy
  PrinterQueue queue;
  PrintJobProperties properties;
  QString pdfPath;  // "PDF-Datei": the file to write
  PrintChoice choice;
};

struct PrintResult {
  PrintOutcome outcome = PrintOutcome::Printed;
  std::string error;  // German, when Failed
};

// Status texts go to `status` (called on the worker thread).
PrintResult PrintSong(const PrintJob& job, const std::atomic<bool>& abort,
                      const std::function<void(const std::string&)>& status);

}  // namespace quavel
