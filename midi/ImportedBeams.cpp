#include "midi/ImportedBeams.h"

namespace quavel {

void SetBeamsByMetre(std::vector<std::unique_ptr<Bar>>&) {}

}  // namespace quavel
