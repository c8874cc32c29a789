/*
 * Registers the music font file with Qt and remembers its family and path for the code that picks
 * and measures faces. LoadMusicFont writes both values and the two getters return copies, all
 * under one mutex.
 */
#include "screen/MusicFont.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QStringList>
#include <mutex>

#include "surface/DataDirectory.h"
#include "surface/FontFaces.h"

namespace quavel {
namespace {

std::mutex fontMutex;
std::string loadedFamily;  // guarded by fontMutex
std::string loadedPath;    // guarded by fontMutex

}  // namespace

std::string DataDirectory() {
#ifdef QUAVEL_DATA_DIR
  const std::string builtIn = QUAVEL_DATA_DIR;
#else
  const std::string builtIn = "share/quavel";
#endif
  // Qt knows the program's folder only once the application object exists.
  if (!QCoreApplication::instance()) return builtIn;
  return FindDataDirectory(QCoreApplication::applicationDirPath().toStdString(), builtIn);
}

bool LoadMusicFont(const std::string& dataDir) {
  const std::string dir = dataDir.empty() ? DataDirectory() : dataDir;
  const std::string path = dir + "/fonts/QuavelClassic.otf";
  // Held from the check to the stores, so that two simultaneous calls cannot both add the file.
  std::lock_guard lock(fontMutex);
  // A new application starts with a new font database; the font is then added again.
  if (!loadedFamily.empty() && loadedPath == path &&
      QFontDatabase::hasFamily(QString::fromStdString(loadedFamily))) {
    return true;
  }
  const int id = QFontDatabase::addApplicationFont(QString::fromStdString(path));
  // A failed load returns before the stores, so an earlier font's family and path stay as they
  // were.
  if (id < 0) return false;
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) return false;
  loadedFamily = families.front().toStdString();
  loadedPath = path;
  return true;
}

std::string LoadedMusicFamily() {
  std::lock_guard lock(fontMutex);
  return loadedFamily.empty() ? std::string(MusicFamilyName) : loadedFamily;
}

std::string LoadedMusicFontPath() {
  std::lock_guard lock(fontMutex);
  return loadedPath;
}

}  // namespace quavel
