/*
 * Lets the user set the choices for a MIDI import while a table lists the parts they would give.
 * The table starts with the list passed in; each later change of a choice sends a numbered request
 * to a background worker. Its answer is queued to the GUI thread, where an answer to an older
 * request is dropped. On OK the choices are read from the widgets, not from the survey, so a list
 * still on its way does not hold them back.
 */
#include "dialogs/MidiImportDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace quavel {
namespace {

// The rounding combo's entries, in the order shown.
constexpr std::array<std::pair<RhythmRounding, const char*>, 5> Roundings{{
    {RhythmRounding::Automatic, "Automatisch"},
    {RhythmRounding::Off, "Aus"},
    {RhythmRounding::Eighth, "Achtel"},
    {RhythmRounding::Sixteenth, "Sechzehntel"},
    {RhythmRounding::ThirtySecond, "Zweiunddreißigstel"},
}};

// The order must match the header labels set in DlgMidiImport. ColumnCount comes last so that it
// equals the number of columns.
enum Column { ColName, ColChannel, ColInstrument, ColNotes, ColTrack, ColClef, ColumnCount };

// Values other than 1 and 2 are shown as the plain treble clef.
QString ClefName(uint8_t clef) {
  switch (clef) {
    case 1:
      return QStringLiteral("Violinschlüssel 8");
    case 2:
      return QStringLiteral("Bassschlüssel");
    default:
      return QStringLiteral("Violinschlüssel");
  }
}

// The flags leave out selecting and editing, so a cell only shows its text. The table takes
// ownership of the item in setItem.
QTableWidgetItem* Cell(const QString& text,
                       Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled);
  item->setTextAlignment(align);
  return item;
}

// The list of parts, filled again whenever a survey for the newest choices arrives.
class PartTable final : public QObject {
 public:
  // The worker is created in the body, once the references and the initial values of latest_ and
  // busy_ are in place for Arrived.
  PartTable(QWidget& dialog, QTableWidget& table, QLabel& status, PartSurveyWorker::Survey survey)
      : dialog_(dialog), table_(table), status_(status) {
    worker_ = std::make_unique<PartSurveyWorker>(
        std::move(survey), [this](int request, ImportedPartList parts) {
          // On the worker's thread: the list goes to the GUI thread. The worker is joined before
          // this object goes, so `this` is still there to take the call.
          QMetaObject::invokeMethod(
              this, [this, request, parts = std::move(parts)] { Arrived(request, parts); },
              Qt::QueuedConnection);
        });
  }
  // A survey still running is waited for, with the wait pointer.
  ~PartTable() override {
    // busy_ changes on the GUI thread alone, and the wait below runs no event loop. Both tests
    // therefore see the same value, and the override pointer is set and restored as a pair.
    if (busy_) QApplication::setOverrideCursor(Qt::WaitCursor);
    // Ended here rather than with the other members, so the wait pointer stays up for the whole
    // wait. An answer already queued is discarded when the QObject is destroyed.
    worker_.reset();
    if (busy_) QApplication::restoreOverrideCursor();
  }
  PartTable(const PartTable&) = delete;
  PartTable& operator=(const PartTable&) = delete;

  // Fills the table from scratch: setRowCount drops surplus rows, and setItem replaces and deletes
  // the old cells of the rest. It leaves busy_ alone, so it also serves for the first list, which
  // no request produced.
  void Show(const ImportedPartList& parts) {
    table_.setRowCount(static_cast<int>(parts.size()));
    int row = 0;
    for (const ImportedPartInfo& part : parts) {
      // A negative track marks a part that is not imported; it gets a dash for the track and a
      // note in place of the clef.
      const bool left = part.track < 0;
      QString track = QString::number(part.track);
      if (left) {
        track = QStringLiteral("—");
      } else if (part.hidden) {
        track += QStringLiteral(" (verborgen)");
      }
      table_.setItem(row, ColName, Cell(QString::fromStdString(part.name)));
      // A channel of 0 or below is shown as several channels.
      table_.setItem(
          row, ColChannel,
          Cell(part.channel > 0 ? QString::number(part.channel) : QStringLiteral("mehrere"),
               Qt::AlignCenter));
      table_.setItem(row, ColInstrument, Cell(QString::fromStdString(part.instrument)));
      table_.setItem(row, ColNotes,
                     Cell(QString::number(part.notes), Qt::AlignRight | Qt::AlignVCenter));
      table_.setItem(row, ColTrack, Cell(track, Qt::AlignCenter));
      table_.setItem(row, ColClef,
                     Cell(left ? QStringLiteral("nicht importiert") : ClefName(part.clef)));
      ++row;
    }
    // Has to follow the filling, as the widths are measured from the cells.
    FitColumns();
    status_.setText(parts.empty()       ? QStringLiteral("Die Datei enthält keine Noten.")
                    : parts.size() == 1 ? QStringLiteral("1 Stimme")
                                        : QStringLiteral("%1 Stimmen").arg(parts.size()));
  }

  // The answer is queued, so Arrived cannot run before latest_ holds the new number, even if the
  // worker finishes at once. Calling this again while a survey is pending just moves latest_ on.
  void Refresh(const MidiImportOptions& options) {
    busy_ = true;
    latest_ = worker_->Request(options);
    status_.setText(QStringLiteral("Die Datei wird gelesen …"));
    dialog_.setCursor(Qt::BusyCursor);
  }

 private:
  // Every column as wide as its texts (a long name is cut short with "…"), the table as wide as
  // its columns: the list never needs to be scrolled sideways. It only grows, so the dialog
  // does not jump about while the choices change.
  void FitColumns() {
    // Measures afresh on each call; otherwise the padding added below would pile up with every new
    // list.
    table_.resizeColumnsToContents();
    // Room from the start for the widest texts a changed choice may bring.
    const QFontMetrics metrics = table_.fontMetrics();
    // A column may appear more than once; the loop below takes the widest of its texts and its
    // measured cells.
    const std::pair<Column, QString> widest[] = {
        {ColChannel, QStringLiteral("mehrere")},
        {ColTrack, QStringLiteral("15 (verborgen)")},
        {ColClef, QStringLiteral("nicht importiert")},
        {ColClef, QStringLiteral("Violinschlüssel 8")},
    };
    const int padding = metrics.averageCharWidth() * 2;
    for (int c = 0; c < ColumnCount; ++c) {
      int wanted = table_.columnWidth(c);
      for (const auto& [column, text] : widest) {
        if (column == c) wanted = std::max(wanted, metrics.horizontalAdvance(text));
      }
      table_.setColumnWidth(c, wanted + padding);
    }
    const int nameLimit = table_.fontMetrics().averageCharWidth() * 32;
    // The cap comes after the padding, so the name column ends at 32 average characters at most,
    // padding included.
    if (table_.columnWidth(ColName) > nameLimit) table_.setColumnWidth(ColName, nameLimit);
    // Room for the vertical scroll bar is counted even while it is hidden, so its appearing does
    // not cover part of the last column.
    int width = 2 * table_.frameWidth() + table_.verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < ColumnCount; ++c) width += table_.columnWidth(c);
    table_.setMinimumWidth(std::max(table_.minimumWidth(), width));
  }

  // With latest_ at 5, the answer to request 4 is dropped, and the busy pointer and status text
  // stay until answer 5 comes.
  void Arrived(int request, const ImportedPartList& parts) {
    if (request != latest_) return;  // the choices have changed again since
    Show(parts);
    busy_ = false;
    dialog_.unsetCursor();
  }

  QWidget& dialog_;
  QTableWidget& table_;
  QLabel& status_;
  int latest_ = 0;
  bool busy_ = false;  // the newest survey has not come yet
  std::unique_ptr<PartSurveyWorker> worker_;
};

// The box is ticked before anyone connects to it, so its starting state causes no survey.
QCheckBox* NewCheck(QWidget* parent, int id, const QString& text, bool checked) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QStringLiteral("id%1").arg(id));
  box->setChecked(checked);
  return box;
}

}  // namespace

// Runs the dialog and returns the choices, or nothing on Cancel. The survey function is handed on
// to the worker inside PartTable.
std::optional<MidiImportOptions> DlgMidiImport(QWidget* parent, const MidiImportOptions& choices,
                                               const ImportedPartList& parts,
                                               PartSurveyWorker::Survey survey,
                                               const HelpHandler& showHelp) {
  SongDialog dialog(parent, 2030, QStringLiteral("MIDI-Import"), MidiImportHelpPanel, showHelp);
  auto* layout = new QVBoxLayout(&dialog);

  auto* partsFrame = new QGroupBox(QStringLiteral("Stimmen in der &Datei"), &dialog);
  auto* partsLayout = new QVBoxLayout(partsFrame);
  auto* table = new QTableWidget(0, ColumnCount, partsFrame);
  table->setObjectName(QStringLiteral("id%1").arg(IdImportParts));
  table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Kanal"),
                                    QStringLiteral("Instrument"), QStringLiteral("Noten"),
                                    QStringLiteral("Spur"), QStringLiteral("Schlüssel")});
  table->verticalHeader()->hide();
  table->horizontalHeader()->setStretchLastSection(true);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setAlternatingRowColors(true);
  table->setWordWrap(false);
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  // With no horizontal bar, columns beyond the edge could not be reached; the minimum width set by
  // FitColumns keeps them in view.
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setMinimumHeight(table->fontMetrics().height() * 12);
  partsLayout->addWidget(table);
  auto* status = new QLabel(partsFrame);
  status->setObjectName(QStringLiteral("id%1").arg(IdImportPartsStatus));
  partsLayout->addWidget(status);
  layout->addWidget(partsFrame, 1);

  auto* choicesFrame = new QGroupBox(QStringLiteral("Einstellungen"), &dialog);
  auto* choicesLayout = new QFormLayout(choicesFrame);
  choicesLayout->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  auto* rounding = new QComboBox(choicesFrame);
  rounding->setObjectName(QStringLiteral("id%1").arg(IdImportRounding));
  for (const auto& [value, name] : Roundings) {
    rounding->addItem(QString::fromUtf8(name));
    // The entry just added is the last one, hence count() - 1. If no entry matches, the first
    // stays selected.
    if (value == choices.rounding) rounding->setCurrentIndex(rounding->count() - 1);
  }
  auto* roundingLabel = new QLabel(QStringLiteral("Rhythmus &runden:"), choicesFrame);
  roundingLabel->setBuddy(rounding);
  choicesLayout->addRow(roundingLabel, rounding);
  QCheckBox* triplets = NewCheck(choicesFrame, IdImportTriplets,
                                 QStringLiteral("&Triolen erkennen"), choices.triplets);
  QCheckBox* channels =
      NewCheck(choicesFrame, IdImportChannels,
               QStringLiteral("&Kanäle auf eigene Spuren verteilen"), choices.channels);
  QCheckBox* twoHands =
      NewCheck(choicesFrame, IdImportTwoHands,
               QStringLiteral("&Zwei Hände auf zwei Systeme verteilen"), choices.twoHands);
  QCheckBox* drums =
      NewCheck(choicesFrame, IdImportDrums,
               QStringLiteral("&Schlagzeug auf Spur 9 (im Notenbild verborgen)"), choices.drums);
  QCheckBox* findKey = NewCheck(choicesFrame, IdImportFindKey,
                                QStringLiteral("Tonart aus den &Noten bestimmen"), choices.findKey);
  for (QCheckBox* box : {triplets, channels, twoHands, drums, findKey}) choicesLayout->addRow(box);
  layout->addWidget(choicesFrame);

  // Copies the widget pointers, so it can be called again after exec as long as the dialog exists.
  // An index of -1, meaning no selection, is read as the first rounding.
  auto chosen = [=] {
    MidiImportOptions options;
    options.rounding = Roundings[static_cast<size_t>(std::max(0, rounding->currentIndex()))].first;
    options.triplets = triplets->isChecked();
    options.channels = channels->isChecked();
    options.twoHands = twoHands->isChecked();
    options.drums = drums->isChecked();
    options.findKey = findKey->isChecked();
    return options;
  };
  // Triplets are looked for only while the rhythm is rounded.
  auto enableTriplets = [=] { triplets->setEnabled(chosen().rounding != RhythmRounding::Off); };
  // Sets the starting state, since no signal is connected yet. Disabling keeps the tick, so
  // triplets can still be true in the result while rounding is off.
  enableTriplets();

  // Declared after the dialog and so destroyed before it: the destructor can wait for the worker
  // while the table, label and dialog it refers to still exist.
  PartTable list(dialog, *table, *status, std::move(survey));
  list.Show(parts);
  auto refresh = [&list, chosen, enableTriplets] {
    enableTriplets();
    list.Refresh(chosen());
  };
  // Connected after the starting values are set, so building the dialog does not request a survey.
  QObject::connect(rounding, &QComboBox::currentIndexChanged, &dialog, refresh);
  for (QCheckBox* box : {triplets, channels, twoHands, drums, findKey})
    QObject::connect(box, &QCheckBox::toggled, &dialog, refresh);

  // There is nothing to refuse, so OK closes at once, even while a survey is running; leaving the
  // function then waits for the worker.
  dialog.AddButtons([] { return true; }, QStringLiteral("Importieren"));
  rounding->setFocus();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return chosen();
}

}  // namespace quavel
