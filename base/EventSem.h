// An event semaphore: posted or reset; waiters sleep until it is posted. A post wakes every
// waiter and the semaphore stays posted until someone resets it.
//
// Threads: any thread may post, reset or wait; the state is guarded by the semaphore's own mutex.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quavel {

class EventSem {
 public:
  // A new semaphore is reset unless `posted` says otherwise.
  explicit EventSem(bool posted = false) : posted_(posted) {}
  EventSem(const EventSem&) = delete;
  EventSem& operator=(const EventSem&) = delete;

  void Post();
  void Reset();
  bool IsPosted() const;
  // Sleeps until the semaphore is posted (returns at once when it already is).
  void Wait();
  // The same with a time limit; false when the time ran out before a post.
  bool Wait(std::chrono::milliseconds timeout);

 private:
  mutable std::mutex mutex_;
  std::condition_variable posted_cv_;
  bool posted_;
};

}  // namespace quavel
