/*
 * A mutex guards a single request slot that the worker thread empties before it runs the survey
 * unlocked, so Request can refill it without waiting for that survey.
 */
#include "midi/PartSurveyWorker.h"

#include <utility>

namespace quavel {

PartSurveyWorker::PartSurveyWorker(Survey survey, Done done)
    : survey_(std::move(survey)), done_(std::move(done)), thread_([this] { Run(); }) {}

PartSurveyWorker::~PartSurveyWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    waiting_.reset();
  }
  wake_.notify_one();
  thread_.join();
}

int PartSurveyWorker::Request(const MidiImportOptions& options) {
  int number = 0;
  {
    std::lock_guard lock(mutex_);
    waiting_ = options;
    number = ++requests_;
  }
  wake_.notify_one();
  return number;
}

void PartSurveyWorker::Run() {
  for (;;) {
    MidiImportOptions options;
    int number = 0;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || waiting_; });
      if (stop_) return;
      options = *waiting_;
      waiting_.reset();
      // Read under the same lock as the options, so both match: after requests 2 and 3 during
      // survey 1, only 3 runs.
      number = requests_;
    }
    done_(number, survey_(options));
  }
}

}  // namespace quavel
