/*
 * Builds the printing dialogs in code and carries their values to and from the caller. The printer
 * choice, the setup and the options are modal: each lives on the stack, runs in exec() and hands
 * its result back through a reference parameter. The two printer dialogs share the queue list and
 * the way its selection is read back. The progress dialog is an object the caller keeps and
 * updates while a job runs, and it reports a cancel through a callback.
 */
#include "printing/PrintDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/OkCancelHelp.h"

namespace quavel {
namespace {

// Object names carry the control numbers, so control 3028 is found as "id3028".
QString Id(int id) {
  return QStringLiteral("id%1").arg(id);
}

// The box owns the button; the returned pointer is valid as long as the dialog that holds the box.
QPushButton* Button(QDialogButtonBox* box, int id, const QString& text,
                    QDialogButtonBox::ButtonRole role) {
  QPushButton* button = box->addButton(text, role);
  button->setObjectName(Id(id));
  return button;
}

// Help on button 998 and on F1 shows `panel`.
void ConnectHelp(QDialog& dialog, QPushButton* help, int panel,
                 const std::function<void(int)>& showHelp) {
  // The qualified name reaches the shared three-argument helper instead of this function.
  // `showHelp` is captured by reference, so it must outlive the dialog; that holds here because
  // the callers stay in exec() until the dialog is closed.
  quavel::ConnectHelp(dialog, *help, [&showHelp, panel] {
    if (showHelp) showHelp(panel);
  });
}

// List 3030 with the queues' descriptions, the selected queue selected.
QListWidget* QueueList(QDialog& dialog, const std::vector<PrinterQueue>& queues, int selected) {
  auto* list = new QListWidget(&dialog);
  list->setObjectName(Id(3030));
  // Items go in by queue order, so a row number is also the index into `queues`. TakeSelection
  // relies on this; sorting the list would break it.
  for (const PrinterQueue& queue : queues) list->addItem(queue.description);
  // An index outside the list, such as -1 for no printer or any index with an empty list, is
  // passed over here.
  if (selected >= 0 && selected < list->count()) list->setCurrentRow(selected);
  list->setMinimumWidth(260);
  return list;
}

// The list's selection, or `selected` unchanged when nothing is selected.
void TakeSelection(const QListWidget* list, int& selected) {
  // currentRow() is -1 without a current row, and that must not overwrite the caller's index.
  if (list->currentRow() >= 0) selected = list->currentRow();
}

}  // namespace

// Runs until the user prints or cancels. `selected` can have changed even when the result is
// false, because the setup button stores the row as well.
bool DlgPrinterChoice(QWidget* parent, const std::vector<PrinterQueue>& queues, int& selected,
                      const EditQueueProperties& setUp, const std::function<void(int)>& showHelp) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dialog2011"));
  dialog.setWindowTitle(QStringLiteral("Datei drucken"));
  auto* group = new QGroupBox(QStringLiteral("verfügbare Drucker"), &dialog);
  QListWidget* list = QueueList(dialog, queues, selected);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(list);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* print =
      Button(buttons, 3028, QStringLiteral("&Drucken"), QDialogButtonBox::AcceptRole);
  QPushButton* setup =
      Button(buttons, 3029, QStringLiteral("&Einrichten"), QDialogButtonBox::ActionRole);
  Button(buttons, 2, QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
  QPushButton* help = Button(buttons, 998, QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
  print->setDefault(true);
  // Capturing locals by reference works because exec() below keeps this frame alive while the
  // buttons can be clicked.
  QObject::connect(print, &QPushButton::clicked, &dialog, [&] {
    TakeSelection(list, selected);
    dialog.done(1);
  });
  QObject::connect(setup, &QPushButton::clicked, &dialog, [&] {
    // The row is stored first, so that the properties opened are those of the queue highlighted
    // now and not of the one selected at the start. The dialog stays open afterwards.
    TakeSelection(list, selected);
    if (setUp) setUp(&dialog, selected);
  });
  // Gives the same code 0 as Escape, so that only the print button makes the comparison with 1
  // below true.
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, [&] { dialog.done(0); });
  ConnectHelp(dialog, help, PrinterChoiceHelpPanel, showHelp);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(group);
  layout->addWidget(buttons);
  list->setFocus();
  return dialog.exec() == 1;
}

// Has no return value: the choice comes back in `selected` alone. Closing with Escape leaves the
// index as it is, unless the setup button has already stored a row.
void DlgPrSetup(QWidget* parent, const std::vector<PrinterQueue>& queues, int& selected,
                const EditQueueProperties& setUp, const std::function<void(int)>& showHelp) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dialog2022"));
  dialog.setWindowTitle(QStringLiteral("Drucker-Einstellungen"));
  auto* group = new QGroupBox(QStringLiteral("Verfügbare Drucker"), &dialog);
  QListWidget* list = QueueList(dialog, queues, selected);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(list);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* ok = Button(buttons, 1, QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  QPushButton* setup =
      Button(buttons, 3029, QStringLiteral("&Einrichten"), QDialogButtonBox::ActionRole);
  QPushButton* help = Button(buttons, 998, QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
    TakeSelection(list, selected);
    dialog.done(1);
  });
  QObject::connect(setup, &QPushButton::clicked, &dialog, [&] {
    TakeSelection(list, selected);
    if (setUp) setUp(&dialog, selected);
  });
  ConnectHelp(dialog, help, PrinterSetupHelpPanel, showHelp);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(group);
  layout->addWidget(buttons);
  list->setFocus();
  dialog.exec();
}

// Fills the controls from `values` and writes back only after OK, so a cancelled dialog leaves
// both the page choice and the page usage untouched.
bool DlgPrintOptions(QWidget* parent, PrintOptionsValues& values, int pageCount,
                     const std::function<void(int)>& showHelp) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dialog2014"));
  dialog.setWindowTitle(QStringLiteral("Druck-Optionen"));
  auto* left = new QCheckBox(QStringLiteral("&linke Seiten drucken"), &dialog);
  auto* right = new QCheckBox(QStringLiteral("&rechte Seiten drucken"), &dialog);
  left->setObjectName(Id(3038));
  right->setObjectName(Id(3039));
  left->setChecked(values.choice.leftPages);
  right->setChecked(values.choice.rightPages);

  auto* usage = new QGroupBox(&dialog);
  auto* usageLayout = new QVBoxLayout(usage);
  auto* usageGroup = new QButtonGroup(&dialog);
  const QString usageTexts[] = {QStringLiteral("nur linke Seiten benutzen"),
                                QStringLiteral("nur rechte Seiten benutzen"),
                                QStringLiteral("linke und rechte Seiten benutzen")};
  // The button id within the group equals the `pageUsage` value, while the object names run from
  // id3040 to id3042. The order of the texts must therefore match the meaning of 0, 1 and 2.
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(usageTexts[i], usage);
    radio->setObjectName(Id(3040 + i));
    usageGroup->addButton(radio, i);
    usageLayout->addWidget(radio);
  }
  // A usage above 2 is shown as 2, both kinds of pages. The value must not be negative, as no
  // button has such an id.
  const int usageNow = values.pageUsage <= 2 ? values.pageUsage : 2;
  usageGroup->button(usageNow)->setChecked(true);

  // The range offered is the whole score.
  const int last = LastPrintablePage(pageCount);
  auto* from = new QSpinBox(&dialog);
  auto* to = new QSpinBox(&dialog);
  from->setObjectName(Id(3043));
  to->setObjectName(Id(3044));
  // The range has to be set before the values: a spin box starts with a maximum of 99, so a last
  // page of 120 would be cut to 99.
  for (QSpinBox* spin : {from, to}) spin->setRange(1, last);
  // Each opening starts with the full range; the `from` and `to` of an earlier choice are not
  // shown again.
  from->setValue(1);
  to->setValue(last);
  auto* range = new QHBoxLayout;
  range->addWidget(new QLabel(QStringLiteral("Seite"), &dialog));
  range->addWidget(from);
  range->addWidget(new QLabel(QStringLiteral("bis"), &dialog));
  range->addWidget(to);
  range->addStretch();

  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* help = AddOkCancelHelp(*buttons, {.help = QStringLiteral("Hilfe")}).help;
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  ConnectHelp(dialog, help, PrintOptionsHelpPanel, showHelp);

  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(left);
  layout->addWidget(right);
  layout->addWidget(usage);
  layout->addLayout(range);
  layout->addWidget(buttons);
  // Cancel, Escape and closing the window all leave here, before `values` is written.
  if (dialog.exec() != QDialog::Accepted) return false;
  PrintChoice choice;
  choice.leftPages = left->isChecked();
  choice.rightPages = right->isChecked();
  choice.from = from->value();
  choice.to = to->value();
  // The two boxes do not limit each other, so `from` may be larger than `to` at this point; the
  // pair goes through ClampPrintChoice before it is stored.
  values.choice = ClampPrintChoice(choice, pageCount);
  // checkedId() is -1 when no button is checked, which counts as both kinds of pages.
  values.pageUsage = usageGroup->checkedId() < 0 ? 2 : usageGroup->checkedId();
  return true;
}

// The button is wired to reject(), which Escape calls too, so both ways of cancelling run the same
// code. The text set here stands until the first SetStatus.
DlgPrintProgress::DlgPrintProgress(QWidget* parent, std::function<void()> cancel)
    : QDialog(parent), cancel_(std::move(cancel)) {
  setObjectName(QStringLiteral("dialog2023"));
  setWindowTitle(QStringLiteral("Datei drucken"));
  status_ = new QLabel(QStringLiteral("drucke Seite 1/1..."), this);
  status_->setObjectName(Id(5));
  status_->setMinimumWidth(240);
  auto* cancelButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
  cancelButton->setObjectName(Id(2));
  connect(cancelButton, &QPushButton::clicked, this, &DlgPrintProgress::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status_);
  layout->addWidget(cancelButton, 0, Qt::AlignHCenter);
}

// Tells the job first and then closes. The code 1 is the same one JobEnded uses, so the dialog's
// result does not tell a cancel from a normal end; only the callback does.
void DlgPrintProgress::reject() {
  if (cancel_) cancel_();
  done(1);
}

void DlgPrintProgress::SetStatus(const QString& text) {
  status_->setText(text);
}

QString DlgPrintProgress::status() const {
  return status_->text();
}

}  // namespace quavel
