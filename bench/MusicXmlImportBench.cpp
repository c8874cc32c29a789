// Import of a large MusicXML score (16 parts x 2,000 measures, made here) beside a plain read of
// the same bytes, plain and packed as ".mxl", and beside the XML parser alone.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <memory>
#include <pugixml.hpp>
#include <string>

#include "base/AtomicFile.h"
#include "bench/BenchSongs.h"
#include "musicxml/MusicXmlImport.h"

namespace quavel {
namespace {

using bench::BenchPath;

constexpr int kParts = 16;
constexpr int kMeasures = 2000;

// A measure of 4/4 as notation programs write it: beamed eighths with a lyric, a chord, a note
// tied into the next measure, and a second voice; a dynamics mark every eighth measure.
void AppendMeasure(std::string& xml, int part, int measure) {
  xml += "<measure number=\"" + std::to_string(measure + 1) + "\">";
  if (measure == 0) {
    xml +=
        "<attributes><divisions>4</divisions><key><fifths>1</fifths></key><time><beats>4</beats>"
        "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>"
        "<direction><direction-type><metronome><beat-unit>quarter</beat-unit>"
        "<per-minute>100</per-minute></metronome></direction-type><sound tempo=\"100\"/>"
        "</direction>";
  }
  if (measure % 8 == 0) {
    xml += measure % 16 == 0 ? "<direction><direction-type><dynamics><p/></dynamics>"
                               "</direction-type></direction>"
                             : "<direction><direction-type><dynamics><f/></dynamics>"
                               "</direction-type></direction>";
  }
  const char* steps[] = {"C", "D", "E", "F", "G", "A", "B"};
  const int octave = 3 + part % 3;
  for (int i = 0; i < 4; ++i) {
    xml += "<note><pitch><step>";
    xml += steps[(measure + i + part) % 7];
    xml += "</step><octave>" + std::to_string(octave) +
           "</octave></pitch><duration>2</duration><voice>1</voice><type>eighth</type>"
           "<beam number=\"1\">";
    xml += i % 2 == 0 ? "begin" : "end";
    xml += "</beam><lyric number=\"1\"><syllabic>single</syllabic><text>la</text></lyric></note>";
  }
  xml += "<note><pitch><step>C</step><octave>" + std::to_string(octave + 1) +
         "</octave></pitch><duration>4</duration><voice>1</voice><type>quarter</type></note>"
         "<note><chord/><pitch><step>E</step><octave>" +
         std::to_string(octave + 1) +
         "</octave></pitch><duration>4</duration><voice>1</voice><type>quarter</type></note>"
         "<note><pitch><step>G</step><octave>" +
         std::to_string(octave) +
         "</octave></pitch><duration>4</duration><tie type=\"start\"/><tie type=\"stop\"/>"
         "<voice>1</voice><type>quarter</type><notations><tied type=\"start\"/>"
         "<tied type=\"stop\"/></notations></note>"
         "<backup><duration>16</duration></backup>"
         "<note><pitch><step>C</step><octave>" +
         std::to_string(octave) +
         "</octave></pitch><duration>16</duration><voice>2</voice><type>whole</type></note>"
         "</measure>";
}

const std::string& LargeScore() {
  static const std::string xml = [] {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><score-partwise version=\"4.0\">"
        "<work><work-title>Bench</work-title></work><part-list>";
    for (int p = 0; p < kParts; ++p) {
      text += "<score-part id=\"P" + std::to_string(p) + "\"><part-name>Stimme " +
              std::to_string(p) + "</part-name></score-part>";
    }
    text += "</part-list>";
    for (int p = 0; p < kParts; ++p) {
      text += "<part id=\"P" + std::to_string(p) + "\">";
      for (int m = 0; m < kMeasures; ++m) AppendMeasure(text, p, m);
      text += "</part>";
    }
    return text + "</score-partwise>";
  }();
  return xml;
}

// The score as the one file of an ".mxl" archive (found without a container).
std::string Packed(const std::string& score) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_error_fini(&error);
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
  zip_file_add(archive, "bench.musicxml", zip_source_buffer(archive, score.data(), score.size(), 0),
               0);
  zip_close(archive);
  zip_stat_t stat;
  zip_source_stat(buffer, &stat);
  std::string bytes(stat.size, '\0');
  zip_source_open(buffer);
  zip_source_read(buffer, bytes.data(), bytes.size());
  zip_source_close(buffer);
  zip_source_free(buffer);
  return bytes;
}

// Arg 0: the plain ".musicxml" file; arg 1: the same packed as ".mxl".
void BM_ImportMusicXml(benchmark::State& state) {
  const bool packed = state.range(0) == 1;
  const std::string path = BenchPath(packed ? "quavel-bench.mxl" : "quavel-bench.musicxml");
  const std::string bytes = packed ? Packed(LargeScore()) : LargeScore();
  WriteFileAtomically(path, bytes, nullptr);
  SilentUi ui;
  for (auto _ : state) {
    auto song = std::make_unique<Song>();
    NewSong(*song, 1);
    if (!ImportMusicXmlFile(*song, path, ui).imported) state.SkipWithError("import failed");
    state.PauseTiming();  // freeing the song is not part of importing it
    song.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_ImportMusicXml)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The baseline of the import: reading the same bytes.
void BM_PlainReadMusicXmlBytes(benchmark::State& state) {
  const bool packed = state.range(0) == 1;
  const std::string path = BenchPath(packed ? "quavel-bench.mxl" : "quavel-bench.musicxml");
  const std::string bytes = packed ? Packed(LargeScore()) : LargeScore();
  WriteFileAtomically(path, bytes, nullptr);
  for (auto _ : state) {
    std::string read;
    ReadWholeFile(path, read);
    benchmark::DoNotOptimize(read.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainReadMusicXmlBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the XML parser alone takes for the same text: the floor under any MusicXML import.
void BM_ParseMusicXmlText(benchmark::State& state) {
  for (auto _ : state) {
    std::string text = LargeScore();
    pugi::xml_document doc;
    benchmark::DoNotOptimize(doc.load_buffer_inplace(text.data(), text.size()));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(LargeScore().size()));
}
BENCHMARK(BM_ParseMusicXmlText)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quavel

BENCHMARK_MAIN();
