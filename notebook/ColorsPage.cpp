// The "Farben" page: the colours of the page and of the score view around it, and the face of
// the score's text font. The samples collect the user's changes; the song takes them when the
// notebook closes.
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "layout/TextWidths.h"
#include "notebook/ColorSample.h"
#include "notebook/NotebookPages.h"
#include "surface/FontFaces.h"

namespace quavel {

namespace {

constexpr size_t FaceLimit = 79;
constexpr int SampleFontSize = 14;

QColor ToQColor(const StoredColor& c) {
  return QColor(c.red, c.green, c.blue);
}

StoredColor ToStored(const QColor& c) {
  return {static_cast<uint8_t>(c.blue()), static_cast<uint8_t>(c.green()),
          static_cast<uint8_t>(c.red()), 0};
}

// The sample's font for a stored face name, whose style words ("Times New Roman Bold") give
// its weight and slant.
QFont SampleFont(const std::string& face) {
  const FaceChoice choice = ResolveFaceName(face);
  QFont font(QString::fromStdString(choice.family), SampleFontSize);
  font.setBold(choice.bold);
  font.setItalic(choice.italic);
  return font;
}

// The face name the score asks for: the family followed by its style words, which the views
// and the PDF writer read back.
std::string FaceNameOf(const QFont& font) {
  std::string face = font.family().toStdString();
  if (font.bold()) face += " Bold";
  if (font.italic()) face += " Italic";
  return face;
}

class ColorsPage final : public NotebookPage {
 public:
  ColorsPage(Song& song, const NotebookHooks& hooks)
      : NotebookPage(song, hooks, 2018, 3469, QStringLiteral("Farben"), QStringLiteral("Farben")) {
    auto* group = Group(QStringLiteral("Farben/Schriften"));
    page_ = new ColorSample(3065, QString(), true, group);
    view_ = new ColorSample(3066, QStringLiteral("Hintergrund"), false, group);
    auto* row = new QHBoxLayout(group);
    row->addWidget(page_);
    row->addWidget(view_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(group);
    column->addStretch();

    auto lock = song.Lock();
    const ScoreSettings& s = song.settings;
    face_ = s.textFace;
    const QString face = QString::fromStdString(face_.ToUtf8());
    page_->SetColors(ToQColor(s.inkColor), ToQColor(s.paperColor));
    opened_ = SampleFont(face_.ToUtf8());
    page_->SetSampleFont(opened_);
    page_->SetText(face);
    view_->SetColors(ToQColor(s.shadowColor), ToQColor(s.backgroundColor));
    Activate();
  }

  void PageClosing() override {
    {
      auto lock = song().Lock();
      ScoreSettings& s = song().settings;
      const ScoreSettings before = s;
      s.inkColor = ToStored(page_->foreground());
      s.paperColor = ToStored(page_->background());
      s.shadowColor = ToStored(view_->foreground());
      s.backgroundColor = ToStored(view_->background());
      // The face and its style as the field holds them (the score's texts keep the sizes of
      // their roles); the stored name stays whole when the font was not changed.
      if (page_->sampleFont() != opened_) {
        s.textFace = Cp850String::FromUtf8(FaceNameOf(page_->sampleFont())).Left(FaceLimit);
      }
      // The page texts are found under the mouse by their widths in the face they are set in.
      if (s.textFace != before.textFace) MeasurePageTexts(s, song().pageTexts);
      if (s.inkColor != before.inkColor || s.paperColor != before.paperColor ||
          s.shadowColor != before.shadowColor || s.backgroundColor != before.backgroundColor ||
          s.textFace != before.textFace) {
        song().modified = 1;
      }
    }
    Repaint();
  }

 private:
  ColorSample* page_ = nullptr;
  ColorSample* view_ = nullptr;
  Cp850String face_;
  QFont opened_;  // the sample's font when the page opened
};

}  // namespace

NotebookPage* NewColorsPage(Song& song, const NotebookHooks& hooks) {
  return new ColorsPage(song, hooks);
}

}  // namespace quavel
