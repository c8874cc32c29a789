#include "midi/ImportedLook.h"

#include <algorithm>
#include <string>

#include "base/Codepage850.h"

namespace quavel {
namespace {

constexpr int kMiddleC = 48;
// The middle of a tenor-range part lies from the d ten semitones below middle c up to the c
// sharp just above it (a middle on the d above is an alto's or a low melody's, in treble).
constexpr int kTenorLowest = kMiddleC - 10;
constexpr int kTenorAbove = kMiddleC + 2;
constexpr size_t kMaxTitleChars = 79;

// Diatonic index (c = 0 .. h = 6) of each semitone of the octave.
constexpr std::array<int, 12> kWhiteKeyIndex = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};

int StepOf(int pitch) {
  return 7 * (pitch / 12) + kWhiteKeyIndex[static_cast<size_t>(pitch % 12)];
}

// The pitches on the bottom and top line of a clef's staff.
struct StaffRange {
  int bottom, top;
};
constexpr StaffRange kTrebleStaff = {52, 65};            // e .. f, sounding an octave up
constexpr StaffRange kTrebleOctaveDownStaff = {40, 53};  // the same an octave lower
constexpr StaffRange kBassStaff = {31, 45};              // G .. a

// Ledger lines all notes need together on a staff.
uint64_t LedgerLines(const PitchCounts& counts, StaffRange staff) {
  const int bottom = StepOf(staff.bottom);
  const int top = StepOf(staff.top);
  uint64_t lines = 0;
  for (size_t pitch = 0; pitch < counts.size(); ++pitch) {
    if (counts[pitch] == 0) continue;
    const int step = StepOf(static_cast<int>(pitch));
    const int outside = step < bottom ? bottom - step : step > top ? step - top : 0;
    lines += static_cast<uint64_t>(outside / 2) * counts[pitch];
  }
  return lines;
}

// Length of the UTF-8 sequence starting with `lead` (0 for a byte no sequence starts with).
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const int length = SequenceLength(static_cast<unsigned char>(bytes[i]));
    if (length == 0 || bytes.size() - i < static_cast<size_t>(length)) return false;
    for (int k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += static_cast<size_t>(length);
  }
  return true;
}

// Control characters become blanks, blanks at both ends go, the rest becomes code page 850.
Cp850String CleanTitle(const std::u32string& text) {
  std::string utf8;
  for (char32_t cp : text) {
    const bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
    AppendUtf8(utf8, control ? U' ' : cp);
  }
  const size_t first = utf8.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  utf8 = utf8.substr(first, utf8.find_last_not_of(' ') - first + 1);
  return Cp850String::FromUtf8(utf8).Left(kMaxTitleChars);
}

std::u32string DecodeUtf8(std::string_view bytes) {
  std::u32string text;
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const int length = SequenceLength(lead);
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    text += cp;
    i += static_cast<size_t>(length);
  }
  return text;
}

}  // namespace

uint8_t ClefForPitches(const PitchCounts& counts) {
  uint64_t total = 0, below = 0;
  for (size_t pitch = 0; pitch < counts.size(); ++pitch) {
    total += counts[pitch];
    if (static_cast<int>(pitch) < kMiddleC) below += counts[pitch];
  }
  if (total == 0) return ClefTreble;
  const bool bass = below * 2 > total;
  const uint64_t usual = LedgerLines(counts, bass ? kBassStaff : kTrebleStaff);
  if (LedgerLines(counts, kTrebleOctaveDownStaff) * 2 < usual) return ClefTrebleOctaveDown;
  return bass ? ClefBass : ClefTreble;
}

uint8_t ClefForRange(const PitchCounts& counts) {
  uint64_t total = 0;
  for (uint32_t count : counts) total += count;
  if (total == 0) return ClefTreble;
  // The pitch at the middle of all notes, the lower one of two.
  int median = 0;
  for (uint64_t seen = 0; median < static_cast<int>(counts.size()); ++median) {
    seen += counts[static_cast<size_t>(median)];
    if (seen * 2 >= total) break;
  }
  const uint64_t treble = LedgerLines(counts, kTrebleStaff);
  const uint64_t bass = LedgerLines(counts, kBassStaff);
  const bool bassFits = bass < treble || (bass == treble && median < kMiddleC);
  const uint64_t fewer = std::min(treble, bass);
  // Tenor range: centred round middle c or below it, with at least half a ledger line a note
  // even on the better staff, of which treble-8 saves a third or more.
  const bool tenorCentre = median >= kTenorLowest && median < kTenorAbove;
  const bool manyLines = fewer * 2 >= total;
  if (tenorCentre && manyLines && LedgerLines(counts, kTrebleOctaveDownStaff) * 3 < fewer * 2) {
    return ClefTrebleOctaveDown;
  }
  return bassFits ? ClefBass : ClefTreble;
}

int KeyForSignature(int sharpsOrFlats) {
  if (sharpsOrFlats < -7 || sharpsOrFlats > 7) return -1;
  // The key codes run round the circle of fifths from C: G is 1, F is 11.
  return (sharpsOrFlats + 12) % 12;
}

std::u32string DecodeMidiText(std::string_view bytes, LegacyText legacy) {
  bytes = bytes.substr(0, bytes.find('\0'));
  if (IsUtf8(bytes)) return DecodeUtf8(bytes);
  std::u32string text;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text += legacy == LegacyText::Cp850 ? Cp850ToCodePoint(byte) : static_cast<char32_t>(byte);
  }
  return text;
}

Cp850String TitleFromMidiText(std::string_view bytes, LegacyText legacy) {
  return CleanTitle(DecodeMidiText(bytes, legacy));
}

Cp850String TrackNameFromMidiText(std::string_view bytes, LegacyText legacy) {
  const std::u32string text = DecodeMidiText(bytes, legacy);
  if (std::all_of(text.begin(), text.end(), [](char32_t c) { return c <= U' '; })) return {};
  std::string utf8;
  for (char32_t c : text) AppendUtf8(utf8, c);
  return Cp850String::FromUtf8(utf8).Left(kMaxTitleChars);
}

Cp850String TitleFromFileName(std::string_view utf8) {
  const size_t dot = utf8.rfind('.');
  if (dot != std::string_view::npos && dot > 0) utf8 = utf8.substr(0, dot);
  // Names that are no valid UTF-8 are taken as Latin-1, as a MIDI text would be.
  return TitleFromMidiText(utf8);
}

void SetImportedTitles(ScoreSettings& settings, const Cp850String& title) {
  settings.title = title;
  settings.showTitle = title.empty() ? 0 : 1;
  settings.subtitle.clear();
  settings.composer.clear();
  settings.showSubtitle = 0;
  settings.showComposer = 0;
  settings.showTempo = 0;
  settings.showDynamics = 0;
}

}  // namespace quavel
