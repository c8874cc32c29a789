// The editor's short tones: a pitch when a note is entered or the cursor lands on one, a beep
// when an edit is refused. The editor talks to this interface; tests give it a recording one.
#pragma once

namespace quavel {

class ToneGenerator {
 public:
  virtual ~ToneGenerator() = default;
  // Starts a sine tone of `frequency` Hz for `milliseconds` and returns at once; a new tone
  // replaces one still sounding. False when there is no audio output (nothing sounds then).
  virtual bool Play(int frequency, int milliseconds) = 0;
};

}  // namespace quavel
