/*
 * Registers the music font file with Qt and remembers the family name that Qt reports for it.
 * LoadMusicFont finds the file through DataDirectory unless it is given a directory, and
 * LoadedMusicFamily hands the name on, or the built-in name until a load has succeeded. Both take
 * the same mutex because they share the stored family and path.
 */
#include "surface/MusicFont.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QStringList>
#include <mutex>

#include "surface/FontFaces.h"

namespace quavel {
namespace {

std::mutex fontMutex;
std::string loadedFamily;  // guarded by fontMutex
std::string loadedPath;    // guarded by fontMutex

}  // namespace

std::string DataDirectory() {
  // applicationDirPath needs an application object; without one the fallback directory is used
  // straight away.
  if (QCoreApplication::instance()) {
    const QString beside = QCoreApplication::applicationDirPath() + "/../share/quavel";
    if (QFileInfo::exists(beside + "/fonts")) return QDir::cleanPath(beside).toStdString();
  }
#ifdef QUAVEL_DATA_DIR
  return QUAVEL_DATA_DIR;
#else
  return "share/quavel";
#endif
}

bool LoadMusicFont(const std::string& dataDir) {
  const std::string dir = dataDir.empty() ? DataDirectory() : dataDir;
  const std::string path = dir + "/fonts/QuavelClassic.otf";
  std::lock_guard lock(fontMutex);
  // A new application starts with a new font database; the font is then added again.
  if (!loadedFamily.empty() && loadedPath == path &&
      QFontDatabase::hasFamily(QString::fromStdString(loadedFamily))) {
    return true;
  }
  const int id = QFontDatabase::addApplicationFont(QString::fromStdString(path));
  if (id < 0) return false;
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) return false;
  // Set only once the family is known, so a failed load leaves the earlier pair as it was.
  loadedFamily = families.front().toStdString();
  loadedPath = path;
  return true;
}

std::string LoadedMusicFamily() {
  std::lock_guard lock(fontMutex);
  return loadedFamily.empty() ? std::string(MusicFamilyName) : loadedFamily;
}

}  // namespace quavel
