// The installer: reads the script's [Title] from the current directory, covers the screen
// with the background window and runs the dialogs; ends when that window closes.
#include <QApplication>
#include <QMetaObject>
#include <filesystem>
#include <system_error>

#include "installer/BackgroundWindow.h"
#include "installer/GetInfos.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::current_path(ec);
  quavel::InstallState state;
  quavel::GetInfos(state, dir);

  quavel::BackgroundWindow window(state, dir);
  window.showFullScreen();
  window.activateWindow();
  QMetaObject::invokeMethod(&window, &quavel::BackgroundWindow::DialogSequence,
                            Qt::QueuedConnection);
  return app.exec();
}
