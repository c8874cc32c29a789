// One worker thread for jobs on songs (save, load, print or layout) with a queue of its own.
//
// Every posted job runs, in the order posted, with the song and path it was posted with: a job
// is never lost to a later post and never retargeted to another song. A queued job holds its
// song only weakly; a song that has been closed before its job starts is skipped. While a job
// runs, it holds the song, so the song is not freed under it.
//
// Threads: `Post`, `WaitFor`, `HasJobsFor` and the destructor are called on the GUI thread; the
// job function runs on the worker's own thread and must not touch widgets (what it shows goes to
// the GUI thread as a queued call) nor wait for the GUI thread, which may be waiting for the job.
// The queue is guarded by the worker's mutex.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "model/Song.h"

namespace quavel {

class JobWorker {
 public:
  // Runs on the worker thread; holds the song for its whole run.
  using Job = std::function<void(const std::shared_ptr<Song>& song, const std::string& path)>;

  // `coalesce`: a post for a song that already has a job waiting in the queue adds nothing
  // (layout requests: one run after the last edit is enough). A running job never absorbs a
  // post: the song is queued again.
  explicit JobWorker(Job job, bool coalesce = false);
  // Runs what is queued, then ends the thread and joins it.
  ~JobWorker();
  JobWorker(const JobWorker&) = delete;
  JobWorker& operator=(const JobWorker&) = delete;

  void Post(const std::shared_ptr<Song>& song, std::string path = {});
  // A job of another kind for this worker's thread and queue (the save worker also writes and
  // removes recovery files, in order with the saves).
  void Post(const std::shared_ptr<Song>& song, std::string path, Job job);
  // Sleeps until no job for `song` is queued or running.
  void WaitFor(const Song* song);
  bool HasJobsFor(const Song* song) const;

 private:
  struct Entry {
    std::weak_ptr<Song> song;
    const Song* key;  // identity for waiting, valid to compare even after the song is gone
    std::string path;
    Job job;  // empty: the worker's own job
  };

  void Enqueue(const std::shared_ptr<Song>& song, std::string path, Job job, bool coalesce);
  void Loop();
  bool HasJobsForLocked(const Song* song) const;

  const Job job_;
  const bool coalesce_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Entry> queue_;
  const Song* running_ = nullptr;
  bool stopping_ = false;
  std::thread thread_;  // last: starts after everything it uses exists
};

}  // namespace quavel
