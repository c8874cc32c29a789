/*
 * A mutex-guarded flag carries the state; the condition variable only tells sleepers to look
 * again.
 */
#include "base/EventSem.h"

namespace quavel {

void EventSem::Post() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_ = true;
  }
  posted_cv_.notify_all();
}

void EventSem::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  posted_ = false;
}

bool EventSem::IsPosted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return posted_;
}

void EventSem::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The flag is rechecked under the lock, so a Reset that gets in before a woken waiter sends it
  // back to sleep.
  posted_cv_.wait(lock, [this] { return posted_; });
}

bool EventSem::Wait(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return posted_cv_.wait_for(lock, timeout, [this] { return posted_; });
}

}  // namespace quavel
