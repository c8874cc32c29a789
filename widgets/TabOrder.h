// Tab order of the dialogs: the fields are reached in the order they are laid out (rows from top
// to bottom, each row from left to right, a group's fields before the next group), whatever
// order the code created them in. GUI thread only.
#pragma once

class QWidget;

namespace quavel {

// Sets the tab order of the fields under `root`'s layout, notebook pages included, to their
// order in the layout.
void OrderTabsAsLaidOut(QWidget& root);

}  // namespace quavel
