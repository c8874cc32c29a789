#include "dialogs/PlayDialog.h"

#include <sys/stat.h>

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <utility>

#include "midi/MciSequencer.h"
#include "midi/PlaybackFile.h"
#include "model/JobWorker.h"
#include "widgets/MessageBoxes.h"

namespace quavel {
namespace {

enum : int {
  IdTitle = 3006,
  IdStop = 3032,
  IdPause = 3033,
  IdToStart = 3034,
  IdPlay = 3035,
  IdToEnd = 3036,
  IdVolume = 3037,
  IdBarField = 3063,
};

// The dialog's layout in dialog units (origin lower left, y up), as pixels.
constexpr int UnitX = 2, UnitY = 2;
constexpr int DialogWidth = 184, DialogHeight = 68;

void Place(QWidget* widget, int id, int x, int y, int cx, int cy) {
  widget->setObjectName(QStringLiteral("id%1").arg(id));
  widget->setGeometry(x * UnitX, (DialogHeight - y - cy) * UnitY, cx * UnitX, cy * UnitY);
}

// The one open play dialog: the sequencer alias exists only once.
QPointer<PlayDialog> openDialog;

}  // namespace

// Shows the sequencer's messages (SoundFont or audio device missing) over the dialog. The
// sequencer opens on the play worker, so the box is always shown by the GUI thread, and only
// while the dialog exists.
class PlayDialog::SequencerUi final : public SilentUi,
                                      public std::enable_shared_from_this<SequencerUi> {
 public:
  explicit SequencerUi(QWidget* dialog) : dialog_(dialog) {}
  void ShowMessage(const std::string& text) override {
    QMetaObject::invokeMethod(
        qApp,
        [self = shared_from_this(), text] {
          if (self->dialog_) quavel::ShowMessage(self->dialog_, text);
        },
        Qt::QueuedConnection);
  }

 private:
  QPointer<QWidget> dialog_;  // read on the GUI thread only
};

namespace {

// Collects the playback writer's messages on the worker for the GUI thread. The file was
// deleted just before, so the writer has nothing to ask; were it asked, No writes nothing.
class CollectingUi final : public SilentUi {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

bool Exists(const std::string& path) {
  struct stat info {};
  return !path.empty() && lstat(path.c_str(), &info) == 0;
}

}  // namespace

void PlaySong(const std::shared_ptr<Song>& song, EditorUi& ui, const SoundSettings& sound,
              QWidget* parent, std::function<void(int)> showHelp, JobWorker& worker) {
  if (PlayDialog* open = PlayDialog::Current()) {
    open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
    open->show();
    open->raise();
    open->activateWindow();
    return;
  }
  // A file that cannot be deleted needs the writer's question, which only the GUI thread may
  // ask: that rare case is written here.
  RemovePlaybackFile();
  const bool writtenHere = Exists(PlaybackFilePath());
  if (writtenHere && !WritePlaybackFile(*song, ui)) return;
  std::string name;
  {
    auto lock = song->Lock();
    name = song->name;
  }
  auto* dialog = new PlayDialog(std::move(name), std::move(showHelp), parent);
  // The dialog takes the keyboard at once, so Escape closes it and Space plays.
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  // A menu that closes after its command hands the focus back to the main window: the dialog
  // takes it again once that has happened.
  QTimer::singleShot(0, dialog, [dialog] {
    dialog->raise();
    dialog->activateWindow();
  });
  worker.Post(song, {},
              [writtenHere, sound, target = QPointer<PlayDialog>(dialog),
               seqUi = dialog->sequencerUi_](const std::shared_ptr<Song>& s, const std::string&) {
                CollectingUi writerUi;
                if (!writtenHere && !WritePlaybackFile(*s, writerUi)) {
                  QMetaObject::invokeMethod(
                      qApp,
                      [target, messages = std::move(writerUi.messages)] {
                        if (!target) return;
                        QWidget* owner = target->parentWidget();
                        delete target.data();
                        for (const std::string& text : messages) quavel::ShowMessage(owner, text);
                      },
                      Qt::QueuedConnection);
                  return;
                }
                BarTimeTable table = BuildBarTimeTable(*s);
                // The sequencer reports to `seqUi`, which lives as long as it does.
                std::shared_ptr<MciSequencer> sequencer(
                    new MciSequencer(sound, *seqUi, PlaybackDirectory()),
                    [seqUi](MciSequencer* gone) { delete gone; });
                // Without a SoundFont or audio device the sequencer says so once; the dialog
                // still counts.
                sequencer->mciSendString("OPEN TMP.MID ALIAS Tempa WAIT");
                sequencer->mciSendString("SET Tempa AUDIO ON");
                sequencer->mciSendString("SET Tempa AUDIO VOLUME 100");
                // A dialog closed meanwhile never gets it: the sequencer closes with the call.
                QMetaObject::invokeMethod(
                    qApp,
                    [target, sequencer, table = std::move(table)]() mutable {
                      if (target) target->DeviceReady(std::move(sequencer), std::move(table));
                    },
                    Qt::QueuedConnection);
              });
}

PlayDialog* PlayDialog::Current() {
  return openDialog.data();
}

PlayDialog::PlayDialog(std::string songName, std::function<void(int)> showHelp, QWidget* parent)
    : QDialog(parent),
      songName_(std::move(songName)),
      showHelp_(std::move(showHelp)),
      counter_(BarTimeTable{}),
      sequencerUi_(std::make_shared<SequencerUi>(this)) {
  openDialog = this;
  setObjectName(QStringLiteral("dialog2013"));
  setWindowTitle(QStringLiteral("Stück spielen"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(DialogWidth * UnitX, DialogHeight * UnitY);

  // The three rows, each in its frame.
  Place(new QGroupBox(this), 101, 3, 44, 178, 21);
  Place(new QGroupBox(this), 102, 3, 24, 178, 21);
  Place(new QGroupBox(this), 107, 3, 3, 178, 21);

  // The play worker opens the sequencer meanwhile.
  title_ = new QLabel(QStringLiteral("öffne Dateien..."), this);
  title_->setAlignment(Qt::AlignCenter);
  title_->setFont(QFont(QStringLiteral("Times New Roman"), 13, QFont::Bold));
  Place(title_, IdTitle, 9, 47, 166, 12);

  QFont buttonFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  buttonFont.setPixelSize(12);
  const struct {
    int id, x;
    const char* text;
  } buttons[] = {{IdStop, 7, "■"},
                 {IdPause, 28, "||"},
                 {IdToStart, 49, "<<"},
                 {IdPlay, 71, ">"},
                 {IdToEnd, 92, ">>"}};
  for (const auto& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.text), this);
    button->setFont(buttonFont);
    button->setAutoDefault(false);
    Place(button, b.id, b.x, 28, 19, 10);
    connect(button, &QPushButton::clicked, this, [this, id = b.id] { DlgPlay(id); });
    if (b.id == IdPlay) button->setFocus();
  }
  Place(new QLabel(QStringLiteral("Takt"), this), 103, 115, 28, 21, 8);
  barField_ = new QLineEdit(this);
  Place(barField_, IdBarField, 141, 28, 35, 9);

  volume_ = new QSlider(Qt::Horizontal, this);
  volume_->setRange(0, 49);
  volume_->setPageStep(1);
  Place(volume_, IdVolume, 72, 6, 64, 11);
  connect(volume_, &QSlider::valueChanged, this,
          [this](int position) { Send("SET Tempa AUDIO VOLUME " + std::to_string(2 * position)); });
  Place(new QLabel(QStringLiteral("Lautst.      0%"), this), 109, 12, 7, 58, 8);
  Place(new QLabel(QStringLiteral("100%"), this), 108, 139, 7, 22, 8);

  timer_.setInterval(100);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { TimerTick(); });
}

PlayDialog::~PlayDialog() {
  timer_.stop();
  if (!sequencer_) return;  // the worker's sequencer is dropped with its call
  Send("STOP Tempa WAIT");
  Send("CLOSE Tempa WAIT");
}

void PlayDialog::DeviceReady(std::shared_ptr<MciSequencer> sequencer, BarTimeTable table) {
  sequencer_ = std::move(sequencer);
  const bool counting = timer_.isActive();
  counter_ = BarCounter(std::move(table));
  title_->setText(QString::fromStdString(songName_));
  {
    // The arm starts at the right end; the volume stays at 100 until the user moves it.
    const QSignalBlocker quiet(volume_);
    volume_->setValue(49);
  }
  ShowBar(1);
  // A Play given while the device opened starts the count now, with the music.
  if (counting) counter_.Restart();
  for (const std::string& command : std::exchange(pending_, {})) Send(command);
}

void PlayDialog::DlgPlay(int command) {
  switch (command) {
    case IdPlay:
      Send("PLAY Tempa");
      // After a pause the music goes on where it stopped, and so does the count.
      if (atStart_) {
        counter_.Restart();
        ShowBar(counter_.shownBar());
      }
      atStart_ = false;
      timer_.start();
      break;
    case IdPause:
      Send("PAUSE Tempa");
      timer_.stop();
      break;
    case IdStop:
      Send("STOP Tempa WAIT");
      Send("SEEK Tempa TO START");
      timer_.stop();
      atStart_ = true;  // the bar field keeps its last value until the next Play
      break;
    case IdToStart:
      Send("SEEK Tempa TO START");
      counter_.Restart();
      ShowBar(counter_.shownBar());
      atStart_ = !timer_.isActive();
      break;
    case IdToEnd:
      Send("SEEK Tempa TO END");
      break;
    default:
      break;
  }
}

void PlayDialog::Send(const std::string& command) {
  if (sequencer_) {
    sequencer_->mciSendString(command);
  } else {
    pending_.push_back(command);
  }
}

void PlayDialog::TimerTick() {
  switch (counter_.OnTimer()) {
    case BarCounter::Tick::SameBar:
      break;
    case BarCounter::Tick::NextBar:
      ShowBar(counter_.shownBar());
      break;
    case BarCounter::Tick::End:
      // Stopped here rather than by a posted command, which could arrive after the next Play.
      DlgPlay(IdStop);
      break;
  }
}

void PlayDialog::ShowBar(int bar) {
  barField_->setText(QString::number(bar));
}

void PlayDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    if (showHelp_) showHelp_(PlayHelpPanel);
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace quavel
