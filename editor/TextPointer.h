// The mouse pointer of score mode while a click places a new page text: a text bar with a
// small "T" beside it, drawn here so it looks the same on every desktop.
#pragma once

#include <QCursor>

namespace quavel {

QCursor MakeTextPointer();

}  // namespace quavel
