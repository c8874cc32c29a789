#include "model/SongFile.h"

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>

#include "base/BinaryIO.h"
#include "model/ScoreSettingsBlock.h"

namespace quavel {
namespace {

constexpr size_t kHeaderSize = 518;
constexpr size_t kTrackRecordSize = 97;
constexpr size_t kBarRecordSize = 18;
constexpr size_t kLyricRecordSize = 38;
constexpr size_t kNoteRecordSize = 9;
constexpr size_t kBracketRecordSize = 13;

void WriteTrack(ByteWriter& out, const Track& track, uint8_t staff) {
  out.FixedText(track.name, 80);
  out.U32(0);
  out.I32(track.barCount());
  out.U8(track.instrument);
  out.U8(staff);
  out.U8(track.clef);
  out.F32(track.staffSize);
  out.U8(track.visible);
  out.U8(track.showLabel);
}

void WriteBar(ByteWriter& out, const Bar& bar) {
  out.Zeros(12);
  out.U8(bar.tempo);
  out.U8(bar.volume);
  out.U8(bar.numerator);
  out.U8(bar.denominator);
  out.U8(bar.length);
  out.U8(bar.flags);
  out.I32(static_cast<int32_t>(bar.lyrics.size()));
  for (const LyricEntry& entry : ListOrder(bar.lyrics)) {
    out.Zeros(36);
    out.I16(entry.position);
    for (const Cp850String& verse : entry.verses) {
      // A verse is a C string in the file: it ends at its first NUL.
      const std::string_view text(verse.storedBytes().c_str());
      out.I32(static_cast<int32_t>(text.size() + 1));
      out.Bytes(text);
      out.U8(0);
    }
  }
  out.I32(static_cast<int32_t>(bar.notes.size()));
  for (const Note& note : ListOrder(bar.notes)) {
    out.U32(0);
    out.I8(note.position);
    out.U8(note.duration);
    out.U8(note.pitch);
    out.U16(note.attributes);
  }
}

// The length of the C string at the start of a field: up to its first NUL, or all of it.
// Verses are a few bytes: a plain loop beats a call to memchr.
size_t CTextLength(std::string_view field) {
  if (field.size() > 32) return std::min(field.find('\0'), field.size());
  size_t n = 0;
  while (n < field.size() && field[n] != '\0') ++n;
  return n;
}

// A count read from the file that the rest of the data cannot hold marks the file damaged.
bool CountFits(ByteReader& in, int32_t count, size_t minRecordSize) {
  if (count < 0 || static_cast<uint64_t>(count) * minRecordSize > in.remaining()) {
    in.Fail();
    return false;
  }
  return true;
}

uint32_t LittleEndian32(const unsigned char* at) {
  return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

// The bar record's six fields.
void ReadBarFields(const unsigned char* record, Bar& bar) {
  bar.tempo = record[12];
  bar.volume = record[13];
  bar.numerator = record[14];
  bar.denominator = record[15];
  bar.length = record[16];
  bar.flags = record[17];
}

// The notes of `count` 9-byte records at `raw`, straight into the bar's share of the load's
// note blocks: this is where a large song spends its load time. Each record read is linked at
// the head of the list, so the list holds them in file order.
void ReadNotes(const unsigned char* raw, size_t count, Bar& bar, NotePool& pool) {
  Note* out = pool.Fill(bar.notes, count);
  for (size_t i = 0; i < count; ++i, raw += kNoteRecordSize) {
    // Bytes 4 to 6 are position, duration and pitch; the fourth byte read is masked off.
    uint32_t positionDurationPitch;
    std::memcpy(&positionDurationPitch, raw + 4, sizeof positionDurationPitch);
    if constexpr (std::endian::native == std::endian::big) {
      positionDurationPitch = __builtin_bswap32(positionDurationPitch);
    }
    StoreLoadedNote(out + i, positionDurationPitch, static_cast<uint16_t>(raw[7] | raw[8] << 8));
  }
}

// Most bars have no lyric entries and are whole: read in one step, with the checks the
// general way below makes, or left to it (false).
bool ReadPlainBar(ByteReader& in, Bar& bar, NotePool& pool) {
  constexpr size_t kHead = kBarRecordSize + 8;  // the record, no lyric entries, the note count
  if (in.failed() || in.remaining() < kHead) return false;
  const unsigned char* at = in.Unread();
  if (LittleEndian32(at + kBarRecordSize) != 0) return false;
  const uint32_t noteCount = LittleEndian32(at + kBarRecordSize + 4);  // negative: very large
  if (noteCount > (in.remaining() - kHead) / kNoteRecordSize) return false;
  ReadBarFields(at, bar);
  ReadNotes(at + kHead, noteCount, bar, pool);
  in.Skip(kHead + noteCount * kNoteRecordSize);
  return true;
}

void ReadBarBody(ByteReader& in, Bar& bar, NotePool& pool) {
  const int32_t lyricCount = in.I32();
  if (!CountFits(in, lyricCount, kLyricRecordSize + 8 * 4)) return;
  bar.lyrics.reserve(static_cast<size_t>(lyricCount));
  for (int32_t i = 0; i < lyricCount && !in.failed(); ++i) {
    // Each entry read is linked at the head of the list; one that breaks off is dropped.
    LyricEntry& entry = bar.lyrics.emplace_back();
    in.Skip(36);
    entry.position = in.I16();
    for (Cp850String& verse : entry.verses) {
      const int32_t length = in.I32();
      if (!CountFits(in, length, 1)) break;
      const std::string_view text = in.Bytes(static_cast<size_t>(length));
      verse.storedBytes().assign(text.data(), CTextLength(text));
    }
    if (in.failed()) bar.lyrics.pop_back();
  }
  if (in.failed()) return;
  const int32_t noteCount = in.I32();
  if (!CountFits(in, noteCount, kNoteRecordSize)) return;
  const auto* raw = reinterpret_cast<const unsigned char*>(
      in.Bytes(static_cast<size_t>(noteCount) * kNoteRecordSize).data());
  ReadNotes(raw, static_cast<size_t>(noteCount), bar, pool);
}

void ReadTrack(ByteReader& in, Track& track, uint8_t& staff, NotePool& pool) {
  if (!in.Has(kTrackRecordSize)) {
    in.Fail();
    return;
  }
  track.name = in.FixedText(80);
  in.Skip(4);
  const int32_t barCount = in.I32();
  track.instrument = in.U8();
  staff = in.U8();
  track.clef = in.U8();
  track.staffSize = in.F32();
  track.visible = in.U8();
  track.showLabel = in.U8();
  track.bars.clear();
  if (!CountFits(in, barCount, kBarRecordSize + 8)) return;
  // The bars are made in one go; those a damaged file leaves unread are dropped again.
  AppendNewBars(track.bars, static_cast<size_t>(barCount));
  for (int32_t i = 0; i < barCount; ++i) {
    Bar& bar = *track.bars[static_cast<size_t>(i)];
    if (ReadPlainBar(in, bar, pool)) continue;
    if (!in.Has(kBarRecordSize)) {
      in.Fail();
      track.bars.resize(static_cast<size_t>(i));
      return;
    }
    ReadBarFields(reinterpret_cast<const unsigned char*>(in.Bytes(kBarRecordSize).data()), bar);
    ReadBarBody(in, bar, pool);
    if (in.failed()) {
      // A bar whose notes or lyrics broke off keeps what was read of it.
      track.bars.resize(static_cast<size_t>(i) + 1);
      return;
    }
  }
}

}  // namespace

std::string FileNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

std::string EncodeSongFile(const Song& song) {
  auto lock = song.Lock();
  std::string bytes;
  size_t estimate = kHeaderSize + ScoreSettingsBlockSize + 514 + 16 * kTrackRecordSize;
  for (const Track& track : song.tracks) {
    for (const auto& bar : track.bars) estimate += 26 + bar->notes.size() * kNoteRecordSize;
  }
  bytes.reserve(estimate);
  ByteWriter out(bytes);
  out.Bytes("QMUS");
  out.U8(1);
  out.U8(0);
  out.FixedText("File-Info", 512);
  const LayoutValues& layout = LayoutValuesOf(song);
  WriteScoreSettingsBlock(out, song.settings, layout);
  out.I16(song.info.key);
  out.FixedText(song.info.text, 512);
  int written = 0;
  for (const Bracket& bracket : ListOrder(song.settings.brackets)) {
    if (written++ == 255) break;  // the stored count is one byte
    out.U32(0);
    out.I32(bracket.firstStaff);
    out.I32(bracket.lastStaff);
    out.U8(bracket.isBrace);
  }
  for (int t = 0; t < TrackCount; ++t) {
    const Track& track = song.tracks[t];
    WriteTrack(out, track, layout.trackStaff[t]);
    for (const auto& bar : track.bars) WriteBar(out, *bar);
  }
  return bytes;
}

std::string SaveFailureReason(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "Der Datenträger ist voll.";
    case EACCES:
    case EPERM:
      return "Keine Schreibberechtigung.";
    case EROFS:
      return "Der Datenträger ist schreibgeschützt.";
    case ENOENT:
    case ENOTDIR:
      return "Der Ordner existiert nicht.";
    case ENAMETOOLONG:
      return "Der Dateiname ist zu lang.";
    case EISDIR:
      return "Unter diesem Namen gibt es einen Ordner.";
    case EINVAL:
      return "Das Ziel ist keine gewöhnliche Datei.";
    case ELOOP:
      return "Die symbolischen Verknüpfungen bilden einen Kreis.";
    default:
      return "Fehler des Systems (" + std::string(std::strerror(error)) + ").";
  }
}

SongFileResult WriteSongFile(Song& song, const std::string& path, const WriteFunction& write) {
  std::string bytes;
  uint64_t changes;
  {
    auto lock = song.Lock();
    changes = song.modified.changes();
    bytes = EncodeSongFile(song);
  }
  if (!WriteFileAtomically(path, bytes, nullptr, write)) {
    return {false, std::string(MsgCannotSave) + " " + SaveFailureReason(errno)};
  }
  RemoveLeftoverTemporaries(path);
  auto lock = song.Lock();
  song.name = FileNameOf(path);
  song.path = path;
  // An edit made while the file was written is not in it: the song stays modified.
  song.modified.ClearIfUnchangedSince(changes);
  return {};
}

SongFileResult DecodeSongFile(Song& song, std::string_view bytes) {
  if (bytes.size() < 4 || bytes.substr(0, 4) != "QMUS") return {false, MsgWrongFormat};
  auto lock = song.Lock();
  song.loading = 1;
  ByteReader in(bytes);
  in.Skip(kHeaderSize);
  ScoreSettings& s = song.settings;
  const size_t blockStart = in.position();
  // A song read and not laid out since is written back with the values its file held.
  song.layout = std::make_unique<ScoreLayoutData>();
  LayoutValues& stored = song.layout->values;
  ReadScoreSettingsBlock(in, s, stored);
  const uint8_t bracketCount = in.failed() ? 0 : static_cast<uint8_t>(bytes[blockStart + 281]);
  song.info.key = in.I16();
  song.info.text = in.FixedText(512);
  // Links and layout state of the stored block mean nothing until the next layout run.
  s.systemsLink = 0;
  s.bracketsLink = 0;
  s.brackets.clear();
  stored.layoutBuilt = 0;
  stored.staffCount = 0;
  for (int i = 0; i < bracketCount && in.Has(kBracketRecordSize); ++i) {
    Bracket b;
    in.Skip(4);
    b.firstStaff = in.I32();
    b.lastStaff = in.I32();
    b.isBrace = in.U8();
    LinkAtHead(s.brackets, b);
  }
  if (s.bracketCount() < bracketCount) in.Fail();
  // The notes of all bars share a few blocks; the file cannot hold more notes than records.
  NotePool pool(in.remaining() / kNoteRecordSize);
  for (int t = 0; t < TrackCount; ++t) {
    if (in.failed()) break;
    ReadTrack(in, song.tracks[t], stored.trackStaff[t], pool);
  }
  song.loading = 0;
  if (in.failed()) return {false, MsgTruncated};
  return {};
}

SongFileResult ReadSongFile(Song& song, const std::string& path) {
  FileBytes bytes;
  if (!ReadWholeFile(path, bytes)) return {false, MsgCannotOpen};
  RemoveLeftoverTemporaries(path);
  SongFileResult result = DecodeSongFile(song, bytes.view());
  if (result.ok || result.message == MsgTruncated) {
    auto lock = song.Lock();
    song.name = FileNameOf(path);
    song.path = path;
  }
  return result;
}

}  // namespace quavel
