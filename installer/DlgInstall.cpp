/*
 * Runs the work function on a std::thread and shows its progress in two text lines and two bars.
 * The constructor only queues StartWorker; the worker's reports and its closing call to Finish
 * come back through the same event queue. Cancelling sets cancel_ and then joins, which blocks the
 * GUI thread until the work returns. The join also orders the worker's write of success_ before
 * Finish reads it.
 */
#include "installer/DlgInstall.h"

#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QVBoxLayout>

#include "installer/DialogParts.h"

namespace quavel {

// Passes the worker's reports to the dialog's widgets as queued calls on the GUI thread. Calls
// still queued when the dialog is gone are dropped with it.
class DlgInstall::QueuedProgress final : public InstProgress {
 public:
  explicit QueuedProgress(DlgInstall* dialog) : dialog_(dialog) {}

  void SetAction(const std::string& text) override {
    // The text is converted and captured by value, because the caller's string may be gone when
    // the queued call runs.
    Post([label = dialog_->action_, t = QString::fromStdString(text)] { label->setText(t); });
  }
  void SetFile(const std::string& text) override {
    Post([label = dialog_->file_, t = QString::fromStdString(text)] { label->setText(t); });
  }
  void SetFileBar(int value) override {
    Post([bar = dialog_->fileBar_, value] { bar->setValue(value); });
  }
  void SetTotalBar(int value) override {
    Post([bar = dialog_->totalBar_, value] { bar->setValue(value); });
  }

 private:
  template <typename F>
  void Post(F call) {
    QMetaObject::invokeMethod(dialog_, std::move(call), Qt::QueuedConnection);
  }
  DlgInstall* dialog_;
};

namespace {

QProgressBar* AddBarFrame(QVBoxLayout* layout, int frameId, const QString& title, int barId) {
  auto* frame = new QGroupBox(title);
  frame->setObjectName(ControlName(frameId));
  auto* bar = new QProgressBar;
  bar->setObjectName(ControlName(barId));
  bar->setRange(0, 100);
  bar->setValue(0);
  auto* inner = new QVBoxLayout(frame);
  inner->addWidget(bar);
  layout->addWidget(frame);
  return bar;
}

QLabel* AddLine(QVBoxLayout* layout, int id, const QString& text) {
  auto* label = new QLabel(text);
  label->setObjectName(ControlName(id));
  // A long path is cut at the right edge instead of widening the dialog.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addWidget(label);
  return label;
}

}  // namespace

DlgInstall::DlgInstall(QWidget* parent, InstallWork work)
    : QDialog(parent), work_(std::move(work)) {
  setObjectName("DlgInstall");
  setWindowTitle("Installations-Fortschritt");

  auto* layout = new QVBoxLayout(this);
  action_ = AddLine(layout, 300, "Sample");
  file_ = AddLine(layout, 102, "File");
  fileBar_ = AddBarFrame(layout, 103, "Prozent installiert", 106);
  totalBar_ = AddBarFrame(layout, 105, "Prozent insgesamt", 107);

  auto* buttons = new QHBoxLayout;
  cancelButton_ = AddButton(buttons, 2, "&Abbruch");
  AddButton(buttons, 998, "&H");  // shows nothing
  buttons->addStretch();
  layout->addLayout(buttons);
  setFixedWidth(480);

  connect(cancelButton_, &QPushButton::clicked, this, &DlgInstall::reject);
  // The worker starts once the dialog runs its loop.
  QMetaObject::invokeMethod(this, &DlgInstall::StartWorker, Qt::QueuedConnection);
}

DlgInstall::~DlgInstall() {
  // Destroying a joinable std::thread ends the program, so the flag is set to stop the work and
  // the thread is joined before the members go away.
  if (worker_.joinable()) {
    cancel_ = true;
    worker_.join();
  }
}

void DlgInstall::StartWorker() {
  // A cancel that arrives before this queued call leaves the work unstarted.
  if (worker_.joinable() || cancel_) return;
  worker_ = std::thread([this] {
    QueuedProgress progress(this);
    success_ = work_(progress, cancel_);
    // Queued, because Finish joins this very thread and a thread cannot join itself.
    QMetaObject::invokeMethod(this, &DlgInstall::Finish, Qt::QueuedConnection);
  });
}

void DlgInstall::reject() {
  cancel_ = true;
  cancelButton_->setEnabled(false);
  Finish();
}

void DlgInstall::Finish() {
  // Finish can run twice, from reject and from the worker's queued call; the second run finds
  // nothing to join and a hidden dialog, so done is not called again.
  if (worker_.joinable()) worker_.join();
  // The work's result decides, not the cancel flag: work that had already returned 1 still gives
  // Accepted.
  if (isVisible()) done(success_ == 1 ? Accepted : Rejected);
}

}  // namespace quavel
