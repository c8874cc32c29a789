#include "musicxml/DroppedItems.h"

#include "musicxml/MusicXmlMessages.h"

namespace quavel {

std::string DroppedItems::Message() const {
  std::string lines;
  auto add = [&](int count, const char* what) {
    if (count <= 0) return;
    lines.append("\n").append(std::to_string(count)).append(" ").append(what);
  };
  add(keyChanges, "Tonartwechsel (das Stück hat eine Tonart)");
  add(clefChanges, "Schlüsselwechsel (jede Spur hat einen Schlüssel)");
  add(graceNotes, "Vorschlagsnoten");
  add(extraVerses, "Silben von Strophen nach der achten");
  add(lateNotes, "Noten hinter dem Taktende oder nach der 127. Vierundsechzigstel eines Taktes");
  add(oddMeters, "Taktarten, die ein Takt nicht fassen kann (als 4/4 übernommen)");
  add(extraStaves, "Notensysteme einer Stimme nach dem vierten");
  return lines.empty() ? std::string() : std::string(MsgXmlDropped) + lines;
}

}  // namespace quavel
