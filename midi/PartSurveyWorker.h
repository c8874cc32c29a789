// Lists a MIDI file's parts on a thread of its own while the "MIDI-Import" dialog stays usable.
// Only the newest choices count: a request made while a survey runs replaces any request still
// waiting, so quick changes of the choices never pile up work on a large file.
//
// Threads: `Request` and the destructor on the GUI thread. The survey and `done` run on the
// worker's thread: `done` must hand its list to the GUI thread as a queued call.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "midi/ImportedPartInfo.h"
#include "midi/MidiImportOptions.h"

namespace quavel {

class PartSurveyWorker {
 public:
  using Survey = std::function<ImportedPartList(const MidiImportOptions&)>;
  // The number `Request` gave, and what the survey found for it.
  using Done = std::function<void(int request, ImportedPartList parts)>;

  PartSurveyWorker(Survey survey, Done done);
  // Drops a waiting request and waits for a running survey to end.
  ~PartSurveyWorker();
  PartSurveyWorker(const PartSurveyWorker&) = delete;
  PartSurveyWorker& operator=(const PartSurveyWorker&) = delete;

  // Asks for a survey with `options`; returns the request's number (counting up from 1).
  int Request(const MidiImportOptions& options);

 private:
  void Run();

  Survey survey_;
  Done done_;
  std::mutex mutex_;  // guards the three below
  std::condition_variable wake_;
  std::optional<MidiImportOptions> waiting_;
  int requests_ = 0;
  bool stop_ = false;
  std::thread thread_;  // last: starts when the rest is ready
};

}  // namespace quavel
