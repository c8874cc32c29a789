// Score mode: page turning and scrolling with the keys, and the free texts on the page, which
// are placed with "t" and a click, typed into while the mouse rests on them, and dragged with
// the second mouse button.
#pragma once

#include "editor/EditorGeometry.h"
#include "editor/EditorKeys.h"
#include "editor/EditorWindow.h"
#include "model/PageTexts.h"
#include "model/Song.h"

namespace quavel {

void ScoreModeKey(Song& song, EditorWindow& window, const KeyInput& key);
void ScoreModeButton1(Song& song, EditorWindow& window, int x, int y);
// Marks the texts of the shown page under a page point as active and the others inactive.
void HoverPageTexts(Song& song, EditorWindow& window, PagePoint point);
// Typing into a page text: Backspace, Delete, Left, Right and the characters code page 850
// holds (others are refused with a short beep).
void EditPageText(PageText& text, Song& song, EditorWindow& window, const KeyInput& key);

// The second mouse button over a page text starts dragging it; true when it did (the pop-up
// menu is then not shown).
bool BeginTextDrag(Song& song, EditorWindow& window, int x, int y);
// While a drag is under way: the places of the dragged text's box are repainted.
void TrackTextDrag(Song& song, EditorWindow& window, int x, int y);
// The second button released: a drag longer than 5 pixels moves the active text.
void EndTextDrag(Song& song, EditorWindow& window, int x, int y);
// No drag under way (after the pop-up menu).
void CancelTextDrag(Song& song);

// The window rectangle of a page text's box at its place moved by (dx, dy) millimetres.
GpiRect PageTextBox(const Song& song, const PageText& text, int clientTop, float dx = 0.0f,
                    float dy = 0.0f);

}  // namespace quavel
