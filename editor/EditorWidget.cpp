/*
 * Runs the window of one song: it turns Qt events into the editor's keys, points and notches, and
 * the editor's requests into repaints, caret changes and calls to the host. Input goes through
 * EditWndProc to the handlers, which change the song and call back here to invalidate or update
 * the status; the paint then draws the view of the current mode. Qt counts y downwards and the
 * editor upwards, so coordinates are flipped on the way in and out. While the song is loading,
 * input is dropped and the paint shows plain grey. Work that must not run inside the current event
 * is queued.
 */
#include "editor/EditorWidget.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QUrl>
#include <QWheelEvent>

#include "drawing/ScorePage.h"
#include "editor/BarView.h"
#include "editor/EditModes.h"
#include "editor/EditorGeometry.h"
#include "editor/EditorInput.h"
#include "editor/ScoreInput.h"
#include "editor/SongFileDrop.h"
#include "editor/TextPointer.h"
#include "editor/TrackView.h"
#include "model/Commands.h"
#include "screen/PainterSurface.h"

namespace quavel {
namespace {

// Button 1 held: mouse moves are drags. One flag for all song windows, as a press in one
// window and the release in another still end the drag.
bool button1Down = false;

int VirtualKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Backspace:
      return VkBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VkEnter;
    case Qt::Key_Escape:
      return VkEsc;
    case Qt::Key_PageUp:
      return VkPageUp;
    case Qt::Key_PageDown:
      return VkPageDown;
    case Qt::Key_End:
      return VkEnd;
    case Qt::Key_Home:
      return VkHome;
    case Qt::Key_Left:
      return VkLeft;
    case Qt::Key_Up:
      return VkUp;
    case Qt::Key_Right:
      return VkRight;
    case Qt::Key_Down:
      return VkDown;
    case Qt::Key_Insert:
      return VkInsert;
    case Qt::Key_Delete:
      return VkDelete;
    default:
      return VkNone;
  }
}

KeyInput KeyInputOf(const QKeyEvent& event) {
  KeyInput key;
  const Qt::KeyboardModifiers mods = event.modifiers();
  if (mods & Qt::ShiftModifier) key.flags |= KcShift;
  if (mods & Qt::ControlModifier) key.flags |= KcCtrl;
  if (mods & Qt::AltModifier) key.flags |= KcAlt;
  key.virtualKey = VirtualKeyOf(event.key());
  // A key with a virtual key carries no character, so Enter or Backspace does not also arrive as
  // text. Control codes and 127 are dropped, and only the first code point of the text is taken.
  if (key.virtualKey == VkNone) {
    const QList<uint> text = event.text().toUcs4();
    if (!text.isEmpty() && text.front() >= 32 && text.front() != 127)
      key.character = static_cast<char32_t>(text.front());
  }
  return key;
}

// The song file among dropped data: the first item, when it is a local file the window takes.
QString DroppedSongFile(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().isEmpty()) return {};
  const QUrl url = data->urls().front();
  if (!url.isLocalFile()) return {};
  const QString path = url.toLocalFile();
  // Only the file name is judged, not the folder; an empty result means the drop is refused.
  return IsDroppableSongFile(QFileInfo(path).fileName().toStdString()) ? path : QString();
}

}  // namespace

EditorWidget::EditorWidget(std::shared_ptr<Song> song, EditorHost& host, QWidget* parent)
    : QWidget(parent), song_(std::move(song)), host_(host) {
  setObjectName(QStringLiteral("songClient"));
  setFocusPolicy(Qt::StrongFocus);
  // Moves must arrive without a button held too, because PointerAt chooses the pointer's shape on
  // each of them.
  setMouseTracking(true);
  setAcceptDrops(true);
  // Qt does not clear the background first. That lets PaintEditor return without drawing and leave
  // the old picture standing, but a paint that does draw must cover its whole rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  textPointer_ = MakeTextPointer();
  // The flash time is a full on-and-off cycle, so each phase gets half. Zero or less means no
  // blinking in the system's settings; here the caret then changes every 500 ms.
  const int flash = QApplication::cursorFlashTime();
  caretBlink_.setInterval(flash > 0 ? flash / 2 : 500);
  connect(&caretBlink_, &QTimer::timeout, this, [this] {
    caretOn_ = !caretOn_;
    update(caretRect_);
  });
}

EditorWidget::~EditorWidget() = default;

// `top` lies just outside the rectangle, so it becomes Qt's first row without a correction: in a
// window 600 high, 100 to 120 gives y 480 and height 20.
QRect EditorWidget::ToQt(const GpiRect& r) const {
  return QRect(r.left, height() - r.top, r.right - r.left, r.top - r.bottom);
}

bool EditorWidget::event(QEvent* event) {
  return EditWndProc(event) || QWidget::event(event);
}

// Returns true when the event is finished here and false when QWidget must still handle it, as for
// resize and focus changes.
bool EditorWidget::EditWndProc(QEvent* event) {
  Song& song = *song_;
  switch (event->type()) {
    case QEvent::Paint:
      PaintEditor(static_cast<QPaintEvent*>(event)->rect());
      return true;
    case QEvent::Resize:
      UpdateCursor();
      return false;
    case QEvent::FocusIn:
      UpdateCursor();
      host_.StatusChanged(song);
      return false;
    case QEvent::FocusOut:
      DestroyCaret();
      return false;
    case QEvent::KeyPress:
      if (song.loading) return true;
      KeyPressed(static_cast<QKeyEvent*>(event));
      return true;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint pos = mouse->position().toPoint();
      setFocus(Qt::MouseFocusReason);
      if (song.loading) return true;
      if (mouse->button() == Qt::LeftButton) {
        button1Down = true;
        // Read before the handler runs, since AfterInput reports only a change of this flag.
        const bool wasModified = song.modified;
        // The −1 maps pixel rows to pixel rows: the window's top row becomes height − 1 and its
        // bottom row 0.
        HandleButton1(song, *this, pos.x(), height() - 1 - pos.y(), ButtonPress);
        AfterInput(wasModified);
        PointerAt(pos);
      } else if (mouse->button() == Qt::RightButton) {
        ShowPopupMenu(pos);
      }
      return true;
    }
    case QEvent::MouseMove: {
      const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
      if (song.loading) return true;
      if (button1Down) HandleButton1(song, *this, pos.x(), height() - 1 - pos.y(), ButtonDrag);
      PointerAt(pos);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      host_.MouseReleased(mouse->button());
      // Cleared even while a song is loading; otherwise the next move after the load would count
      // as a drag.
      if (mouse->button() == Qt::LeftButton) button1Down = false;
      if (mouse->button() == Qt::RightButton && !song.loading) {
        const QPoint pos = mouse->position().toPoint();
        // Ends the text drag that the right button's press may have begun in ShowPopupMenu.
        EndTextDrag(song, *this, pos.x(), height() - 1 - pos.y());
      }
      return true;
    }
    // Qt sends press, release, then this event, so the first click has already placed the cursor.
    // The flag for button 1 is not set again, so moving after the second press does not extend the
    // selection.
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (song.loading || mouse->button() != Qt::LeftButton) return true;
      const QPoint pos = mouse->position().toPoint();
      const bool wasModified = song.modified;
      HandleDoubleClick(song, *this, pos.x(), height() - 1 - pos.y());
      AfterInput(wasModified);
      return true;
    }
    case QEvent::Wheel:
      if (!song.loading) WheelTurned(static_cast<QWheelEvent*>(event));
      return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // Both drag events derive from QDropEvent, which makes the shared cast valid.
      auto* drag = static_cast<QDropEvent*>(event);
      if (DroppedSongFile(drag->mimeData()).isEmpty()) {
        drag->ignore();
      } else {
        drag->acceptProposedAction();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString path = DroppedSongFile(drop->mimeData());
      if (path.isEmpty()) return true;
      drop->acceptProposedAction();
      // After the drop has ended: opening shows a window and perhaps a message.
      const std::string file = path.toStdString();
      // The path is captured by value because the mime data belongs to the event. With `this` as
      // context, Qt drops the call if the window is destroyed first.
      QMetaObject::invokeMethod(
          this, [this, file] { host_.OpenDroppedFile(file); }, Qt::QueuedConnection);
      return true;
    }
    default:
      return false;
  }
}

// Draws the part of the view in `rect`, then the caret over it. The early returns for a loading,
// busy or barless song come before anything reads the view's contents in full, so their order
// matters.
void EditorWidget::PaintEditor(const QRect& rect) {
  // What is painted now need not be painted again by RepaintNow.
  pending_ -= rect;
  const Song& song = *song_;
  QPainter painter(this);
  PainterSurface painterSurface(painter, height());
  DrawingSurface& surface = painterSurface;
  const GpiRect update = painterSurface.RectFromQt(rect);
  auto paleGrey = [&](const GpiRect& r) {
    surface.GpiSetColor(ClrPaleGray);
    surface.GpiMove({r.left, r.bottom});
    // The box includes its far corner, while the rectangle's right and top lie just outside.
    surface.GpiBox(DroFill, {r.right - 1, r.top - 1});
  };
  // A song being loaded is held by its loader: grey until the load has ended.
  if (song.loading) {
    paleGrey(update);
    return;
  }
  // While a worker holds the song (a layout run, a save), the window keeps what it shows and
  // paints again a moment later instead of standing still.
  auto lock = song.TryLock();
  if (!lock.owns_lock()) {
    QTimer::singleShot(15, this, [this, rect] { QWidget::update(rect); });
    return;
  }
  // The cursor's bar went by a change that did not come through this window: the track view
  // comes back by a command of its own, right after this paint, and paints the whole window.
  if (song.editMode == BarMode && !CursorBarOf(song)) {
    painter.end();
    QMetaObject::invokeMethod(
        this, [this] { SongChanged(); }, Qt::QueuedConnection);
    return;
  }
  switch (song.editMode) {
    case TrackMode:
      PaintTrackView(song, surface, update, height(), width(), viewFont_);
      break;
    case BarMode:
      // Its grid lines and boxes sit on whole pixels: smoothing them only costs time (the
      // text stays smoothed).
      painter.setRenderHint(QPainter::Antialiasing, false);
      PaintBarView(song, surface, update, height(), width(), viewFont_);
      break;
    default: {
      ScoreTarget target = ScreenTarget(song, height());
      // The page drawing can call CreateCaret during this paint, so the caret is drawn after the
      // switch, from the rectangle as it then stands.
      target.caret = this;
      DrawScorePage(song, surface, update, target);
      break;
    }
  }
  if (caretShown_ && caretOn_ && rect.intersects(caretRect_)) {
    // White combined by exclusive-or inverts what lies beneath. The caret is never erased by a
    // second inversion: the blink repaints the view under it and leaves this step out in the off
    // phase.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(caretRect_, Qt::white);
  }
}

void EditorWidget::KeyPressed(QKeyEvent* event) {
  const KeyInput key = KeyInputOf(*event);
  // A modifier pressed alone ends here, as it has neither a virtual key nor a character.
  if (key.virtualKey == VkNone && key.character == 0) return;
  const bool wasModified = song_->modified;
  HandleKey(*song_, *this, key);
  AfterInput(wasModified);
}

void EditorWidget::AfterInput(bool wasModified) {
  if (wasModified != (song_->modified != 0)) host_.StatusChanged(*song_);
}

void EditorWidget::WheelTurned(QWheelEvent* event) {
  // Fine wheels and touchpads send parts of a notch, so the parts are summed and whole notches of
  // 120 taken out. Three events of 50 give one notch and leave 30; the division cuts towards zero,
  // so −150 gives −1 and leaves −30.
  wheelRest_ += event->angleDelta();
  const int notchesX = wheelRest_.x() / 120, notchesY = wheelRest_.y() / 120;
  wheelRest_ -= QPoint(notchesX * 120, notchesY * 120);
  if (notchesX == 0 && notchesY == 0) return;
  const Qt::KeyboardModifiers mods = event->modifiers();
  // Shift turns the wheel sideways (bars in the track view, across the page in score mode).
  if ((mods & Qt::ShiftModifier) && notchesX == 0) {
    // A turn towards the user moves right. Ctrl is not passed on, so Shift with Ctrl scrolls and
    // does not zoom.
    HandleWheel(*song_, *this, -notchesY, 0, false);
  } else {
    // Qt's positive x means left, HandleWheel's means right.
    HandleWheel(*song_, *this, -notchesX, notchesY, mods & Qt::ControlModifier);
  }
}

void EditorWidget::ShowPopupMenu(const QPoint& pos) {
  Song& song = *song_;
  if (song.loading) return;
  // A press that begins a text drag shows no menu; PointerAt then follows the drag until the
  // button's release ends it.
  if (BeginTextDrag(song, *this, pos.x(), height() - 1 - pos.y())) return;
  int menu = PopupTrackMode;
  if (song.editMode == BarMode) menu = PopupBarMode;
  if (song.editMode == ScoreMode) menu = PopupScoreMode;
  host_.ShowPopupMenu(menu, mapToGlobal(pos));
  CancelTextDrag(song);
}

void EditorWidget::PointerAt(const QPoint& pos) {
  Song& song = *song_;
  // An armed text insertion takes precedence over the wait pointer of a running layout.
  if (song.editMode == ScoreMode && song.textInsertArmed) {
    setCursor(textPointer_);
  } else if (song.layoutBusy) {
    setCursor(Qt::WaitCursor);
  } else {
    setCursor(Qt::ArrowCursor);
  }
  TrackTextDrag(song, *this, pos.x(), height() - 1 - pos.y());
}

// Catches up with a change made outside this window's own input. LeaveMissingBar comes before the
// repaint request, so the paint finds a mode it can draw.
void EditorWidget::SongChanged() {
  if (song_->loading) return;
  LeaveMissingBar(*song_, *this);
  update();
  PointerAt(mapFromGlobal(QCursor::pos()));
}

// Brings the caret into line with mode, focus and cursor cell. In track mode with the focus it is
// placed on the cell; in bar mode or without the track view's focus it is removed. In score mode
// it goes only if `trackCaret_` marks it as the track view's own.
void EditorWidget::UpdateCursor() {
  if (song_->loading) return;
  auto lock = song_->Lock();
  if (song_->editMode == TrackMode && hasFocus()) {
    ShowCaret(ToQt(TrackCursorRect(*song_, height())));
    trackCaret_ = true;
  } else if (song_->editMode != ScoreMode || trackCaret_) {
    // The track view's block never stays on in another mode; in score mode the page drawing
    // places its own caret in the text being typed.
    DestroyCaret();
  }
}

void EditorWidget::ShowCaret(const QRect& rect) {
  // Score mode calls this from inside a paint. Without the early return each paint would request
  // another and restart the blink, so the window would never come to rest.
  if (caretShown_ && rect == caretRect_) return;
  if (caretShown_) update(caretRect_);
  caretRect_ = rect;
  caretShown_ = true;
  // A caret that has moved shows at once, and restarting the timer gives it a full phase before it
  // goes dark.
  caretOn_ = true;
  caretBlink_.start();
  update(caretRect_);
}

void EditorWidget::DestroyCaret() {
  trackCaret_ = false;
  if (!caretShown_) return;
  // Cleared before the update, so the paint that follows leaves the caret out.
  caretShown_ = false;
  caretBlink_.stop();
  update(caretRect_);
}

void EditorWidget::CreateCaret(GpiPoint point, int32_t w, int32_t h) {
  // Without the focus nothing is shown, so a background window repainting its page does not gain a
  // caret.
  if (!hasFocus()) return;
  ShowCaret(ToQt({point.x, point.y, point.x + w, point.y + h}));
  trackCaret_ = false;
}

void EditorWidget::Invalidate(const GpiRect& rect) {
  // Clipped to the window; a cell scrolled out of sight gives an empty rectangle and requests
  // nothing.
  const QRect r = ToQt(rect) & this->rect();
  if (r.isEmpty()) return;
  pending_ += r;
  update(r);
}

void EditorWidget::InvalidateAll() {
  pending_ = rect();
  update();
}

void EditorWidget::RepaintNow() {
  if (pending_.isEmpty()) return;
  // Copied and emptied first, because repaint runs PaintEditor before it returns and that changes
  // `pending_`. PaintEditor is given the bounding rectangle of the region, so areas between
  // separate pieces are drawn too.
  const QRegion region = pending_;
  pending_ = QRegion();
  repaint(region);
}

// Shifts the pixels already shown and has Qt repaint just the uncovered strip. `dy` counts
// upwards, so Qt gets it negated.
void EditorWidget::ScrollContents(int dx, int dy) {
  scroll(dx, -dy);
}

void EditorWidget::UpdateStatus() {
  UpdateCursor();
  host_.StatusChanged(*song_);
}

void EditorWidget::SetStatusField(int field, const std::string& text) {
  host_.SetStatusField(field, text);
}

// There is no mouse event to take a position from, so the pointer's present place is asked for.
void EditorWidget::UpdatePointer() {
  PointerAt(mapFromGlobal(QCursor::pos()));
}

void EditorWidget::SendCommand(int command) {
  // Carried out after the key that asked for it, with the song no longer held by the key.
  QMetaObject::invokeMethod(
      this, [this, command] { host_.DispatchCommand(command); }, Qt::QueuedConnection);
}

void EditorWidget::RequestLayout() {
  // The request goes first, so the pointer is chosen from the song's flags as they stand after it.
  host_.RequestLayout(song_);
  UpdatePointer();
}

bool EditorWidget::EditLyrics(LyricEntry& entry) {
  return host_.EditLyrics(entry);
}

void EditorWidget::ShowMessage(const std::string& text) {
  host_.ShowMessageBox(*this, text);
}

bool EditorWidget::AskYesNo(const std::string& title, const std::string& text) {
  return host_.AskYesNoBox(*this, title, text);
}

void EditorWidget::Beep(int frequency, int milliseconds) {
  // The tone starts after the key's repaint, which is already under way or queued.
  QMetaObject::invokeMethod(
      this,
      [this, frequency, milliseconds] {
        if (host_.PlayTone(frequency, milliseconds)) return;
        // A missing sound output is reported once for this window, not at every tone.
        if (silenceReported_) return;
        silenceReported_ = true;
        SetStatusField(5, "Keine Tonausgabe");
      },
      Qt::QueuedConnection);
}

void EditorWidget::RedrawWindow() {
  InvalidateAll();
}

void EditorWidget::RedrawTrackRow(int track) {
  // Row rectangles have a meaning only in the track view; in another mode the whole window is
  // repainted.
  if (song_->editMode != TrackMode) return InvalidateAll();
  Invalidate(TrackRowRect(*song_, track, height(), width()));
}

void EditorWidget::RedrawCells(int position, int pitch, int length) {
  if (song_->editMode != BarMode) return InvalidateAll();
  // Uses the edited note's own length, not the song's current `noteLength`, so a longer note is
  // covered to its end. The key strip is a second rectangle because the cell starts right of it.
  const BarCellRects rects = BarCellRectsOf(*song_, position, pitch, width(), length);
  Invalidate(rects.cell);
  Invalidate(rects.keys);
}

void EditorWidget::RefreshStatus() {
  UpdateStatus();
}

}  // namespace quavel
