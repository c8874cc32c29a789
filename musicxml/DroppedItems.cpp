/*
 * Turns the counters gathered while a score is read into one German message: a heading, then a
 * line for each kind that occurred.
 */
#include "musicxml/DroppedItems.h"

#include "musicxml/MusicXmlMessages.h"

namespace quavel {

std::string DroppedItems::Message() const {
  std::string lines;
  // Each line brings its own leading newline, so the heading can go in front at the end. One grace
  // note and three late notes give "1 Vorschlagsnote" and a line starting with "3 Noten".
  auto add = [&](int count, const char* one, const char* many) {
    if (count <= 0) return;
    lines.append("\n").append(std::to_string(count)).append(" ").append(count == 1 ? one : many);
  };
  add(keyChanges, "Tonartwechsel (das Stück hat eine Tonart)",
      "Tonartwechsel (das Stück hat eine Tonart)");
  add(clefChanges, "Schlüsselwechsel (jede Spur hat einen Schlüssel)",
      "Schlüsselwechsel (jede Spur hat einen Schlüssel)");
  add(graceNotes, "Vorschlagsnote", "Vorschlagsnoten");
  add(extraVerses, "Silbe von Strophen nach der achten", "Silben von Strophen nach der achten");
  add(lateNotes, "Note hinter dem Taktende oder nach der 127. Vierundsechzigstel eines Taktes",
      "Noten hinter dem Taktende oder nach der 127. Vierundsechzigstel eines Taktes");
  add(oddMeters, "Taktart, die ein Takt nicht fassen kann (als 4/4 übernommen)",
      "Taktarten, die ein Takt nicht fassen kann (als 4/4 übernommen)");
  add(extraStaves, "Notensystem einer Stimme nach dem vierten",
      "Notensysteme einer Stimme nach dem vierten");
  // `otherTuplets` has no line here; the caller has to look at it separately.
  return lines.empty() ? std::string() : std::string(MsgXmlDropped) + lines;
}

}  // namespace quavel
