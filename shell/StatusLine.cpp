#include "shell/StatusLine.h"

#include <QPainter>

#include "surface/PainterSurface.h"

namespace quavel {
namespace {

constexpr std::array<int, StatusFieldCount> FieldX = {5, 150, 225, 290, 335, 390, 550};

}  // namespace

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("statusLine"));
  fields_ = {"Track 0", "Takt 1", "", "", "Vol 128", "", ""};
}

void StatusLine::SetStatusField(int index, const std::string& text) {
  if (index < 0 || index >= StatusFieldCount || fields_[index] == text) return;
  fields_[index] = text;
  const int left = FieldX[index] + 1;
  const int right = index + 1 < StatusFieldCount ? FieldX[index + 1] - 5 : width();
  update(QRect(left, height() - 24, right - left, 20));
}

void StatusLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PainterSurface surface(painter, height());
  const int w = width();
  surface.GpiSetColor(ClrPaleGray);
  surface.GpiMove({0, 0});
  surface.GpiBox(DroFill, {w - 1, height() - 1}, 0, 0);
  surface.GpiSetColor(ClrWhite);
  surface.GpiMove({0, 0});
  surface.GpiLine({0, 27});
  surface.GpiLine({w, 27});
  surface.GpiSetColor(ClrDarkGray);
  surface.GpiMove({0, 0});
  surface.GpiLine({w - 1, 0});
  surface.GpiLine({w - 1, 27});
  surface.GpiCreateLogFont(1, {"Helv", 0});
  surface.GpiSetCharSet(1);
  surface.GpiSetCharMode(CmMode2);
  surface.GpiSetCharBox(MakeFixed(13), MakeFixed(15));
  for (int i = 0; i < StatusFieldCount; ++i) {
    const int left = FieldX[i] - 2;
    const int right = i + 1 < StatusFieldCount ? FieldX[i + 1] - 5 : w - 4;
    surface.GpiSetColor(ClrDarkGray);
    surface.GpiMove({left, 3});
    surface.GpiLine({left, 24});
    surface.GpiLine({right, 24});
    surface.GpiSetColor(ClrWhite);
    surface.GpiMove({left, 3});
    surface.GpiLine({right, 3});
    surface.GpiLine({right, 24});
    surface.GpiSetColor(ClrBlack);
    surface.GpiCharStringAt({FieldX[i] + 2, 10}, fields_[i]);
  }
  surface.GpiSetCharSet(0);
  surface.GpiDeleteSetId(1);
}

}  // namespace quavel
