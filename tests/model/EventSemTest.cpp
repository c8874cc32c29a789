// The event semaphore the layout run and the workers signal through.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/EventSem.h"

namespace quavel {
namespace {

using namespace std::chrono_literals;

TEST(EventSem, PostStaysUntilReset) {
  EventSem sem;
  EXPECT_FALSE(sem.IsPosted());
  EXPECT_FALSE(sem.Wait(1ms));
  sem.Post();
  sem.Post();
  EXPECT_TRUE(sem.IsPosted());
  sem.Wait();  // returns at once: still posted
  EXPECT_TRUE(sem.Wait(0ms));
  sem.Reset();
  EXPECT_FALSE(sem.IsPosted());
  EXPECT_FALSE(sem.Wait(1ms));
  EXPECT_TRUE(EventSem(true).IsPosted());
}

TEST(EventSem, PostWakesEveryWaiter) {
  EventSem sem;
  std::atomic<int> woken{0};
  std::thread a([&] {
    sem.Wait();
    ++woken;
  });
  std::thread b([&] {
    if (sem.Wait(60s)) ++woken;
  });
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(woken, 0);
  sem.Post();
  a.join();
  b.join();
  EXPECT_EQ(woken, 2);
}

}  // namespace
}  // namespace quavel
