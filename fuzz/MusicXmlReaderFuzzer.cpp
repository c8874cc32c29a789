// Feeds arbitrary bytes to the MusicXML import, as a plain score and packed into an ".mxl"
// archive, then lays out the score of whatever song it made and writes it as a song file that
// must read back. No input may crash, hang or grow without bound.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "layout/ScoreLayout.h"
#include "model/SongFile.h"
#include "musicxml/MusicXmlImport.h"

namespace {

// The bytes as the one score of an archive whose container names it.
std::string Packed(std::string_view score) {
  static const char kContainer[] =
      "<container><rootfiles><rootfile full-path=\"s/score.musicxml\"/></rootfiles></container>";
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_error_fini(&error);
  if (!buffer) return {};
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
  std::string bytes;
  if (archive) {
    zip_source_t* container = zip_source_buffer(archive, kContainer, sizeof kContainer - 1, 0);
    zip_source_t* file = zip_source_buffer(archive, score.data(), score.size(), 0);
    if (container) zip_file_add(archive, "META-INF/container.xml", container, 0);
    if (file) zip_file_add(archive, "s/score.musicxml", file, 0);
    if (zip_close(archive) != 0) zip_discard(archive);
    zip_stat_t stat;
    if (zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
      bytes.resize(stat.size);
      const zip_int64_t n = zip_source_read(buffer, bytes.data(), bytes.size());
      bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
      zip_source_close(buffer);
    }
  }
  zip_source_free(buffer);
  return bytes;
}

void Import(const std::string& bytes) {
  quavel::Song song;
  quavel::NewSong(song, 1);
  quavel::SilentUi ui;
  if (!quavel::DecodeMusicXml(song, bytes, ui, "fuzz.musicxml").imported) return;
  quavel::BuildScoreLayout(song);
  // The song the import made is one the song file holds and gives back.
  quavel::Song again;
  quavel::NewSong(again, 2);
  if (!quavel::DecodeSongFile(again, quavel::EncodeSongFile(song)).ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Import(bytes);
  if (size < 2 || bytes.compare(0, 2, "PK") != 0) Import(Packed(bytes));
  return 0;
}
