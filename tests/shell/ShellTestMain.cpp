// Test main of the window tests: the offscreen platform, and a configuration folder of the
// process's own for what Qt itself remembers (the file dialogs' last folder), removed at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QSettings>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::filesystem::path config = std::filesystem::temp_directory_path() /
                                       ("quavel-test-config-" + std::to_string(::getpid()));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.string()));
  int result;
  {
    QApplication app(argc, argv);
    // Fixes where Qt's own settings go before any test moves XDG_CONFIG_HOME.
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).sync();
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  std::filesystem::remove_all(config);
  return result;
}
