/*
 * Turns the argument list into a ConvertOptions in one pass from left to right. Options write
 * straight into the struct, words that are no option are collected as files, and the first bad
 * word ends the parse with its message. Because fields are filled along the way, the struct is
 * only complete when nullopt comes back. The number of files is checked after the loop, so options
 * may stand before, between or after the two names.
 */
#include "cli/ConvertOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>
#include <utility>

namespace quavel::cli {

const char* const UsageText =
    "Aufruf: quavel-convert EINGABE AUSGABE [--force] [Optionen]\n"
    "  Wandelt Quavel-Songdateien (.mus) und MIDI-Dateien (.mid, .midi, .kar) um und liest\n"
    "  MusicXML-Partituren (.musicxml, .xml, .mxl).\n"
    "  --force           eine vorhandene AUSGABE ersetzen\n"
    "  --soundfont DATEI SoundFont für die WAV-Ausgabe\n"
    "  --from N --to M   Seiten der PDF-Ausgabe\n"
    "  --page N          Seite der PNG- oder SVG-Ausgabe\n"
    "  --zoom Z          Bildpunkte je Millimeter der PNG-Ausgabe (3.2 = 100 %)\n"
    "  Beim Lesen einer MIDI-Datei:\n"
    "  --quantize WERT   Rhythmus runden: auto (Vorgabe), off, 1/8, 1/16 oder 1/32\n"
    "  --no-triplets     keine Triolen erkennen\n"
    "  --no-channels     Kanäle einer Spur nicht auf eigene Spuren verteilen\n"
    "  --no-split        zwei Hände nicht auf zwei Systeme verteilen\n"
    "  --no-drums        Schlagzeug nicht auf Spur 9 legen\n"
    "  --no-key          Tonart nicht aus den Noten bestimmen\n"
    "  --plain           alles davon aus (Noten auf 1/64 genau, eine Spur je MIDI-Track)\n";

namespace {

// Accepts the text only if the number uses all of it: "12x" stops at the x and fails, as do an
// empty text, a leading blank or plus sign, and a value too large for int.
bool ParseInt(const std::string& text, int& value) {
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// The choice a "--no-…" option turns off, or null for any other word.
bool* ImportSwitch(const std::string& option, MidiImportOptions& choices) {
  // Pointers to members let one table serve whichever struct is passed in; the caller gets the
  // address of the real field and clears it.
  const std::pair<const char*, bool MidiImportOptions::*> switches[] = {
      {"--no-triplets", &MidiImportOptions::triplets},
      {"--no-channels", &MidiImportOptions::channels},
      {"--no-split", &MidiImportOptions::twoHands},
      {"--no-drums", &MidiImportOptions::drums},
      {"--no-key", &MidiImportOptions::findKey},
  };
  for (const auto& [name, member] : switches) {
    if (option == name) return &(choices.*member);
  }
  return nullptr;
}

}  // namespace

std::string LowerExtension(const std::string& path) {
  // Taking the filename first keeps a dot in a folder name out: "a.b/song" gives "", "x/Lied.MID"
  // gives "mid". A name like ".mid" has no extension either.
  std::string ext = std::filesystem::path(path).filename().extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

std::optional<std::string> ParseConvertOptions(const std::vector<std::string>& args,
                                               ConvertOptions& options) {
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop does not take it for a file or an option of its own.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      options.help = true;
    } else if (a == "--force") {
      options.force = true;
    } else if (a == "--soundfont") {
      if (!value(options.soundfont)) return "Option --soundfont braucht eine Datei.";
    } else if (a == "--from" || a == "--to" || a == "--page") {
      int n = 0;
      // The value 0 is refused here, so toPage keeps its meaning of "last page" only when --to is
      // left out.
      if (!value(v) || !ParseInt(v, n) || n < 1) return "Option " + a + " braucht eine Zahl ab 1.";
      (a == "--from" ? options.fromPage : a == "--to" ? options.toPage : options.page) = n;
    } else if (a == "--zoom") {
      if (!value(v)) return "Option --zoom braucht eine Zahl.";
      try {
        size_t used = 0;
        options.zoom = std::stod(v, &used);
        // stod stops quietly at trailing text: "3.2x" gives used = 3 but size 4. The negated range
        // test also catches NaN, and the throw shares the message of stod's own failures.
        if (used != v.size() || !(options.zoom > 0.0 && options.zoom <= 50.0)) throw 0;
      } catch (...) {
        return "Ungültiger Zoom: " + v;
      }
    } else if (a == "--quantize") {
      const char* const words = "auto, off, 1/8, 1/16 oder 1/32";
      if (!value(v)) return std::string("Option --quantize braucht ") + words + ".";
      const std::optional<RhythmRounding> rounding = RoundingFromWord(v);
      if (!rounding) return "Ungültige Rundung: " + v + " (--quantize nimmt " + words + ")";
      options.midiImport.rounding = *rounding;
    } else if (bool* choice = ImportSwitch(a, options.midiImport)) {
      *choice = false;
    } else if (a == "--plain") {
      // Replaces the whole struct, so order counts: "--plain --quantize 1/8" keeps the 1/8, the
      // other way round loses it.
      options.midiImport = MidiImportOptions::Plain();
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      return "Unbekannte Option: " + a;
    } else {
      files.push_back(a);
    }
  }
  // Help needs no files, hence the test before the count; a bad option earlier or later in the
  // line still wins.
  if (options.help) return std::nullopt;
  if (files.size() != 2) return "Bitte genau eine Eingabe- und eine Ausgabedatei angeben.";
  options.input = files[0];
  options.output = files[1];
  return std::nullopt;
}

}  // namespace quavel::cli
