// The profile's "Main Window" and "File History" records in their byte layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/ProfileRecords.h"

namespace quavel {
namespace {

// Each record is encoded, its raw bytes are checked at fixed offsets, and it is then decoded
// again, so an error that encoder and decoder share still shows up. WordAt builds the expected
// number from four bytes, lowest byte first, whatever the byte order of the machine; the caller
// must leave four bytes after the offset. Records cut short are decoded into objects that already
// hold values, which shows what a decoder overwrites and what it keeps. The history rules are run
// as a table of closed paths and resulting entries.
uint32_t WordAt(const std::string& bytes, size_t offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return v;
}

TEST(ProfileRecords, PlacementWordsInTheirOrder) {
  MainWindowPlacement p;
  p.flags = PlacementMaximized;
  p.cy = 600;
  p.cx = 800;
  p.y = 100;
  p.x = -20;
  p.window = 0xABCD;
  const std::string bytes = EncodePlacement(p);
  ASSERT_EQ(bytes.size(), PlacementRecordSize);
  EXPECT_EQ(WordAt(bytes, 0), 0x800u);
  EXPECT_EQ(WordAt(bytes, 4), 600u);
  EXPECT_EQ(WordAt(bytes, 8), 800u);
  EXPECT_EQ(WordAt(bytes, 12), 100u);
  // Negative positions are stored in two's complement: -20 reads back as 0xFFFFFFEC.
  EXPECT_EQ(WordAt(bytes, 16), static_cast<uint32_t>(-20));
  EXPECT_EQ(WordAt(bytes, 24), 0xABCDu);

  MainWindowPlacement back;
  DecodePlacement(bytes, back);
  // Comparing the encodings covers every stored field at once.
  EXPECT_EQ(EncodePlacement(back), bytes);

  // A short record overlays only its own bytes.
  MainWindowPlacement kept;
  kept.x = 7;
  kept.cx = 0x01020304;
  // Ten bytes hold flags (0-3), cy (4-7) and the low half of cx: 0x0320 replaces 0x0304, giving
  // 0x01020320.
  DecodePlacement(bytes.substr(0, 10), kept);
  EXPECT_EQ(kept.flags, 0x800u);
  EXPECT_EQ(kept.cy, 600);
  EXPECT_EQ(kept.cx, 0x01020000 | 800);  // two bytes from the record, two kept
  EXPECT_EQ(kept.x, 7);
}

TEST(ProfileRecords, PlacementLowerLeftAndTopLeft) {
  MainWindowPlacement p;
  p.x = 50;
  p.y = 100;  // 100 pixels above the bottom of a 1080-pixel desktop
  p.cx = 800;
  p.cy = 600;
  // The top edge is 1080 - 100 - 600 = 380; the way back gives 1080 - 380 - 600 = 100.
  const TopLeftRect rect = TopLeftFromPlacement(p, 1080);
  EXPECT_EQ(rect, (TopLeftRect{50, 380, 800, 600}));
  MainWindowPlacement back;
  PlacementFromTopLeft(rect, 1080, back);
  EXPECT_EQ(EncodePlacement(back), EncodePlacement(p));
}

TEST(ProfileRecords, FileHistoryEntriesAt512ByteSteps) {
  FileHistory h;
  h.entries[0] = "/home/anna/Lied.MUS";
  h.entries[3] = "/home/anna/Grüße.MUS";
  const std::string bytes = EncodeFileHistory(h);
  ASSERT_EQ(bytes.size(), HistoryRecordSize);
  EXPECT_EQ(bytes.substr(0, 20), std::string("/home/anna/Lied.MUS") + '\0');
  // Entry 3 starts at byte 1536. The path has 20 letters but 22 bytes, as ü and ß take two each in
  // UTF-8; the final zero makes 23.
  EXPECT_EQ(bytes.substr(3 * 512, 23), std::string("/home/anna/Grüße.MUS") + '\0');
  FileHistory back;
  DecodeFileHistory(bytes, back);
  EXPECT_EQ(back.entries, h.entries);

  FileHistory partial;
  partial.entries[2] = "kept";
  DecodeFileHistory(bytes.substr(0, 600), partial);
  EXPECT_EQ(partial.entries[0], "/home/anna/Lied.MUS");
  EXPECT_EQ(partial.entries[1], "");  // the 88 bytes it has of entry 1 are zeros
  EXPECT_EQ(partial.entries[2], "kept");
}

TEST(ProfileRecords, UpdateFileHistory) {
  struct Case {
    const char* what;
    std::vector<std::string> closed;
    std::vector<std::string> expected;
  };
  // 512 bytes fill an entry completely and leave no room for the final zero, so 511 is the longest
  // path that fits.
  const std::string tooLong = "/" + std::string(511, 'x');
  const Case cases[] = {
      {"filled from the front", {"/a", "/b"}, {"/a", "/b", "", "", ""}},
      {"untitled songs are not listed", {"Unbenannt 3", "/a"}, {"/a", "", "", "", ""}},
      {"a listed path stays where it is", {"/a", "/b", "/a"}, {"/a", "/b", "", "", ""}},
      {"letter case counts", {"/a", "/A"}, {"/a", "/A", "", "", ""}},
      {"the sixth pushes out the oldest",
       {"/1", "/2", "/3", "/4", "/5", "/6"},
       {"/2", "/3", "/4", "/5", "/6"}},
      {"too long for an entry", {tooLong, "/a"}, {"/a", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    FileHistory h;
    // Order matters: paths are entered one after another, as songs are closed.
    for (const std::string& path : c.closed) UpdateFileHistory(h, path);
    EXPECT_EQ(std::vector<std::string>(h.entries.begin(), h.entries.end()), c.expected) << c.what;
  }
  EXPECT_TRUE(FitsHistoryEntry(std::string(511, 'x')));
  EXPECT_FALSE(FitsHistoryEntry(tooLong));
}

}  // namespace
}  // namespace quavel
