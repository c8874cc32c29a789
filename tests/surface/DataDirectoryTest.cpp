/*
 * Builds small folder trees in a scratch directory and checks which one FindDataDirectory returns
 * for a given program folder. A candidate counts once it holds fonts/QuavelClassic.otf, which
 * PutFont creates along with its parent folders. When no candidate qualifies, the second argument,
 * "/built" here, must come back unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "surface/DataDirectory.h"
#include "tests/support/ScratchDirTest.h"

namespace quavel {
namespace {

using DataDirectoryTest = test::ScratchDirTest;

void PutFont(const std::filesystem::path& dataDir) {
  std::filesystem::create_directories(dataDir / "fonts");
  std::ofstream(dataDir / "fonts" / "QuavelClassic.otf") << "font";
}

TEST_F(DataDirectoryTest, InstalledUnderAPrefixUsesShareBesideBin) {
  std::filesystem::create_directories(dir / "usr" / "bin");
  PutFont(dir / "usr" / "share" / "quavel");
  EXPECT_EQ(FindDataDirectory(P("usr/bin"), "/built"), P("usr/share/quavel"));
}

TEST_F(DataDirectoryTest, FlatFolderWithFontsBesideTheProgram) {
  PutFont(dir / "Quavel");
  EXPECT_EQ(FindDataDirectory(P("Quavel"), "/built"), P("Quavel"));
}

// Both candidates hold the font, so the search order alone decides the result.
TEST_F(DataDirectoryTest, PrefixLayoutComesBeforeTheFlatOne) {
  PutFont(dir / "bin");
  PutFont(dir / "share" / "quavel");
  EXPECT_EQ(FindDataDirectory(P("bin"), "/built"), P("share/quavel"));
}

// The fonts folders exist but are empty, so testing for the folder instead of the font file would
// fail here.
TEST_F(DataDirectoryTest, AFontsFolderWithoutTheFontDoesNotCount) {
  std::filesystem::create_directories(dir / "share" / "quavel" / "fonts");
  std::filesystem::create_directories(dir / "bin" / "fonts");
  EXPECT_EQ(FindDataDirectory(P("bin"), "/built"), "/built");
}

TEST_F(DataDirectoryTest, NoProgramFolderGivesTheBuiltInOne) {
  EXPECT_EQ(FindDataDirectory("", "/built"), "/built");
}

}  // namespace
}  // namespace quavel
