// A sample field of the colours page: a foreground and a background colour and, for the page
// sample, a font. Colours and fonts are dropped on it (Qt's colour data; a font description as
// text, "14.Times New Roman" or Qt's own form); a click opens the colour dialog for the
// foreground, Shift+click or the context menu for the background, and the context menu also
// offers the font dialog. The sample takes the keyboard focus; Enter or Space opens that menu.
// GUI thread only.
#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>

class QMimeData;

namespace quavel {

class ColorSample final : public QFrame {
 public:
  ColorSample(int id, const QString& text, bool takesFont, QWidget* parent);

  QColor foreground() const { return foreground_; }
  QColor background() const { return background_; }
  QFont sampleFont() const { return font_; }
  void SetColors(const QColor& foreground, const QColor& background);
  void SetSampleFont(const QFont& font);
  void SetText(const QString& text);
  // What a drop does: a colour becomes the background, with Ctrl the foreground; a font
  // description gives the page sample its face. False when the data holds neither.
  bool Drop(const QMimeData& data, Qt::KeyboardModifiers modifiers);

 protected:
  void paintEvent(QPaintEvent*) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The menu of the colour and font dialogs at a screen point.
  void ShowChoices(const QPoint& globalPos);
  void ChooseColor(bool background);
  void ChooseFont();

  QColor foreground_, background_;
  QFont font_;
  QString text_;
  bool takesFont_;
};

// A font description as dropped: "size.Face" as the design writes it, or Qt's own form.
// The face is empty when the text names none.
QString FaceOfDescription(const QString& text);

}  // namespace quavel
