// The "MIDI-Import" dialog: the list of parts and how a changed choice lists them again, its
// buttons, the choices kept in the profile, and the Import command that shows it (other ways of
// opening a MIDI file import with the kept choices and ask nothing).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/AtomicFile.h"
#include "dialogs/MidiImportDialog.h"
#include "midi/MidiFileReader.h"
#include "model/Commands.h"
#include "model/SongFile.h"
#include "shell/Profile.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/shell/ModalScript.h"

namespace quavel::test {
namespace {

const QString Reading = QStringLiteral("Die Datei wird gelesen …");

template <typename T>
T* Control(QWidget* dialog, int id) {
  auto* control = dialog->findChild<T*>(QStringLiteral("id%1").arg(id));
  EXPECT_NE(control, nullptr) << "no control id" << id;
  return control;
}

// Waits until the newest survey is shown.
void WaitForList(QWidget* dialog) {
  auto* status = Control<QLabel>(dialog, IdImportPartsStatus);
  EXPECT_TRUE(QTest::qWaitFor([&] { return status->text() != Reading; }, 60000));
}

// The rows of the list, each as "cell|cell|...".
std::vector<std::string> Rows(QWidget* dialog) {
  auto* table = Control<QTableWidget>(dialog, IdImportParts);
  std::vector<std::string> rows;
  for (int r = 0; table && r < table->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
      cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
    rows.push_back(cells.join(u'|').toStdString());
  }
  return rows;
}

// What the dialog's list shows for parts, as Rows gives it: names, channel, note count, track
// and clef as the import would give them.
std::vector<std::string> RowsOf(const ImportedPartList& parts) {
  std::vector<std::string> rows;
  const char* clefs[] = {"Violinschlüssel", "Violinschlüssel 8", "Bassschlüssel"};
  for (const ImportedPartInfo& p : parts) {
    const bool left = p.track < 0;
    std::string track = left ? "—" : std::to_string(p.track) + (p.hidden ? " (verborgen)" : "");
    rows.push_back(p.name + "|" + (p.channel ? std::to_string(p.channel) : "mehrere") + "|" +
                   p.instrument + "|" + std::to_string(p.notes) + "|" + track + "|" +
                   (left ? "nicht importiert" : clefs[p.clef % 3]));
  }
  return rows;
}

// A stand-in for the file's survey: a piano and a bass on two channels of one chunk, and
// drums; what it finds follows the choices. It notes the choices it was asked with.
class FakeSurvey {
 public:
  ImportedPartList operator()(const MidiImportOptions& options) {
    {
      std::lock_guard lock(mutex_);
      asked_.push_back(options);
    }
    ImportedPartList parts;
    if (options.channels) {
      parts.push_back({"Klavier", 1, "Acoustic Grand Piano", 20, 0, 0, false});
      parts.push_back({"Bass", 2, "Electric Bass (finger)", 12, 1, 2, false});
    } else {
      parts.push_back({"Klavier", 0, "Acoustic Grand Piano", 32, 0, 1, false});
    }
    if (options.drums) {
      parts.push_back({"Schlagzeug", 10, "Standard", 40, 9, 0, true});
    } else {
      parts.push_back({"Schlagzeug", 10, "Standard", 40, -1, 0, false});
    }
    return parts;
  }
  MidiImportOptions last() {
    std::lock_guard lock(mutex_);
    return asked_.empty() ? MidiImportOptions{} : asked_.back();
  }

 private:
  std::mutex mutex_;
  std::vector<MidiImportOptions> asked_;
};

TEST(MidiImportDialog, ListsThePartsAndListsThemAgainForChangedChoices) {
  FakeSurvey fake;
  const MidiImportOptions preset;
  const ImportedPartList first = fake(preset);
  struct Case {
    const char* what;
    std::function<void(QWidget*)> change;
    std::function<void(MidiImportOptions&)> expected;
  };
  auto toggle = [](int id) { return [id](QWidget* d) { Control<QCheckBox>(d, id)->click(); }; };
  auto round = [](int index) {
    return [index](QWidget* d) { Control<QComboBox>(d, IdImportRounding)->setCurrentIndex(index); };
  };
  const Case cases[] = {
      {"Aus", round(1), [](auto& o) { o.rounding = RhythmRounding::Off; }},
      {"Achtel", round(2), [](auto& o) { o.rounding = RhythmRounding::Eighth; }},
      {"Sechzehntel", round(3), [](auto& o) { o.rounding = RhythmRounding::Sixteenth; }},
      {"Zweiunddreißigstel", round(4), [](auto& o) { o.rounding = RhythmRounding::ThirtySecond; }},
      {"Triolen", toggle(IdImportTriplets), [](auto& o) { o.triplets = false; }},
      {"Kanäle", toggle(IdImportChannels), [](auto& o) { o.channels = false; }},
      {"Hände", toggle(IdImportTwoHands), [](auto& o) { o.twoHands = false; }},
      {"Schlagzeug", toggle(IdImportDrums), [](auto& o) { o.drums = false; }},
      {"Tonart", toggle(IdImportFindKey), [](auto& o) { o.findKey = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MidiImportOptions expected = preset;
    c.expected(expected);
    ModalScript script;
    script.Then([&](QWidget* dialog) {
      EXPECT_EQ(dialog->windowTitle(), "MIDI-Import");
      EXPECT_EQ(Rows(dialog), RowsOf(first));
      EXPECT_EQ(Control<QLabel>(dialog, IdImportPartsStatus)->text(), "3 Stimmen");
      c.change(dialog);
      WaitForList(dialog);
      EXPECT_EQ(fake.last(), expected);
      EXPECT_EQ(Rows(dialog), RowsOf(fake(expected)));
      Control<QAbstractButton>(dialog, 1)->click();
    });
    const auto chosen = DlgMidiImport(nullptr, preset, first, std::ref(fake), {});
    EXPECT_TRUE(script.done());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, expected);
  }
  // What the table shows for the cases that matter: several channels, a hidden drum part, a part
  // left out.
  EXPECT_EQ(RowsOf(fake(MidiImportOptions{})),
            (std::vector<std::string>{
                "Klavier|1|Acoustic Grand Piano|20|0|Violinschlüssel",
                "Bass|2|Electric Bass (finger)|12|1|Bassschlüssel",
                "Schlagzeug|10|Standard|40|9 (verborgen)|Violinschlüssel",
            }));
  MidiImportOptions neither;
  neither.channels = neither.drums = false;
  EXPECT_EQ(RowsOf(fake(neither)),
            (std::vector<std::string>{
                "Klavier|mehrere|Acoustic Grand Piano|32|0|Violinschlüssel 8",
                "Schlagzeug|10|Standard|40|—|nicht importiert",
            }));
}

// The dialog opens with the choices it is given; Abbrechen gives none, Hilfe shows its page.
TEST(MidiImportDialog, PresetCancelAndHelp) {
  FakeSurvey fake;
  MidiImportOptions preset = MidiImportOptions::Plain();
  preset.rounding = RhythmRounding::Eighth;
  preset.twoHands = true;
  std::vector<int> help;
  ModalScript script;
  script.Then([&](QWidget* dialog) {
    EXPECT_EQ(Control<QComboBox>(dialog, IdImportRounding)->currentText(), "Achtel");
    const std::pair<int, bool> checks[] = {{IdImportTriplets, false},
                                           {IdImportChannels, false},
                                           {IdImportTwoHands, true},
                                           {IdImportDrums, false},
                                           {IdImportFindKey, false}};
    for (const auto& [id, checked] : checks)
      EXPECT_EQ(Control<QCheckBox>(dialog, id)->isChecked(), checked) << id;
    EXPECT_EQ(Control<QAbstractButton>(dialog, 1)->text(), "Importieren");
    EXPECT_EQ(Control<QAbstractButton>(dialog, 2)->text(), "Abbrechen");
    // Triplets only count while the rhythm is rounded.
    EXPECT_TRUE(Control<QCheckBox>(dialog, IdImportTriplets)->isEnabled());
    Control<QComboBox>(dialog, IdImportRounding)->setCurrentIndex(1);
    EXPECT_FALSE(Control<QCheckBox>(dialog, IdImportTriplets)->isEnabled());
    Control<QAbstractButton>(dialog, 998)->click();
    WaitForList(dialog);
    Control<QAbstractButton>(dialog, 2)->click();
  });
  EXPECT_FALSE(DlgMidiImport(nullptr, preset, fake(preset), std::ref(fake),
                             [&](int panel) { help.push_back(panel); }));
  EXPECT_TRUE(script.done());
  EXPECT_EQ(help, std::vector<int>{MidiImportHelpPanel});
}

class MidiImportTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window->show();
  }
  size_t Open() { return docs().songs().songs.size(); }
  // The song's file bytes without what a layout run has added.
  static std::string Stored(const Song& song) {
    Song copy;
    NewSong(copy, 1);
    EXPECT_TRUE(DecodeSongFile(copy, EncodeSongFile(song)).ok);
    return EncodeSongFile(copy);
  }
  // The same of `path` imported with `options`.
  static std::string Imported(const std::string& path, const MidiImportOptions& options) {
    Song song;
    NewSong(song, 1);
    SilentUi ui;
    EXPECT_EQ(ImportMidiFile(song, path, ui, options).status, MidiImportStatus::Imported);
    return Stored(song);
  }
  // The current window's song, once its jobs are done.
  std::string Shown() {
    std::shared_ptr<Song> song = docs().FindCurrentSong();
    if (!song) return {};
    docs().WaitForJobs(song.get());
    return Stored(*song);
  }
};

const std::string TwoTracks = std::string(QUAVEL_MIDI_FIXTURES) + "/test-2-tracks-type-0.mid";

TEST_F(MidiImportTest, ChoicesAreKeptInTheProfileAndADamagedEntryKeepsItsDefault) {
  EXPECT_EQ(ReadMidiImportChoices(), MidiImportOptions{}) << "no profile yet";
  MidiImportOptions choices = MidiImportOptions::Plain();
  for (RhythmRounding r : {RhythmRounding::Off, RhythmRounding::Eighth, RhythmRounding::Sixteenth,
                           RhythmRounding::ThirtySecond, RhythmRounding::Automatic}) {
    choices.rounding = r;
    choices.drums = !choices.drums;
    WriteMidiImportChoices(choices);
    EXPECT_EQ(ReadMidiImportChoices(), choices);
  }
  struct Case {
    const char* key;
    const char* value;
    std::function<void(MidiImportOptions&)> expected;  // from Plain() with rounding "1/16"
  };
  const Case cases[] = {
      {"Rounding", "1/4", [](auto& o) { o.rounding = RhythmRounding::Automatic; }},
      {"Rounding", "", [](auto& o) { o.rounding = RhythmRounding::Automatic; }},
      {"Triplets", "vielleicht", [](auto& o) { o.triplets = true; }},
      {"Channels", "2", [](auto& o) { o.channels = true; }},
      {"TwoHands", "", [](auto& o) { o.twoHands = true; }},
      {"Drums", "ja", [](auto& o) { o.drums = true; }},
      {"FindKey", "TRUE", [](auto& o) { o.findKey = true; }},
      {"Drums", "false", [](auto&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    MidiImportOptions kept = MidiImportOptions::Plain();
    kept.rounding = RhythmRounding::Sixteenth;
    WriteMidiImportChoices(kept);
    {
      QSettings ini(QString::fromStdString(ProfilePath()), QSettings::IniFormat);
      ini.setValue(QStringLiteral("MIDI-Import/") + c.key, QString::fromUtf8(c.value));
    }
    c.expected(kept);
    EXPECT_EQ(ReadMidiImportChoices(), kept);
  }
}

// Import asks for the file, then for the choices; Abbrechen imports nothing and keeps the
// profile as it was, Importieren imports with the choices and keeps them for the next time.
TEST_F(MidiImportTest, TheImportCommandAsksForTheChoicesAndKeepsThem) {
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(TwoTracks, bytes));
  MidiImportOptions changed;
  changed.rounding = RhythmRounding::Sixteenth;
  changed.twoHands = false;

  ModalScript cancelled;
  cancelled.ChooseFile(TwoTracks).Then([&](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "MIDI-Import");
    EXPECT_EQ(Rows(dialog),
              RowsOf(SurveyMidiFile(bytes, MidiImportOptions{}, "test-2-tracks-type-0.mid")));
    Control<QComboBox>(dialog, IdImportRounding)->setCurrentIndex(3);
    Control<QCheckBox>(dialog, IdImportTwoHands)->click();
    WaitForList(dialog);
    EXPECT_EQ(Rows(dialog), RowsOf(SurveyMidiFile(bytes, changed, "test-2-tracks-type-0.mid")));
    Control<QAbstractButton>(dialog, 2)->click();
  });
  window->DispatchCommand(CmdImport);
  EXPECT_TRUE(cancelled.done());
  EXPECT_EQ(Open(), 0u);
  EXPECT_FALSE(std::filesystem::exists(ProfilePath()));

  ModalScript imported;
  imported.ChooseFile(TwoTracks).Then([&](QWidget* dialog) {
    Control<QComboBox>(dialog, IdImportRounding)->setCurrentIndex(3);
    Control<QCheckBox>(dialog, IdImportTwoHands)->click();
    Control<QAbstractButton>(dialog, 1)->click();
  });
  window->DispatchCommand(CmdImport);
  EXPECT_TRUE(imported.done());
  ASSERT_EQ(Open(), 1u);
  EXPECT_EQ(ReadMidiImportChoices(), changed);
  EXPECT_TRUE(Shown() == Imported(TwoTracks, changed)) << "imported with other choices";

  ModalScript again;
  again.ChooseFile(TwoTracks).Then([&](QWidget* dialog) {
    EXPECT_EQ(Control<QComboBox>(dialog, IdImportRounding)->currentText(), "Sechzehntel");
    EXPECT_FALSE(Control<QCheckBox>(dialog, IdImportTwoHands)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(dialog, IdImportChannels)->isChecked());
    Control<QAbstractButton>(dialog, 2)->click();
  });
  window->DispatchCommand(CmdImport);
  EXPECT_TRUE(again.done());
  EXPECT_EQ(Open(), 1u);
}

// A MIDI file opened by name (the command line, a drop, the file history) is imported with the
// kept choices, without the dialog.
TEST_F(MidiImportTest, OpeningAMidiFileByNameUsesTheKeptChoices) {
  MidiImportOptions kept = MidiImportOptions::Plain();
  kept.rounding = RhythmRounding::ThirtySecond;
  kept.drums = true;
  WriteMidiImportChoices(kept);
  ModalScript none;  // any dialog fails the test
  docs().OpenPath(TwoTracks);
  ASSERT_EQ(Open(), 1u);
  EXPECT_TRUE(Shown() == Imported(TwoTracks, kept)) << "imported with other choices";
}

}  // namespace
}  // namespace quavel::test
