#include "shell/SongWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <string>

#include "shell/MessageBoxes.h"
#include "surface/PainterSurface.h"

namespace quavel {
namespace {

// A plain list of the tracks with their names and bar counts; the editor views replace it.
class TrackListClient final : public QWidget {
 public:
  explicit TrackListClient(const Song& song) : song_(song) {
    setObjectName(QStringLiteral("songClient"));
    setAutoFillBackground(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    PainterSurface surface(painter, height());
    surface.GpiCreateLogFont(1, {"Helvetica", 0});
    surface.GpiSetCharSet(1);
    surface.GpiSetCharMode(CmMode2);
    surface.GpiSetCharBox(MakeFixed(12), MakeFixed(12));
    if (song_.loading) {
      surface.GpiCharStringAt({8, height() - 20}, "Wird geladen …");
    } else {
      DrawTracks(surface);
    }
    surface.GpiSetCharSet(0);
    surface.GpiDeleteSetId(1);
  }

 private:
  void DrawTracks(DrawingSurface& surface) {
    auto lock = song_.Lock();
    for (int t = 0; t < TrackCount; ++t) {
      const Track& track = song_.tracks[t];
      const std::string line = "Spur " + std::to_string(t) + ": " + track.name.ToUtf8() + " (" +
                               std::to_string(track.barCount()) + " Takte)";
      surface.GpiCharStringAt({8, height() - 20 - 18 * t}, line);
    }
  }

  const Song& song_;
};

}  // namespace

class SongWindow::Ui final : public EditorUi {
 public:
  explicit Ui(SongWindow& window) : window_(window) {}
  void ShowMessage(const std::string& text) override { quavel::ShowMessage(&window_, text); }
  bool AskYesNo(const std::string& title, const std::string& text) override {
    return quavel::AskYesNo(&window_, title, text);
  }
  void Beep(int, int) override { QApplication::beep(); }
  // The title follows the song and repaints the client with it.
  void RedrawWindow() override { window_.UpdateTitle(); }
  void RedrawTrackRow(int) override { window_.UpdateTitle(); }
  void RedrawCells(int, int, int) override { window_.UpdateTitle(); }
  void RefreshStatus() override {
    window_.UpdateTitle();
    if (window_.hooks_.statusChanged) window_.hooks_.statusChanged();
  }

 private:
  SongWindow& window_;
};

SongWindow::SongWindow(std::shared_ptr<Song> song, SongWindowHooks hooks, QWidget* parent)
    : QMdiSubWindow(parent),
      song_(std::move(song)),
      hooks_(std::move(hooks)),
      ui_(std::make_unique<Ui>(*this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(QIcon(QStringLiteral(":/pictures/song.svg")));
  setObjectName(QStringLiteral("song%1").arg(song_->number));
  // The window list shows the name the song had when its window opened.
  setProperty("listName", QString::fromStdString(song_->name));
  setWidget(new TrackListClient(*song_));
  // The window menu's keys would compete with the main window's accelerators (Ctrl+F4 closes
  // the song there, asking first); its close item names that key.
  if (QMenu* menu = systemMenu()) {
    for (QAction* action : menu->actions()) {
      action->setShortcuts({});
      if (action->objectName() == QLatin1String("qt_mdi_close") ||
          action->text().contains(QStringLiteral("Schlie")) ||
          action->text().contains(QStringLiteral("Close"))) {
        action->setText(QStringLiteral("Schließen\tStrg+F4"));
      }
    }
  }
  resize(520, 380);
  UpdateTitle();
  connect(this, &QMdiSubWindow::windowStateChanged, this,
          [this](Qt::WindowStates, Qt::WindowStates now) {
            {
              auto lock = song_->Lock();
              song_->minimized = (now & Qt::WindowMinimized) ? 1 : 0;
            }
            if ((now & Qt::WindowActive) && hooks_.activated) hooks_.activated(*this);
          });
}

SongWindow::~SongWindow() = default;

EditorUi& SongWindow::ui() {
  return *ui_;
}

void SongWindow::UpdateTitle() {
  // A loading song is locked by its loader; its title follows when the load has ended.
  if (song_->loading) return;
  std::string name;
  bool modified;
  {
    auto lock = song_->Lock();
    name = song_->name;
    modified = song_->modified != 0;
  }
  setWindowTitle(QString::fromStdString(name) + (modified ? QStringLiteral(" *") : QString()));
  if (QWidget* client = widget()) client->update();
}

void SongWindow::CloseWithoutAsking() {
  closing_ = true;
  close();
}

// The client's mouse button releases go to the shell (the bar's buttons, the bubble); the
// window's own handling of them goes on.
bool SongWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget() && event->type() == QEvent::MouseButtonRelease && hooks_.mouseReleased)
    hooks_.mouseReleased(static_cast<QMouseEvent*>(event)->button());
  return QMdiSubWindow::eventFilter(watched, event);
}

void SongWindow::closeEvent(QCloseEvent* event) {
  if (!closing_ && hooks_.mayClose && !hooks_.mayClose(*this)) {
    event->ignore();
    return;
  }
  closing_ = true;
  QMdiSubWindow::closeEvent(event);
}

}  // namespace quavel
