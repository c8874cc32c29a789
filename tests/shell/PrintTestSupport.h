// Test support for printing: the print dialogs answered as a user would, and printed PDF
// pages counted and rendered with poppler's tools (pdfinfo, pdftoppm) for a loose comparison.
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "tests/shell/ModalScript.h"

namespace quavel::test {

// Runs a program to its end; its standard output, or an empty string when it failed.
inline QString RunTool(const QString& program, const QStringList& args, int* exitCode = nullptr) {
  QProcess process;
  process.start(program, args);
  const bool finished = process.waitForFinished(120000);
  if (!finished) {
    process.kill();
    process.waitForFinished();
  }
  if (exitCode) *exitCode = finished ? process.exitCode() : -1;
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The number of pages of a PDF file, 0 when it is no readable PDF.
inline int PdfPageCount(const std::string& path) {
  const QString info = RunTool(QStringLiteral("pdfinfo"), {QString::fromStdString(path)});
  for (const QString& line : info.split('\n')) {
    if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
  }
  return 0;
}

// Page `page` of a PDF as a grey image at 30 dots per inch.
inline QImage RenderPdfPage(const std::string& pdf, int page, const std::string& pngBase) {
  RunTool(QStringLiteral("pdftoppm"),
          {QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-r"),
           QStringLiteral("30"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
           QString::number(page), QStringLiteral("-singlefile"), QString::fromStdString(pdf),
           QString::fromStdString(pngBase)});
  return QImage(QString::fromStdString(pngBase) + QStringLiteral(".png"))
      .convertToFormat(QImage::Format_Grayscale8);
}

// The share of dark pixels: 0 for a blank sheet.
inline double InkShare(const QImage& image) {
  if (image.isNull()) return 0.0;
  long dark = 0;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* row = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) dark += row[x] < 128 ? 1 : 0;
  }
  return static_cast<double>(dark) / (image.width() * static_cast<double>(image.height()));
}

// The share of pixels that differ clearly between two pages of the same size, compared at
// half the rendered resolution: small for the same drawing written by two PDF writers at
// different printer resolutions, large for different pages.
inline double DifferingShare(const QImage& a, const QImage& b) {
  if (a.isNull() || b.isNull() || a.size() != b.size()) return 1.0;
  const QSize half = a.size() / 2;
  const QImage sa = a.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage sb = b.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  long differing = 0;
  for (int y = 0; y < sa.height(); ++y) {
    const uchar* ra = sa.constScanLine(y);
    const uchar* rb = sb.constScanLine(y);
    for (int x = 0; x < sa.width(); ++x) differing += std::abs(ra[x] - rb[x]) > 64 ? 1 : 0;
  }
  return static_cast<double>(differing) / (sa.width() * static_cast<double>(sa.height()));
}

template <typename T>
T* Control(QWidget* dialog, int id) {
  return dialog->findChild<T*>(QStringLiteral("id%1").arg(id));
}

// The printer choice: the queue listed as `description`, then "~Drucken".
inline void ChoosePrinter(ModalScript& script, const QString& description) {
  script.Then([description](QWidget* dialog) {
    auto* list = Control<QListWidget>(dialog, 3030);
    ASSERT_TRUE(list) << dialog->windowTitle().toStdString();
    const auto found = list->findItems(description, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << description.toStdString();
    list->setCurrentItem(found.front());
    Control<QPushButton>(dialog, 3028)->click();
  });
}

// The print options: which pages, then OK.
inline void ChoosePages(ModalScript& script, bool left, bool right, int from, int to) {
  script.Then([=](QWidget* dialog) {
    ASSERT_EQ(dialog->windowTitle(), QStringLiteral("Druck-Optionen"));
    Control<QCheckBox>(dialog, 3038)->setChecked(left);
    Control<QCheckBox>(dialog, 3039)->setChecked(right);
    Control<QSpinBox>(dialog, 3043)->setValue(from);
    Control<QSpinBox>(dialog, 3044)->setValue(to);
    Control<QPushButton>(dialog, 1)->click();
  });
}

}  // namespace quavel::test
