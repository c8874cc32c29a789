// The survey worker of the "MIDI-Import" dialog: only the newest choices are surveyed, however
// often they change while a survey runs.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "midi/PartSurveyWorker.h"

namespace quavel {
namespace {

TEST(PartSurveyWorker, RequestsMadeDuringASurveyLeaveOnlyTheNewest) {
  std::mutex mutex;
  std::condition_variable changed;
  bool started = false, release = false;
  std::vector<RhythmRounding> surveyed;
  std::vector<std::pair<int, size_t>> done;  // request number, parts found
  {
    PartSurveyWorker worker(
        [&](const MidiImportOptions& options) {
          std::unique_lock lock(mutex);
          surveyed.push_back(options.rounding);
          started = true;
          changed.notify_all();
          changed.wait(lock, [&] { return release; });  // the first survey waits to be let go
          return ImportedPartList(static_cast<size_t>(options.rounding) + 1);
        },
        [&](int request, ImportedPartList parts) {
          std::lock_guard lock(mutex);
          done.emplace_back(request, parts.size());
          changed.notify_all();
        });
    MidiImportOptions options;
    EXPECT_EQ(worker.Request(options), 1);
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return started; });
    }
    for (RhythmRounding r :
         {RhythmRounding::Off, RhythmRounding::Eighth, RhythmRounding::ThirtySecond}) {
      options.rounding = r;
      worker.Request(options);
    }
    std::unique_lock lock(mutex);
    release = true;
    changed.notify_all();
    changed.wait(lock, [&] { return done.size() >= 2; });
  }
  EXPECT_EQ(surveyed,
            (std::vector<RhythmRounding>{RhythmRounding::Automatic, RhythmRounding::ThirtySecond}));
  EXPECT_EQ(done, (std::vector<std::pair<int, size_t>>{{1, 1}, {4, 5}}));
}

}  // namespace
}  // namespace quavel
