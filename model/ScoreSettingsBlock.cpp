/*
 * Turns the score settings and the layout values into one fixed-size run of bytes and back. The
 * fields of both structs are interleaved, so each function takes both. Nothing in the bytes names
 * a field: writer and reader must list the same fields in the same order and width, or everything
 * after the first difference is misread. Neither function checks for errors; DecodeSongFile asks
 * the ByteReader afterwards whether it failed. The brackets themselves and each track's staff
 * number are stored outside the block.
 */
#include "model/ScoreSettingsBlock.h"

#include <algorithm>

namespace quavel {
namespace {

void WriteColor(ByteWriter& out, const StoredColor& c) {
  out.U8(c.blue);
  out.U8(c.green);
  out.U8(c.red);
  out.U8(c.zero);
}

// One statement per byte keeps the reads in stored order, matching WriteColor.
StoredColor ReadColor(ByteReader& in) {
  StoredColor c;
  c.blue = in.U8();
  c.green = in.U8();
  c.red = in.U8();
  c.zero = in.U8();
  return c;
}

}  // namespace

// EncodeSongFile passes the result of LayoutValuesOf as `v`, so a song without a layout stores
// default values here.
void WriteScoreSettingsBlock(ByteWriter& out, const ScoreSettings& s, const LayoutValues& v) {
  // Fixed 80-byte fields keep the offsets independent of the text lengths: three of them put
  // showTitle at 240.
  out.FixedText(s.title, 80);
  out.FixedText(s.subtitle, 80);
  out.FixedText(s.composer, 80);
  out.U8(s.showTitle);
  out.U8(s.showSubtitle);
  out.U8(s.showComposer);
  out.U8(s.showBarNumbers);
  out.U8(s.showDynamics);
  out.U8(s.showTempo);
  out.I16(s.barNumberInterval);
  out.U8(s.barNumbersAtLineStart);
  out.F32(s.viewOriginX);
  out.F32(s.viewOriginY);
  out.U32(s.columnsLink);
  out.I32(v.columnCount);
  out.I32(s.currentPage);
  out.I32(v.pageCount);
  out.U32(s.systemsLink);
  out.U32(s.bracketsLink);
  // One byte holds the count, so it is capped: 300 brackets store 255, where a bare cast would
  // store 44. EncodeSongFile stops after 255 brackets to match. The byte must stay at offset 281,
  // where DecodeSongFile picks it up directly.
  out.U8(static_cast<uint8_t>(std::min(s.bracketCount(), 255)));
  out.U8(v.staffCount);
  out.I32(v.layoutBuilt);
  out.F32(s.zoom);
  // The four arrays are written whole, whatever staffCount says, so the fields behind them keep
  // their offsets.
  for (uint8_t x : v.staffClef) out.U8(x);
  for (float x : v.staffTop) out.F32(x);
  for (float x : v.staffHeight) out.F32(x);
  for (float x : v.staffSpace) out.F32(x);
  out.F32(v.noteAreaWidth);
  out.F32(v.systemHeight);
  out.F32(s.pageWidth);
  out.F32(s.pageHeight);
  out.F32(s.marginLeft);
  out.F32(s.marginRight);
  out.F32(s.marginBottom);
  out.F32(s.marginTop);
  out.F32(v.notesLeft);
  out.F32(s.staffGapBracketed);
  out.F32(s.staffGap);
  out.I32(s.maxNotesPerLine);
  out.F32(v.maxStaffHeight);
  WriteColor(out, s.shadowColor);
  WriteColor(out, s.backgroundColor);
  WriteColor(out, s.inkColor);
  WriteColor(out, s.paperColor);
  out.FixedText(s.textFace, 80);
  out.F32(v.labelWidth);
  out.I32(v.labelChars);
  out.U8(s.showLyrics);
  out.U8(s.lyricAlign);
  out.F32(s.lyricLineSpacing);
  out.F32(s.lyricFirstLine);
  // Second block (offset 665).
  out.U8(s.pageUsage);
  // With pageUsage these six four-byte fields make 25 bytes, taking the block from 665 to 690.
  out.I32(s.printLeftPages);
  out.I32(s.printRightPages);
  out.I32(s.printFrom);
  out.I32(s.printTo);
  out.I32(s.printing);
  out.F32(s.deviceScale);
}

void ReadScoreSettingsBlock(ByteReader& in, ScoreSettings& s, LayoutValues& v) {
  s.title = in.FixedText(80);
  s.subtitle = in.FixedText(80);
  s.composer = in.FixedText(80);
  s.showTitle = in.U8();
  s.showSubtitle = in.U8();
  s.showComposer = in.U8();
  s.showBarNumbers = in.U8();
  s.showDynamics = in.U8();
  s.showTempo = in.U8();
  s.barNumberInterval = in.I16();
  s.barNumbersAtLineStart = in.U8();
  s.viewOriginX = in.F32();
  s.viewOriginY = in.F32();
  s.columnsLink = in.U32();
  v.columnCount = in.I32();
  s.currentPage = in.I32();
  v.pageCount = in.I32();
  s.systemsLink = in.U32();
  s.bracketsLink = in.U32();
  // Consumed although the value is dropped, otherwise staffCount would receive it.
  in.U8();  // bracketCount: the caller reads it from the block to know how many follow
  // DecodeSongFile sets staffCount and layoutBuilt back to 0 after this call, so their stored
  // values don't outlast a load.
  v.staffCount = in.U8();
  v.layoutBuilt = in.I32();
  s.zoom = in.F32();
  for (uint8_t& x : v.staffClef) x = in.U8();
  for (float& x : v.staffTop) x = in.F32();
  for (float& x : v.staffHeight) x = in.F32();
  for (float& x : v.staffSpace) x = in.F32();
  v.noteAreaWidth = in.F32();
  v.systemHeight = in.F32();
  s.pageWidth = in.F32();
  s.pageHeight = in.F32();
  s.marginLeft = in.F32();
  s.marginRight = in.F32();
  s.marginBottom = in.F32();
  s.marginTop = in.F32();
  v.notesLeft = in.F32();
  s.staffGapBracketed = in.F32();
  s.staffGap = in.F32();
  s.maxNotesPerLine = in.I32();
  v.maxStaffHeight = in.F32();
  s.shadowColor = ReadColor(in);
  s.backgroundColor = ReadColor(in);
  s.inkColor = ReadColor(in);
  s.paperColor = ReadColor(in);
  s.textFace = in.FixedText(80);
  v.labelWidth = in.F32();
  v.labelChars = in.I32();
  s.showLyrics = in.U8();
  s.lyricAlign = in.U8();
  s.lyricLineSpacing = in.F32();
  s.lyricFirstLine = in.F32();
  s.pageUsage = in.U8();
  s.printLeftPages = in.I32();
  s.printRightPages = in.I32();
  s.printFrom = in.I32();
  s.printTo = in.I32();
  s.printing = in.I32();
  s.deviceScale = in.F32();
}

}  // namespace quavel
