// The script reader: [Title] values, counts, lines, [Files] fields and paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/GetInfos.h"
#include "installer/InstPath.h"
#include "installer/InstScript.h"
#include "tests/installer/InstallerTest.h"

namespace quavel::test {
namespace {

// `script` is written to the medium byte for byte, so each case controls its own line ends and
// encoding.
struct TitleCase {
  const char* name;
  std::string script;
  InstallState expected;  // InstPath unused
};

std::string Repeat(char c, std::size_t n) {
  return std::string(n, c);
}

// Comments are cut at the semicolon and leading blanks dropped, but blanks before the semicolon
// stay: "   Quavel ; Produkt" gives "Quavel " with its last space. A line holding only a comment
// still counts as a field, an empty one.
const std::vector<TitleCase>& TitleCases() {
  // In LongLines the title and path stop at 79 characters, the path as "/" plus 78, and the
  // program name at 19. The rest of a long line is discarded, or the next field would begin with
  // it. In CodePage850 the literal is split after \xE1 because the following "e" would be read as
  // another hex digit.
  static const std::vector<TitleCase> cases = {
      {"CrLf",
       "[Title]\r\nQuavel\r\n/opt/quavel\r\nQUAVEL\r\nQuavel Liededitor\r\n",
       {"Quavel", "/opt/quavel", "", "QUAVEL", "Quavel Liededitor"}},
      {"LfOnly",
       "[Title]\nQuavel\n/opt/quavel\nQUAVEL\nQuavel Liededitor\n",
       {"Quavel", "/opt/quavel", "", "QUAVEL", "Quavel Liededitor"}},
      {"LastLineUnended",
       "[Title]\nQuavel\n/opt/q\nQUAVEL\nLieder",
       {"Quavel", "/opt/q", "", "QUAVEL", "Lieder"}},
      {"OtherSectionsFirst",
       "Vorwort\r\n[Dirs]\r\n1\r\nBIN\r\n; [Title fehlt hier]\r\n[Files]\r\n0\r\n"
       "[Title]\r\nQ\r\n/q\r\nQ.EXE\r\nQ-Titel\r\n[Fonts]\r\n0\r\n",
       {"Q", "/q", "", "Q.EXE", "Q-Titel"}},
      {"CommentsAndBlanks",
       "[Title]   ; Kopf\r\n   Quavel ; Produkt\r\n  /opt/q\r\n  QUAVEL;Programm\r\n;nur "
       "Kommentar\r\n",
       {"Quavel ", "/opt/q", "", "QUAVEL", ""}},
      {"FieldsMissing", "[Title]\r\nQuavel\r\n/opt/q\r\n", {"Quavel", "/opt/q", "", "", ""}},
      {"NoTitleSection", "[Dirs]\r\n1\r\nBIN\r\n", {"", "", "", "", ""}},
      {"LongLines",
       std::string("[Title]\r\n") + Repeat('a', 79) + "\r\n/" + Repeat('b', 90) + "\r\n" +
           Repeat('c', 30) + "\r\nTitel\r\n",
       {Repeat('a', 79), std::string("/") + Repeat('b', 78), "", Repeat('c', 19), "Titel"}},
      {"CodePage850",
       "[Title]\r\nGr\x81\xE1"
       "e\r\n/opt/q\r\nQ\r\nZeichens\x84tze\r\n",
       {"Grüße", "/opt/q", "", "Q", "Zeichensätze"}},
  };
  return cases;
}

class TitleTest : public InstallerTest, public ::testing::WithParamInterface<TitleCase> {};

// InstPath is checked against `medium` and not the case, since the scratch path is known only at
// run time.
TEST_P(TitleTest, GetInfosReadsTheTitleSection) {
  const TitleCase& c = GetParam();
  WriteFile(medium + "/Install.INI", c.script);
  InstallState state;
  GetInfos(state, medium);
  EXPECT_EQ(state.ProgTitle, c.expected.ProgTitle);
  EXPECT_EQ(state.ProgPath, c.expected.ProgPath);
  EXPECT_EQ(state.ExeName, c.expected.ExeName);
  EXPECT_EQ(state.Title, c.expected.Title);
  EXPECT_EQ(state.InstPath, medium);
}

// The case name becomes part of the test name, so it must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Scripts, TitleTest, ::testing::ValuesIn(TitleCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallerTest, GetInfosMapsADrivePathToTheHomeFolder) {
  // The drive is replaced by the home folder and the closing backslash is dropped.
  WriteFile(medium + "/Install.INI", "[Title]\r\nQuavel\r\nC:\\QUAVEL\\\r\nQ\r\nT\r\n");
  InstallState state;
  GetInfos(state, medium);
  EXPECT_EQ(state.ProgPath, home + "/QUAVEL");
}

TEST_F(InstallerTest, ScriptIsFoundInAnyLetterCase) {
  for (const char* name : {"install.ini", "INSTALL.INI", "Install.Ini"}) {
    WriteFile(medium + "/" + name, "[Title]\nT\n");
    InstallState state;
    GetInfos(state, medium);
    EXPECT_EQ(state.ProgTitle, "T") << name;
    // Each spelling is removed again so that the next one is the only script on the medium. The
    // last check needs this too, as a script left behind would supply the title "T".
    std::filesystem::remove(medium + "/" + name);
  }
  // A name that only begins like the script's does not count, and without a script the title stays
  // empty.
  WriteFile(medium + "/Install.INI.alt", "[Title]\nT\n");
  InstallState state;
  GetInfos(state, medium);
  EXPECT_EQ(state.ProgTitle, "");
}

struct CountCase {
  const char* section;
  int count;
};

TEST(ScriptCount, CountsOfASection) {
  // A count that is negative, not a number, blank or absent reads as 0. In the blank case the line
  // after it is not taken instead.
  const std::vector<CountCase> cases = {
      {"[Dirs]\r\n2\r\nA\r\nB\r\n", 2},
      {"[Dirs]\n3 ; drei\n", 3},
      {"[Dirs]\r\n  4\r\n", 4},
      {"[Dirs]\r\n0\r\nA\r\n", 0},
      {"[Dirs]\r\n-2\r\nA\r\n", 0},
      {"[Dirs]\r\nzwei\r\n", 0},
      {"[Dirs]\r\n\r\nA\r\n", 0},
      {"[Dirs]", 0},
      {"[Dirs]\r\n", 0},
  };
  for (const CountCase& c : cases) {
    // The 7 under [Title] stands in front so that a count read from the wrong section shows up.
    const InstallScript script{std::string("[Title]\r\n7\r\n") + c.section};
    ScriptReader file(script);
    ASSERT_TRUE(file.FindSection("[Dirs]")) << c.section;
    EXPECT_EQ(ReadCount(file), c.count) << c.section;
  }
}

TEST(ScriptLines, ReadLnFindsEitherLineEndAndKeepsTheLimit) {
  // A lone "\r" inside a line is kept as text; only "\n" or "\r\n" ends one. Of the 100 x's 79 are
  // returned and the other 21 skipped, so the next call gives "ende". Reading past the end gives
  // an empty string.
  const InstallScript script{"eins\r\nzwei\nd\rrei\r\n" + std::string(100, 'x') + "\nende"};
  ScriptReader file(script);
  EXPECT_EQ(ReadLn(file, kLineLimit), "eins");
  EXPECT_EQ(ReadLn(file, kLineLimit), "zwei");
  EXPECT_EQ(ReadLn(file, kLineLimit), "d\rrei");
  EXPECT_EQ(ReadLn(file, kLineLimit), std::string(79, 'x'));
  EXPECT_EQ(ReadLn(file, kLineLimit), "ende");
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(ReadLn(file, kLineLimit), "");
}

TEST(ScriptLines, SectionIsFoundOnlyByItsWholeHeader) {
  // Neither the longer "[Files2]" nor the unclosed "[Files" may match; stopping at the first would
  // give 9 instead of 5.
  const InstallScript script{"[Files2]\r\n9\r\n[Files\r\n[Files]\r\n5\r\n"};
  ScriptReader file(script);
  ASSERT_TRUE(file.FindSection("[Files]"));
  EXPECT_EQ(ReadCount(file), 5);
  EXPECT_FALSE(file.FindSection("[Fonts]"));
}

TEST(ScriptFields, FilesEntriesSplitAtCommas) {
  struct Case {
    const char* value;
    FileEntry expected;
  };
  // Only the first two commas split, so the description may contain commas itself. Blanks around
  // the fields are kept, and fields that are absent come out empty.
  const std::vector<Case> cases = {
      {"PROG.EXE,BIN\\PROG.EXE,Programm", {"PROG.EXE", "BIN\\PROG.EXE", "Programm"}},
      {" A , B ,Hilfe, Teil 2", {" A ", " B ", "Hilfe, Teil 2"}},
      {"A,B", {"A", "B", ""}},
      {"A", {"A", "", ""}},
      {"", {"", "", ""}},
  };
  for (const Case& c : cases) {
    const FileEntry entry = SplitFileEntry(c.value);
    EXPECT_EQ(entry.source, c.expected.source) << c.value;
    EXPECT_EQ(entry.target, c.expected.target) << c.value;
    EXPECT_EQ(entry.description, c.expected.description) << c.value;
  }
}

TEST_F(InstallerTest, CorrectPathMakesLinuxPaths) {
  // Any drive letter leads to the home folder, with or without a backslash after the colon. "~" is
  // expanded only alone or before a slash, so "~anna/x" stays as typed. Backslashes become
  // slashes, a closing slash is dropped, and relative or empty paths are not anchored anywhere.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\QUAVEL", home + "/QUAVEL"},
      {"C:\\ZIEL\\", home + "/ZIEL"},
      {"d:ZIEL", home + "/ZIEL"},
      {"C:\\", home},
      {"C:", home},
      {"~/Lieder/", home + "/Lieder"},
      {"~", home},
      {"~anna/x", "~anna/x"},
      {"/opt/quavel/", "/opt/quavel"},
      {"relativ\\unter", "relativ/unter"},
      {"", ""},
  };
  for (const auto& [typed, expected] : cases) EXPECT_EQ(CorrectPath(typed), expected) << typed;
}

}  // namespace
}  // namespace quavel::test
