/*
 * Reads and writes the INI profile through QSettings, opening the file anew in each function.
 * Reading starts from default structures and fills in what the file holds, so a missing file gives
 * a complete result. Writing sets just the keys of one group, so the placement and history can be
 * stored independently of the import choices. The placement and the history travel as raw bytes,
 * whose layout the record functions define.
 */
#include "shell/Profile.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <string_view>
#include <utility>

namespace quavel {
namespace {

const QString App = QStringLiteral("Quavel");

// The entries of the import choices, each a yes or no but the rounding.
const QString ImportGroup = QStringLiteral("MIDI-Import");
const QString RoundingKey = QStringLiteral("Rounding");
// Pairs each key with its member, so that reading and writing walk the same list and cannot
// disagree about a key.
constexpr std::pair<const char*, bool MidiImportOptions::*> ImportSwitches[] = {
    {"Triplets", &MidiImportOptions::triplets}, {"Channels", &MidiImportOptions::channels},
    {"TwoHands", &MidiImportOptions::twoHands}, {"Drums", &MidiImportOptions::drums},
    {"FindKey", &MidiImportOptions::findKey},
};

// Only a regular file is a profile: reading a FIFO or a device would wait for ever.
bool IsUsableProfile(const QFileInfo& file) {
  // A path that does not exist passes: reading then yields defaults, and writing creates the file.
  return !file.exists() || file.isFile();
}

std::string Bytes(const QVariant& value) {
  const QByteArray bytes = value.toByteArray();
  // The size is passed explicitly because the records contain NUL bytes, at which a plain C string
  // would end.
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
  const QFileInfo file(QString::fromStdString(ProfilePath()));
  if (!IsUsableProfile(file)) return data;
  QSettings ini(file.filePath(), QSettings::IniFormat);
  ini.beginGroup(App);
  // Tells a first start from a stored placement of zeros. A record that is too short still counts
  // as a placement, its missing fields being zero.
  if (ini.contains("Main Window")) {
    MainWindowPlacement placement;
    DecodePlacement(Bytes(ini.value("Main Window")), placement);
    data.placement = placement;
  }
  // A missing entry gives zero bytes, which overlay nothing and leave the history empty.
  DecodeFileHistory(Bytes(ini.value("File History")), data.history);
  data.sound.soundFont = ini.value("SoundFont").toString().toStdString();
  data.sound.audioDriver = ini.value("AudioDriver").toString().toStdString();
  data.sound.audioFile = ini.value("AudioFile").toString().toStdString();
  bool ok = false;
  const int seconds = ini.value("RecoveryInterval").toInt(&ok);
  // Text that is no number, a value too large for int, zero and negative values all leave the
  // default of 120 seconds.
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
  // Writes the changes out now instead of leaving it to the destructor.
  ini.sync();
}

MidiImportOptions ReadMidiImportChoices() {
  MidiImportOptions choices;
  const QFileInfo file(QString::fromStdString(ProfilePath()));
  if (!IsUsableProfile(file)) return choices;
  QSettings ini(file.filePath(), QSettings::IniFormat);
  ini.beginGroup(ImportGroup);
  const std::string word = ini.value(RoundingKey).toString().toStdString();
  // A missing or unknown word yields no value, so the default rounding stays.
  if (const auto rounding = RoundingFromWord(word)) choices.rounding = *rounding;
  for (const auto& [key, member] : ImportSwitches) {
    // QVariant would take any word but "false" and "0" for yes.
    const QString value = ini.value(QString::fromLatin1(key)).toString().trimmed().toLower();
    // Two separate tests instead of one assignment: " TRUE " switches the choice on, while "yes",
    // "1" or a missing entry matches neither and keeps the default.
    if (value == QLatin1String("true")) choices.*member = true;
    if (value == QLatin1String("false")) choices.*member = false;
  }
  return choices;
}

void WriteMidiImportChoices(const MidiImportOptions& choices) {
  const QString path = QString::fromStdString(ProfilePath());
  const QFileInfo file(path);
  if (!IsUsableProfile(file)) return;
  QDir().mkpath(file.absolutePath());
  QSettings ini(path, QSettings::IniFormat);
  ini.beginGroup(ImportGroup);
  const std::string_view word = RoundingWord(choices.rounding);
  // A string_view need not end in NUL, so its length goes along.
  ini.setValue(RoundingKey, QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size())));
  for (const auto& [key, member] : ImportSwitches)
    ini.setValue(QString::fromLatin1(key), choices.*member);
  ini.sync();
}

}  // namespace quavel
