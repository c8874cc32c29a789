// The shell's job workers: every job runs with the song and path it was posted with.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/EventSem.h"
#include "model/JobWorker.h"

namespace quavel {
namespace {

using namespace std::chrono_literals;

std::shared_ptr<Song> MakeSong(const std::string& name) {
  auto song = std::make_shared<Song>();
  NewSong(*song, 0);
  song->name = name;
  return song;
}

// Records the jobs a worker ran. The first job can be held until `release` is posted, so that
// posts arrive while a job runs.
struct JobLog {
  std::mutex mutex;
  std::vector<std::string> runs;  // "song-name:path"
  EventSem started, release{true};

  JobWorker::Job Job() {
    return [this](const std::shared_ptr<Song>& song, const std::string& path) {
      started.Post();
      release.Wait();
      std::lock_guard<std::mutex> lock(mutex);
      runs.push_back(song->name + ":" + path);
    };
  }
  std::vector<std::string> Runs() {
    std::lock_guard<std::mutex> lock(mutex);
    return runs;
  }
};

// Two saves of one song posted while a save runs, and a save of another song: all of them run,
// in order, each with its own song and path.
TEST(JobWorker, EveryJobRunsWithItsOwnSongAndPath) {
  JobLog log;
  log.release.Reset();
  auto a = MakeSong("A"), b = MakeSong("B");
  {
    JobWorker worker(log.Job());
    worker.Post(a, "/tmp/a1.mus");
    ASSERT_TRUE(log.started.Wait(5s));
    worker.Post(a, "/tmp/a2.mus");
    worker.Post(b, "/tmp/b.mus");
    worker.Post(a, "/tmp/a3.mus");
    EXPECT_TRUE(worker.HasJobsFor(a.get()));
    log.release.Post();
    worker.WaitFor(a.get());
    EXPECT_FALSE(worker.HasJobsFor(a.get()));
  }
  EXPECT_EQ(log.Runs(), (std::vector<std::string>{"A:/tmp/a1.mus", "A:/tmp/a2.mus", "B:/tmp/b.mus",
                                                  "A:/tmp/a3.mus"}));
}

// Layout requests: a request for a song that is already waiting adds nothing, but a request for
// another song, or for the song whose run is under way, is kept.
TEST(JobWorker, CoalescingKeepsOtherSongsAndRequestsDuringARun) {
  JobLog log;
  log.release.Reset();
  auto a = MakeSong("A"), b = MakeSong("B");
  {
    JobWorker worker(log.Job(), true);
    worker.Post(a);
    ASSERT_TRUE(log.started.Wait(5s));
    worker.Post(a);  // during A's run: queued again
    worker.Post(b);
    worker.Post(a);  // A is already waiting
    worker.Post(b);  // so is B
    log.release.Post();
  }
  EXPECT_EQ(log.Runs(), (std::vector<std::string>{"A:", "A:", "B:"}));
}

// A song closed before its job starts is skipped; one closed while its job runs stays alive
// until the job has finished with it.
TEST(JobWorker, ClosedSongsAreSkippedOrKeptAliveWhileInUse) {
  JobLog log;
  log.release.Reset();
  auto running = MakeSong("running"), closed = MakeSong("closed");
  std::weak_ptr<Song> watch = running;
  {
    JobWorker worker(log.Job());
    worker.Post(running, "x");
    ASSERT_TRUE(log.started.Wait(5s));
    worker.Post(closed, "y");
    running.reset();
    closed.reset();
    EXPECT_FALSE(watch.expired());  // the running job still holds it
    log.release.Post();
  }
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(log.Runs(), (std::vector<std::string>{"running:x"}));
}

}  // namespace
}  // namespace quavel
