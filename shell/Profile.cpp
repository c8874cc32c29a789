#include "shell/Profile.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace quavel {
namespace {

const QString App = QStringLiteral("Quavel");

std::string Bytes(const QVariant& value) {
  const QByteArray bytes = value.toByteArray();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

std::string ProfilePath() {
  const QString dir =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Quavel";
  return (dir + "/Quavel.INI").toStdString();
}

std::string RecoveryDirectory() {
  return (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
          "/Quavel/recovery")
      .toStdString();
}

ProfileData ReadProfile() {
  ProfileData data;
  // Reading a FIFO or a device would wait for ever: only a regular file is a profile.
  const QFileInfo file(QString::fromStdString(ProfilePath()));
  if (file.exists() && !file.isFile()) return data;
  QSettings ini(file.filePath(), QSettings::IniFormat);
  ini.beginGroup(App);
  if (ini.contains("Main Window")) {
    MainWindowPlacement placement;
    DecodePlacement(Bytes(ini.value("Main Window")), placement);
    data.placement = placement;
  }
  DecodeFileHistory(Bytes(ini.value("File History")), data.history);
  data.sound.soundFont = ini.value("SoundFont").toString().toStdString();
  data.sound.audioDriver = ini.value("AudioDriver").toString().toStdString();
  data.sound.audioFile = ini.value("AudioFile").toString().toStdString();
  bool ok = false;
  const int seconds = ini.value("RecoveryInterval").toInt(&ok);
  if (ok && seconds > 0) data.recoverySeconds = seconds;
  return data;
}

void WriteProfile(const MainWindowPlacement& placement, const FileHistory& history) {
  const QString path = QString::fromStdString(ProfilePath());
  const QFileInfo file(path);
  if (file.exists() && !file.isFile()) return;  // nothing to merge with, nowhere to write
  QDir().mkpath(file.absolutePath());
  QSettings ini(path, QSettings::IniFormat);
  ini.beginGroup(App);
  const std::string p = EncodePlacement(placement), h = EncodeFileHistory(history);
  ini.setValue("Main Window", QByteArray(p.data(), static_cast<qsizetype>(p.size())));
  ini.setValue("File History", QByteArray(h.data(), static_cast<qsizetype>(h.size())));
  ini.sync();
}

}  // namespace quavel
