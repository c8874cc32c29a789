// A private PulseAudio server for sound tests: one null sink, paced in real time like a sound
// card, listening only on a socket in a folder of the test's own, and a recorder of what the
// sink plays. Both are processes of the test, ended by their ids.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace quavel::test {

class PrivatePulse {
 public:
  // `dir` holds the socket, the server's home and its log.
  explicit PrivatePulse(std::string dir);
  ~PrivatePulse();
  PrivatePulse(const PrivatePulse&) = delete;
  PrivatePulse& operator=(const PrivatePulse&) = delete;

  // Starts the server and sets PULSE_SERVER for this process; empty when it runs, else why not.
  std::string Start();
  // Records the sink's output as raw mono 16-bit samples at 44100 Hz into `path`.
  bool StartRecording(const std::string& path);
  // Appends the samples recorded since the last call, -1 .. 1.
  void ReadMore(std::vector<float>& samples);
  void Stop();

  static constexpr int kRate = 44100;

 private:
  std::string dir_;
  std::string recording_;
  pid_t server_ = 0;
  pid_t recorder_ = 0;
  size_t read_ = 0;  // bytes of the recording read so far
};

}  // namespace quavel::test
