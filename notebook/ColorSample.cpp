/*
 * Shows a text in its own colours and, where allowed, its own font, and lets the user change them
 * by click, key, menu or drop. Every way in ends by setting the colour, font or text members and
 * calling update, and paintEvent draws from those members alone.
 */
#include "notebook/ColorSample.h"

#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace quavel {

// Takes three forms: a number, a point and a face ("12.Times" gives "Times"), a QFont description
// with commas, or a bare face name. A point after anything but a number is left in the name.
QString FaceOfDescription(const QString& text) {
  const QString trimmed = text.trimmed();
  const qsizetype point = trimmed.indexOf(QLatin1Char('.'));
  if (point > 0) {
    bool number = false;
    trimmed.left(point).toInt(&number);
    // The size is dropped. "12." gives an empty face, which Drop refuses.
    if (number) return trimmed.mid(point + 1).trimmed();
  }
  QFont font;
  if (trimmed.contains(QLatin1Char(',')) && font.fromString(trimmed)) return font.family();
  return trimmed;
}

ColorSample::ColorSample(int id, const QString& text, bool takesFont, QWidget* parent)
    : QFrame(parent), text_(text), takesFont_(takesFont) {
  setObjectName(QStringLiteral("id%1").arg(id));
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setAcceptDrops(true);
  setMinimumSize(180, 60);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
}

void ColorSample::SetColors(const QColor& foreground, const QColor& background) {
  foreground_ = foreground;
  background_ = background;
  update();
}

void ColorSample::SetSampleFont(const QFont& font) {
  font_ = font;
  update();
}

void ColorSample::SetText(const QString& text) {
  text_ = text;
  update();
}

void ColorSample::paintEvent(QPaintEvent* event) {
  {
    // The inner block ends this painter before QFrame starts its own, as a widget allows only one
    // at a time. The frame is painted afterwards so that the fill does not cover it.
    QPainter p(this);
    p.fillRect(rect(), background_);
    p.setPen(foreground_);
    if (takesFont_) p.setFont(font_);
    p.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, text_);
    if (hasFocus()) {
      // A dotted frame inside the border, in the text's colour so it shows on any background.
      p.setPen(QPen(foreground_, 1, Qt::DotLine));
      p.setBrush(Qt::NoBrush);
      // drawRect draws one pixel beyond the given width and height, hence the extra 1 at right and
      // bottom. At a width of 180 the line runs from pixel 3 to 176, 3 from either edge.
      p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
  }
  QFrame::paintEvent(event);
}

void ColorSample::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  // Only the kind of data is checked here; Drop judges its content and may still refuse it.
  if (data->hasColor() || (takesFont_ && data->hasText())) event->acceptProposedAction();
}

void ColorSample::dropEvent(QDropEvent* event) {
  if (Drop(*event->mimeData(), event->modifiers())) event->acceptProposedAction();
}

// Colour comes first when the data has both. Returns false, with the sample unchanged, when
// nothing usable was dropped.
bool ColorSample::Drop(const QMimeData& data, Qt::KeyboardModifiers modifiers) {
  if (data.hasColor()) {
    const QColor color = qvariant_cast<QColor>(data.colorData());
    if (!color.isValid()) return false;
    // Ctrl sets the text colour, a plain drop the background.
    if (modifiers & Qt::ControlModifier) {
      foreground_ = color;
    } else {
      background_ = color;
    }
  } else if (takesFont_ && data.hasText()) {
    const QString face = FaceOfDescription(data.text());
    if (face.isEmpty()) return false;
    // Only the family changes; size, weight and slant stay.
    font_.setFamily(face);
    text_ = face;  // the sample names its face
  } else {
    return false;
  }
  update();
  return true;
}

void ColorSample::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing the button outside the sample cancels the click.
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  ChooseColor(event->modifiers() & Qt::ShiftModifier);
}

void ColorSample::contextMenuEvent(QContextMenuEvent* event) {
  ShowChoices(event->globalPos());
}

void ColorSample::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // A key has no pointer position, so the menu opens at the sample's centre.
      ShowChoices(mapToGlobal(QPoint(width() / 2, height() / 2)));
      return;
    default:
      QFrame::keyPressEvent(event);
  }
}

void ColorSample::ShowChoices(const QPoint& globalPos) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("sampleMenu"));
  QAction* foreground = menu.addAction(QStringLiteral("&Vordergrundfarbe..."));
  QAction* background = menu.addAction(QStringLiteral("&Hintergrundfarbe..."));
  QAction* font = takesFont_ ? menu.addAction(QStringLiteral("&Schrift...")) : nullptr;
  QAction* chosen = menu.exec(globalPos);
  if (chosen == foreground) ChooseColor(false);
  if (chosen == background) ChooseColor(true);
  // Both pointers are null when the menu is dismissed and the sample takes no font; without the
  // first test that would open the font dialog.
  if (chosen && chosen == font) ChooseFont();
}

void ColorSample::ChooseColor(bool background) {
  // A reference, so the dialog starts from the current colour and the choice is written back to
  // the same member.
  QColor& target = background ? background_ : foreground_;
  const QColor chosen = QColorDialog::getColor(
      target, this,
      background ? QStringLiteral("Hintergrundfarbe") : QStringLiteral("Vordergrundfarbe"));
  // Cancel returns an invalid colour.
  if (!chosen.isValid()) return;
  target = chosen;
  update();
}

void ColorSample::ChooseFont() {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, font_, this, QStringLiteral("Schrift"));
  if (!ok) return;
  // Family, weight, slant and size as chosen; the sample shows them all.
  font_ = QFont(chosen.family(), chosen.pointSize());
  // The font is built anew, so further traits of the choice, such as underlining, are not carried
  // over.
  font_.setBold(chosen.bold());
  font_.setItalic(chosen.italic());
  text_ = chosen.family();
  update();
}

}  // namespace quavel
