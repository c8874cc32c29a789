// Test main of the window tests: the offscreen platform, and a configuration, data and runtime
// folder of the process's own (what Qt itself remembers, recovery copies, the playback file),
// removed at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QSettings>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / ("quavel-test-config-" + std::to_string(::getpid()));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.string()));
  // The data folder (the recovery copies, the user's fonts) is the process's own as well.
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("quavel-test-data-" + std::to_string(::getpid()));
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.string()));
  // The playback file "TMP.MID" lives in the runtime folder: a folder of the process's own, so
  // tests that play at the same time never overwrite each other's file.
  const std::filesystem::path runtime =
      std::filesystem::temp_directory_path() / ("quavel-test-run-" + std::to_string(::getpid()));
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.string()));
  int result;
  {
    QApplication app(argc, argv);
    // Fixes where Qt's own settings go before any test moves XDG_CONFIG_HOME.
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).sync();
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  std::filesystem::remove_all(config);
  std::filesystem::remove_all(data);
  std::filesystem::remove_all(runtime);
  return result;
}
