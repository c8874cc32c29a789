// The client of a song window: shows the song in track, bar or score mode, turns keys, clicks,
// drags, the wheel and dropped files into the editor's input routines, shows the flashing text
// cursor and the mode's mouse pointer. The window-system parts of the song (font records,
// pointers, the text cursor) live here; the pop-up menus and dialogs belong to the shell,
// which the host reaches.
//
// GUI thread only. The painting and the input lock the song while they read or change it.
#pragma once

#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "drawing/ScoreGeometry.h"
#include "editor/EditorHost.h"
#include "editor/EditorWindow.h"
#include "model/Song.h"

namespace quavel {

class EditorWidget final : public QWidget, public EditorWindow, public PageTextCaret {
 public:
  // `host` outlives the widget.
  EditorWidget(std::shared_ptr<Song> song, EditorHost& host, QWidget* parent = nullptr);
  ~EditorWidget() override;

  // After a command changed the song from outside (undo, cut, a dialog): leaves bar mode when
  // its bar has gone and repaints.
  void SongChanged();
  // The text cursor where the mode puts one (track mode: the cursor bar's cell).
  void UpdateCursor();
  bool caretVisible() const { return caretShown_; }
  QRect caretRect() const { return caretRect_; }

  // EditorWindow
  int Top() const override { return height(); }
  int Width() const override { return width(); }
  void Invalidate(const GpiRect& rect) override;
  void InvalidateAll() override;
  void RepaintNow() override;
  void ScrollContents(int dx, int dy) override;
  void UpdateStatus() override;
  void SetStatusField(int field, const std::string& text) override;
  void UpdatePointer() override;
  void SendCommand(int command) override;
  void RequestLayout() override;
  bool EditLyrics(LyricEntry& entry) override;
  // EditorUi
  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& title, const std::string& text) override;
  void Beep(int frequency, int milliseconds) override;
  void RedrawWindow() override;
  void RedrawTrackRow(int track) override;
  void RedrawCells(int position, int pitch, int length) override;
  void RefreshStatus() override;
  // PageTextCaret (the page drawing places the caret in the page text being typed into)
  void DestroyCaret() override;
  void CreateCaret(GpiPoint point, int32_t width, int32_t height) override;

 protected:
  bool event(QEvent* event) override;

 private:
  // The message table of the window: every event goes through here.
  bool EditWndProc(QEvent* event);
  void PaintEditor(const QRect& rect);
  void KeyPressed(QKeyEvent* event);
  // After an input routine: a song that became modified shows it at once (title and status).
  void AfterInput(bool wasModified);
  void WheelTurned(QWheelEvent* event);
  void ShowPopupMenu(const QPoint& pos);
  void PointerAt(const QPoint& pos);
  QRect ToQt(const GpiRect& rect) const;
  void ShowCaret(const QRect& rect);

  std::shared_ptr<Song> song_;
  EditorHost& host_;
  const FontAttributes viewFont_{"Helvetica Bold", FattrSelBold};  // the track and bar views
  QCursor textPointer_;
  QRegion pending_;  // invalidated, not yet painted
  QTimer caretBlink_;
  QRect caretRect_;
  bool caretShown_ = false;
  bool caretOn_ = false;
  bool trackCaret_ = false;  // the caret shown is the track view's block
  bool silenceReported_ = false;
  QPoint wheelRest_;  // wheel angles short of a notch
};

}  // namespace quavel
