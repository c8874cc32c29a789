/*
 * Runs jobs one after another on a single thread. Both `Post` overloads go through `Enqueue`,
 * which appends to the queue and wakes `Loop`; that takes entries from the front and runs them
 * without the mutex. `running_` and the queue together tell `WaitFor` whether a song still has
 * work.
 */
#include "model/JobWorker.h"

#include <algorithm>
#include <utility>

namespace quavel {

JobWorker::JobWorker(Job job, bool coalesce)
    : job_(std::move(job)), coalesce_(coalesce), thread_([this] { Loop(); }) {}

JobWorker::~JobWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void JobWorker::Post(const std::shared_ptr<Song>& song, std::string path) {
  Enqueue(song, std::move(path), {}, coalesce_);
}

void JobWorker::Post(const std::shared_ptr<Song>& song, std::string path, Job job) {
  Enqueue(song, std::move(path), std::move(job), false);
}

void JobWorker::Enqueue(const std::shared_ptr<Song>& song, std::string path, Job job,
                        bool coalesce) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The running entry has already left the queue, so it doesn't count as waiting and the song
    // gets queued again.
    const bool waiting = std::any_of(queue_.begin(), queue_.end(),
                                     [&](const Entry& e) { return e.key == song.get(); });
    if (coalesce && waiting) return;
    queue_.push_back({song, song.get(), std::move(path), std::move(job)});
  }
  changed_.notify_all();
}

bool JobWorker::HasJobsForLocked(const Song* song) const {
  return running_ == song ||
         std::any_of(queue_.begin(), queue_.end(), [&](const Entry& e) { return e.key == song; });
}

bool JobWorker::HasJobsFor(const Song* song) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return HasJobsForLocked(song);
}

void JobWorker::WaitFor(const Song* song) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return !HasJobsForLocked(song); });
}

void JobWorker::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    // `stopping_` alone doesn't end the loop: the destructor's join lasts until the queue is
    // empty.
    if (queue_.empty()) return;  // stopping, and nothing left to do
    Entry entry = std::move(queue_.front());
    queue_.pop_front();
    std::shared_ptr<Song> song = entry.song.lock();
    if (song) {
      // Set before the mutex is released; otherwise the popped entry would be in neither place and
      // `WaitFor` could return too early.
      running_ = entry.key;
      lock.unlock();
      (entry.job ? entry.job : job_)(song, entry.path);
      song.reset();  // a closed song is freed here, on the worker, before anyone is told
      lock.lock();
      running_ = nullptr;
    }
    // Also reached for a skipped song, because removing its entry may be what a waiter needs.
    changed_.notify_all();
  }
}

}  // namespace quavel
