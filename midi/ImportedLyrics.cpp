/*
 * Turns raw text events into clean syllables and hangs them on the bars as lyric entries.
 * SyllablesOf strips and hyphenates the texts, while NoteStarts flattens the bars into the
 * ascending list of times that SyllablesOnNotes and PlaceSyllables both search by bisection. Times
 * count from the start of the song; running sums of the bar lengths convert between them and
 * positions in a bar.
 */
#include "midi/ImportedLyrics.h"

#include <algorithm>
#include <cstdlib>

#include "base/Codepage850.h"

namespace quavel {
namespace {

// How far from its syllable a note may start and still take it: a sixteenth.
constexpr int32_t kNearNote = 4;

bool IsBreak(char32_t c) {
  return c <= U' ' || c == U'/' || c == U'\\';
}

// The text is never empty, which the look at its last character in SyllablesOf relies on.
struct Piece {
  int32_t time;
  std::u32string text;
  bool endsWord;
};

}  // namespace

std::vector<Syllable> SyllablesOf(const std::vector<TimedText>& texts, LegacyText legacy) {
  std::vector<Piece> pieces;
  bool marksWords = false;
  for (const TimedText& t : texts) {
    if (IsKaraokeHeader(t.bytes)) continue;
    std::u32string text = DecodeMidiText(t.bytes, legacy);
    size_t first = 0;
    while (first < text.size() && IsBreak(text[first])) ++first;
    size_t last = text.size();
    while (last > first && IsBreak(text[last - 1])) --last;
    const bool breakBefore = first > 0;
    const bool breakAfter = last < text.size();
    marksWords = marksWords || breakBefore || breakAfter;
    // A mark in front of this text ends the word before it, so hyphens have to wait for a second
    // pass.
    if (breakBefore && !pieces.empty()) pieces.back().endsWord = true;
    if (first == last) continue;  // a line mark or blank alone
    pieces.push_back({t.time, text.substr(first, last - first), breakAfter});
  }
  std::vector<Syllable> syllables;
  syllables.reserve(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::u32string& text = pieces[i].text;
    // "Hal", "lo ", "du" become "Hal-", "lo", "du": the blank after "lo" ends its word.
    const bool joinsNext = marksWords && !pieces[i].endsWord && i + 1 < pieces.size();
    if (joinsNext && text.back() != U'-') text += U'-';
    std::string utf8;
    for (char32_t c : text) AppendUtf8(utf8, c);
    syllables.push_back({pieces[i].time, Cp850String::FromUtf8(utf8)});
  }
  return syllables;
}

std::vector<int32_t> NoteStarts(const std::vector<std::unique_ptr<Bar>>& bars) {
  std::vector<int32_t> starts;
  int32_t barStart = 0;
  for (const auto& bar : bars) {
    for (const Note& note : bar->notes) {
      if ((note.attributes & NoteRest) == 0) starts.push_back(barStart + note.position);
    }
    barStart += bar->length;
  }
  std::sort(starts.begin(), starts.end());
  // Notes of a chord share one start; unique drops the repeats only because the sort has put them
  // side by side.
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return starts;
}

int SyllablesOnNotes(const std::vector<Syllable>& syllables, const std::vector<int32_t>& starts) {
  int count = 0;
  for (const Syllable& s : syllables) {
    if (std::binary_search(starts.begin(), starts.end(), s.time)) ++count;
  }
  return count;
}

void PlaceSyllables(const std::vector<Syllable>& syllables, const std::vector<int32_t>& starts,
                    int verse, std::vector<std::unique_ptr<Bar>>& bars) {
  if (verse < 0 || verse >= VerseCount || bars.empty()) return;
  std::vector<int32_t> barStarts;
  barStarts.reserve(bars.size() + 1);
  int32_t end = 0;
  for (const auto& bar : bars) {
    barStarts.push_back(end);
    end += bar->length;
  }
  int32_t placed = -1;  // where the syllable before went
  LyricEntry* previous = nullptr;
  for (size_t i = 0; i < syllables.size(); ++i) {
    const int32_t time = syllables[i].time;
    // At least time + 1, so that a note exactly at this time stays allowed when the next syllable
    // has the same time.
    const int32_t next =
        i + 1 < syllables.size() ? std::max(syllables[i + 1].time, time + 1) : INT32_MAX;
    // The nearest note start between the neighbours; of two as near the later.
    int32_t at = time;
    // One above the limit, so that a note 4 away still counts. For time 100 and starts 98 and 102
    // the later one wins, unless the next syllable starts at 102 or before.
    int32_t best = kNearNote + 1;
    auto it = std::lower_bound(starts.begin(), starts.end(), time - kNearNote);
    for (; it != starts.end() && *it <= time + kNearNote; ++it) {
      if (*it <= placed || *it >= next) continue;
      const int32_t distance = std::abs(*it - time);
      if (distance <= best) best = distance, at = *it;
    }
    const Cp850String& text = syllables[i].text;
    // A syllable at the time of the one before is sung with it.
    if (i > 0 && time == syllables[i - 1].time) at = placed;
    if (at <= placed || at >= end) {
      // No room of its own: it is sung with the syllable before.
      if (previous && at <= placed) {
        Cp850String& joined = previous->verses[static_cast<size_t>(verse)];
        joined = Cp850String::FromBytes(joined.storedBytes() + " " + text.storedBytes());
      }
      continue;
    }
    // Here the time is above placed, so at least 0, and below end, so a bar is found. With bars
    // starting at 0 and 64, time 64 falls in the second.
    const size_t barIndex = static_cast<size_t>(
        std::upper_bound(barStarts.begin(), barStarts.end(), at) - barStarts.begin() - 1);
    Bar& bar = *bars[barIndex];
    const auto position = static_cast<int16_t>(at - barStarts[barIndex]);
    auto entry = std::find_if(bar.lyrics.begin(), bar.lyrics.end(),
                              [&](const LyricEntry& e) { return e.position == position; });
    if (entry == bar.lyrics.end()) {
      LyricEntry fresh = NewLyricEntry();
      fresh.position = position;
      LinkAtHead(bar.lyrics, std::move(fresh));
      // Taken from the end of the storage, so LinkAtHead has to leave the new entry there.
      entry = bar.lyrics.end() - 1;
    }
    entry->verses[static_cast<size_t>(verse)] = text;
    previous = &*entry;
    placed = at;
  }
}

}  // namespace quavel
