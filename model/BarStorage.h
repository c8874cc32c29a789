// Where bars live in memory. A bar made on its own has its own allocation; the bars a loader
// makes in one go share one block, which goes when the last of its bars is deleted. Either kind
// is owned and deleted like any other bar (a std::unique_ptr<Bar>), so bars move freely between
// tracks, songs, the undo stack and the clipboard. Builds with AddressSanitizer give every bar
// its own allocation, so a bar used after its deletion is still caught.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace quavel {

struct Bar;

// Appends `count` bars with the defaults of a new bar to `bars`.
void AppendNewBars(std::vector<std::unique_ptr<Bar>>& bars, size_t count);

namespace bar_storage {
void* Allocate(std::size_t size);
void Release(void* bar) noexcept;
}  // namespace bar_storage

}  // namespace quavel
