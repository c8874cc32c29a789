// What the editor's input routines need from the song's window, besides the messages, beeps and
// redraws every editing operation uses: the window's size, invalidating and repainting parts of
// it, scrolling its contents, the status line and pointer, commands to the main window, the
// layout worker and the lyrics dialog. The song window implements it; tests record it.
#pragma once

#include <string>

#include "model/EditorUi.h"
#include "model/SongRecords.h"
#include "surface/DrawingSurface.h"

namespace quavel {

class EditorWindow : public EditorUi {
 public:
  // The window's top coordinate (its height) and right coordinate (its width) in pixels.
  virtual int Top() const = 0;
  virtual int Width() const = 0;
  // Window pixels, y upwards; right and top just outside.
  virtual void Invalidate(const GpiRect& rect) = 0;
  virtual void InvalidateAll() = 0;
  // Paints what is invalid now instead of at the next turn of the event loop.
  virtual void RepaintNow() = 0;
  // Moves the window contents by (dx, dy) pixels (y upwards) and invalidates what is uncovered.
  virtual void ScrollContents(int dx, int dy) = 0;
  // The status line shows the song anew and the text cursor moves to its place.
  virtual void UpdateStatus() = 0;
  virtual void SetStatusField(int field, const std::string& text) = 0;
  virtual void UpdatePointer() = 0;
  // Sends a menu command to the main window (as the key "i" does with the insert-bars dialog).
  virtual void SendCommand(int command) = 0;
  // Asks the layout worker for a full layout run of the song; the window repaints after it.
  virtual void RequestLayout() = 0;
  // The lyrics dialog for one entry; true when the user confirmed it.
  virtual bool EditLyrics(LyricEntry& entry) = 0;
};

}  // namespace quavel
