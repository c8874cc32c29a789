/*
 * Walks a widget's layout tree, gathers the focusable widgets in visual order and links them into
 * one tab chain. CollectLayout sorts the items of one layout and hands widgets to CollectWidget,
 * which goes back to CollectLayout for nested layouts; both append to the same vector, so its
 * order is the final tab order.
 */
#include "widgets/TabOrder.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace quavel {
namespace {

void CollectLayout(QLayout* layout, std::vector<QWidget*>& fields);

void CollectWidget(QWidget* widget, std::vector<QWidget*>& fields) {
  if (!widget) return;
  if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
    // The tabs first, then each page's fields.
    fields.push_back(tabs->tabBar());
    for (int i = 0; i < tabs->count(); ++i) CollectWidget(tabs->widget(i), fields);
    return;
  }
  // Tests the Tab bit, which StrongFocus also contains. A focusable container comes before its own
  // contents.
  if (widget->focusPolicy() & Qt::TabFocus) fields.push_back(widget);
  if (widget->layout()) CollectLayout(widget->layout(), fields);
}

void CollectLayout(QLayout* layout, std::vector<QWidget*>& fields) {
  struct Place {
    int row, column;
    QLayoutItem* item;
  };
  std::vector<Place> places;
  auto* grid = qobject_cast<QGridLayout*>(layout);
  auto* form = qobject_cast<QFormLayout*>(layout);
  for (int i = 0; i < layout->count(); ++i) {
    // Box layouts keep this place: the index serves as row, so their item order survives the sort.
    Place place{i, 0, layout->itemAt(i)};
    if (grid) {
      int rowSpan = 0, columnSpan = 0;
      grid->getItemPosition(i, &place.row, &place.column, &rowSpan, &columnSpan);
    } else if (form) {
      QFormLayout::ItemRole role = QFormLayout::LabelRole;
      form->getItemPosition(i, &place.row, &role);
      place.column = role == QFormLayout::LabelRole ? 0 : 1;
    }
    places.push_back(place);
  }
  // Grid cells added as (1,0), (0,1), (0,0) come out as (0,0), (0,1), (1,0); stability keeps items
  // with equal places in insertion order.
  std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  for (const Place& place : places) {
    // Spacers are neither widget nor layout and are skipped.
    if (QWidget* widget = place.item->widget()) {
      CollectWidget(widget, fields);
    } else if (QLayout* inner = place.item->layout()) {
      CollectLayout(inner, fields);
    }
  }
}

}  // namespace

void OrderTabsAsLaidOut(QWidget& root) {
  std::vector<QWidget*> fields;
  if (root.layout()) CollectLayout(root.layout(), fields);
  // Links neighbours from front to back, so each call extends the chain already built; with fewer
  // than two fields nothing changes.
  for (size_t i = 1; i < fields.size(); ++i) QWidget::setTabOrder(fields[i - 1], fields[i]);
}

}  // namespace quavel
