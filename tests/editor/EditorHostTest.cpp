// The editor widget on its own, with a host that records what it is asked: a key's command
// reaches the host once, and only after the key has ended and let go of the song.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <vector>

#include "editor/EditorWidget.h"
#include "model/Commands.h"
#include "tests/editor/RecordingHost.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

TEST(EditorHostTest, AKeysCommandReachesTheHostOnceAfterTheKey) {
  const struct {
    const char* name;
    Qt::Key key;
  } cases[] = {{"Einfg", Qt::Key_Insert}, {"i", Qt::Key_I}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<Song> song = NewTestSong();
    AddBar(*song, 0, {{0, 8, 60}});
    RecordingHost host;
    EditorWidget editor(song, host);
    editor.resize(500, 300);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QTest::keyClick(&editor, c.key);
    EXPECT_TRUE(host.commands.empty()) << "carried out while the key still held the song";
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(host.commands, std::vector<int>{CmdInsertBars});
  }
}

}  // namespace
}  // namespace quavel::test
