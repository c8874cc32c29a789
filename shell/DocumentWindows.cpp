/*
 * Turns the file and window commands into changes to a shared list of songs, each shown in one
 * sub-window of the document area. Loads, saves and recovery copies are posted to worker threads.
 * A worker's outcome comes back through ReportJob as a queued call, and AfterJob then refreshes
 * title, status and menus. Imports run on the GUI thread and join the same path at ShowSongWindow
 * and AfterJob. A song's `loading` flag and the `loads_` list must be set before its load job is
 * posted, and code that closes a song or writes it directly waits for its jobs first.
 */
#include "shell/DocumentWindows.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string_view>

#include "base/AtomicFile.h"
#include "dialogs/MidiImportDialog.h"
#include "layout/ScoreLayout.h"
#include "midi/MidiFileReader.h"
#include "midi/MidiFileWriter.h"
#include "model/SongFile.h"
#include "musicxml/MusicXmlImport.h"
#include "shell/DocumentArea.h"
#include "shell/Profile.h"
#include "shell/SongWindow.h"
#include "shell/StatusTexts.h"
#include "widgets/MessageBoxes.h"

namespace quavel {
namespace {

// The dialogs match these in any letter case (see AskPath).
const QString SongFilter = QStringLiteral("Quavel-Stücke (*.mus)");
const QString MidiFilter = QStringLiteral("MIDI-Dateien (*.mid *.midi *.kar)");
const QString MusicXmlFilter = QStringLiteral("MusicXML-Dateien (*.musicxml *.xml *.mxl)");
const QString AllFilter = QStringLiteral("Alle Dateien (*)");

// Messages of the MIDI import and export in boxes titled "Import" or "Export".
class FileUi final : public SilentUi {
 public:
  FileUi(QWidget& parent, QString title) : parent_(parent), title_(std::move(title)) {}
  void ShowMessage(const std::string& text) override {
    shown_ = true;
    QMessageBox::information(&parent_, title_, QString::fromStdString(text));
  }
  bool shown() const { return shown_; }
  bool AskYesNo(const std::string& title, const std::string& text) override {
    return quavel::AskYesNo(&parent_, title, text);
  }
  void Beep(int, int) override { QApplication::beep(); }

 private:
  QWidget& parent_;
  QString title_;
  // Set by the first message. OpenImported reads it so that a refusal the import has already
  // explained does not bring up a second box.
  bool shown_ = false;
};

// Shows the wait pointer while it lives.
class WaitPointer {
 public:
  WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitPointer() { QApplication::restoreOverrideCursor(); }
  // Qt keeps override cursors on a stack, so each set needs exactly one restore; a copy would
  // restore twice.
  WaitPointer(const WaitPointer&) = delete;
  WaitPointer& operator=(const WaitPointer&) = delete;
};

// What Export proposes: the song's own name with ".mid", beside its file when it has one.
QString ExportName(const Song& song) {
  // The lock covers reading both name and path. A song stored as "/musik/lied.mus" yields
  // "/musik/lied.mid"; an untitled one has only its name to go by.
  auto lock = song.Lock();
  std::filesystem::path name(IsUntitled(song) ? song.name : song.path);
  name.replace_extension(".mid");
  return QString::fromStdString(name.string());
}

// Whether the import refuses these bytes (not a MIDI file, a time base it cannot use).
bool WouldRefuse(std::string_view bytes, const std::string& name) {
  // Decodes into a throwaway song with a silent UI, so the trial neither shows a message nor
  // touches an open song. Only the status counts.
  Song scratch;
  NewSong(scratch, 1);
  SilentUi silent;
  return DecodeMidiFile(scratch, bytes, silent, name, MidiImportOptions::Plain()).status ==
         MidiImportStatus::Refused;
}

bool FileExists(const std::string& path) {
  // With the error code the call does not throw; a path that cannot be examined counts as not
  // existing.
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

DocumentWindows::DocumentWindows(DocumentArea& area, QWidget& mainWindow, DocumentHost& host,
                                 const std::string& recoveryDir, int recoveryInterval)
    : area_(area),
      main_(mainWindow),
      host_(host),
      recovery_(recoveryDir, static_cast<int>(QCoreApplication::applicationPid())) {
  // The functions given to the three workers run on the worker threads. They may touch the song
  // and `recovery_`, but anything concerning windows has to go through ReportJob.
  save_ = std::make_unique<JobWorker>(
      [this](const std::shared_ptr<Song>& song, const std::string& path) {
        const SongFileResult result = WriteSongFile(*song, path);
        // Saved with nothing changed since: the recovery copy is no longer needed.
        if (result.ok && !song->modified) recovery_.Remove(song->number);
        ReportJob(song, result);
      });
  load_ = std::make_unique<JobWorker>(
      [this](const std::shared_ptr<Song>& song, const std::string& path) {
        const SongFileResult result = ReadSongFile(*song, path);
        {
          // Cleared after a failed read too, or the song would count as loading for good. It must
          // happen before ReportJob: AfterJob drops the entry in `loads_` only when it finds
          // `loading` at 0.
          auto lock = song->Lock();
          song->loading = 0;
          song->modified = 0;
        }
        ReportJob(song, result);
      });
  layout_ = std::make_unique<JobWorker>(
      [this](const std::shared_ptr<Song>& song, const std::string&) {
        // Holds the song only to copy it and to put the result in place: the window goes on
        // drawing and editing while the layout is made.
        BuildScoreLayoutFromCopy(*song);
        ReportJob(song, {});
      },
      true);
  recoveryTimer_.setInterval(recoveryInterval);
  connect(&recoveryTimer_, &QTimer::timeout, this, [this] { WriteRecoveryFiles(); });
  recoveryTimer_.start();
}

DocumentWindows::~DocumentWindows() {
  // The jobs use `recovery_` and post to this object, so the workers have to end while both still
  // exist.
  save_.reset();
  load_.reset();
  layout_.reset();
}

std::shared_ptr<Song> DocumentWindows::FindCurrentSong() const {
  // Qt may have no current sub-window. The stacking order lists the topmost window last, hence
  // back(). With no window at all the cast gets null and the result is null.
  QMdiSubWindow* top = area_.currentSubWindow();
  if (!top) {
    const auto stack = area_.subWindowList(QMdiArea::StackingOrder);
    if (!stack.isEmpty()) top = stack.back();
  }
  if (auto* window = dynamic_cast<SongWindow*>(top)) return window->song();
  return nullptr;
}

// Compares song addresses, so it finds the window of this very object. The result is null when no
// window shows the song.
SongWindow* DocumentWindows::WindowOf(const Song* song) const {
  for (QMdiSubWindow* sub : area_.subWindowList()) {
    auto* window = dynamic_cast<SongWindow*>(sub);
    if (window && window->song().get() == song) return window;
  }
  return nullptr;
}

std::shared_ptr<Song> DocumentWindows::NewSongWindow() {
  auto song = std::make_shared<Song>();
  NewSong(*song, songs_.NextWindowNumber());
  ShowSongWindow(song);
  return song;
}

void DocumentWindows::ShowSongWindow(const std::shared_ptr<Song>& song) {
  // The list comes first: CascadeWindows walks `songs_.songs` and would otherwise leave the new
  // window out.
  songs_.songs.push_back(song);
  auto* window = new SongWindow(song, *this);
  area_.addSubWindow(window);
  window->show();
  // Places every window that is not minimised anew, not just the new one. Activation follows,
  // because the cascade raises windows as it goes.
  CascadeWindows();
  area_.setActiveSubWindow(window);
  host_.SongsChanged();
  host_.UpdateStatus();
}

// The limit is that of a file history entry and counts bytes, not characters: an "ä" takes two in
// UTF-8. The user has been told when this returns false, so callers just stop.
bool DocumentWindows::PathFits(const std::string& path) {
  if (FitsHistoryEntry(path)) return true;
  ShowMessage(&main_, "Der Dateipfad ist zu lang; er darf höchstens 511 Bytes haben.");
  return false;
}

std::string DocumentWindows::AskPath(QFileDialog::AcceptMode mode, const QString& title,
                                     const QStringList& filters, const QString& name) {
  QFileDialog dialog(&main_, title);
  dialog.setObjectName(QStringLiteral("fileDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The question about an existing file is our own, asked after the extension is added.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  // Files from other systems often carry their extensions in capitals: "LIED.MUS".
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  // The catch-all filter goes last, so the caller's first filter is the one preselected.
  dialog.setNameFilters(filters + QStringList{AllFilter});
  dialog.selectFile(name);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const std::string path = dialog.selectedFiles().front().toStdString();
  // A path that is too long gives the same empty result as a cancelled dialog, so callers need a
  // single test.
  return PathFits(path) ? path : std::string();
}

std::string DocumentWindows::AskOpenPath(const QString& title, const QStringList& filters,
                                         const QString& name) {
  return AskPath(QFileDialog::AcceptOpen, title, filters, name);
}

std::string DocumentWindows::AskSavePath(const QString& title, const QString& filter,
                                         const QString& name) {
  return AskPath(QFileDialog::AcceptSave, title, {filter}, name);
}

void DocumentWindows::OpenSong() {
  const std::string path =
      AskOpenPath(QStringLiteral("Datei öffnen"), {SongFilter}, QStringLiteral("*.MUS"));
  if (!path.empty()) Load(path, true);
}

void DocumentWindows::OpenPath(const std::string& path) {
  // Paths from a drop or the command line have not passed through AskPath, so their length is
  // checked here.
  if (!PathFits(path)) return;
  if (HasMidiExtension(path)) {
    ImportMidiPath(path);
    return;
  }
  if (HasMusicXmlExtension(path)) {
    ImportMusicXmlPath(path);
    return;
  }
  // Whatever has neither a MIDI nor a MusicXML extension is read as a song file, whatever it is
  // called.
  Load(path, true);
}

// Looks at files still loading first, then at loaded songs. A song receives its path only with the
// load, so until then `loads_` is the one place that knows which file it will hold.
std::shared_ptr<Song> DocumentWindows::HolderOf(const std::string& path, const Song* except) {
  // Entries of songs that have died must go before the search. Their lock() gives null, which
  // differs from a non-null `except`; a matching path would then return null at once and hide a
  // living holder further on.
  std::erase_if(loads_, [](const auto& load) { return load.first.expired(); });
  for (const auto& [song, loading] : loads_) {
    if (song.lock().get() != except && (loading == path || SameFile(loading, path))) {
      return song.lock();
    }
  }
  for (const auto& song : songs_.songs) {
    // Songs still loading were covered by `loads_` above.
    if (song.get() == except || song->loading) continue;
    std::string held;
    {
      // Held just long enough to copy the path, so the file comparison below does not keep a
      // worker waiting for the song.
      auto lock = song->Lock();
      if (IsUntitled(*song)) continue;
      held = song->path;
    }
    if (held == path || SameFile(held, path)) return song;
  }
  return nullptr;
}

void DocumentWindows::Load(const std::string& typedPath, bool reuseUntouched) {
  // The song keeps the absolute path, and so does the file history after it: a name typed
  // relative to the folder Quavel was started in still finds the file from elsewhere.
  const std::string path = AbsolutePath(typedPath);
  // A file already open, or on its way into a window, comes to the front instead.
  if (auto open = HolderOf(path, nullptr)) {
    // Also reached while the file is still loading, so opening it twice in quick succession gives
    // one window.
    if (SongWindow* window = WindowOf(open.get())) area_.setActiveSubWindow(window);
    return;
  }
  std::shared_ptr<Song> target = reuseUntouched ? songs_.FindUntouched() : nullptr;
  if (target) {
    // The untouched window may lie behind others or be minimised: the file opens in front.
    if (SongWindow* window = WindowOf(target.get())) {
      if (window->isMinimized()) window->showNormal();
      area_.setActiveSubWindow(window);
    }
  } else {
    target = NewSongWindow();
  }
  {
    // Set before the job is posted. The other way round, a quick load could clear the flag first
    // and this line would then leave it at 1 with no job to reset it.
    auto lock = target->Lock();
    target->loading = 1;
  }
  // From here on HolderOf finds the file, even though the song itself has no path from it yet.
  loads_.emplace_back(target, path);
  load_->Post(target, path);
}

// Checks the path in the form it will be written: extension first, then length, other windows and
// overwriting. Passing the song itself as the exception lets it be saved over its own file.
std::string DocumentWindows::AskNewSongPath(const Song& song) {
  std::string path =
      AskSavePath(QStringLiteral("Datei sichern"), SongFilter, QStringLiteral("*.MUS"));
  if (path.empty()) return {};
  path = SongSavePath(path);
  // Checked again because the extension lengthens the path: 509 bytes pass in the dialog, but
  // become 513 with ".mus" and exceed the 511 allowed.
  if (!PathFits(path)) return {};
  // Two windows must never write one file: the other window's song would be lost.
  if (HolderOf(path, &song)) {
    ShowMessage(&main_, "Die Datei „" + path +
                            "“ ist in einem anderen Fenster geöffnet. Bitte wählen Sie einen "
                            "anderen Namen oder schließen Sie zuerst das andere Fenster.");
    return {};
  }
  if (FileExists(path) && !AskYesNo(&main_, "Datei sichern",
                                    "Die Datei existiert bereits. Wollen Sie sie überschreiben?")) {
    return {};
  }
  return path;
}

void DocumentWindows::PostSave(const std::shared_ptr<Song>& song, const std::string& path) {
  save_->Post(song, path);
}

void DocumentWindows::SaveSong() {
  std::shared_ptr<Song> song = FindCurrentSong();
  if (!song) return;
  if (song->loading) WaitForJobs(song.get());  // its name and path come with the load
  if (IsUntitled(*song)) {
    SaveSongAs();
    return;
  }
  PostSave(song, song->path);
}

void DocumentWindows::SaveSongAs() {
  // The song is the one current when the command came, whatever happens in the dialog.
  std::shared_ptr<Song> song = FindCurrentSong();
  if (!song) return;
  const std::string path = AskNewSongPath(*song);
  if (!path.empty()) PostSave(song, path);
}

void DocumentWindows::SaveAllSongs() {
  // A copy, because the dialogs below run their own event loop, in which songs may be opened or
  // closed.
  const std::vector<std::shared_ptr<Song>> all = songs_.songs;
  for (const auto& song : all) {
    if (!IsUntitled(*song)) {
      PostSave(song, song->path);
      continue;
    }
    // Brings the song to the front so the user sees which one the dialog is asking about.
    area_.setActiveSubWindow(WindowOf(song.get()));
    const std::string path = AskNewSongPath(*song);
    // Giving up on one song skips that song alone; the loop goes on with the next.
    if (!path.empty()) PostSave(song, path);
  }
}

void DocumentWindows::ImportMidi() {
  const std::string path = AskOpenPath(QStringLiteral("Datei importieren"),
                                       {MidiFilter, MusicXmlFilter}, QStringLiteral("*.MID"));
  if (path.empty()) return;
  // A score has no choices to make: it is imported as it is written.
  if (HasMusicXmlExtension(path)) {
    ImportMusicXmlPath(path);
    return;
  }
  // A name the import does not take, or a file it cannot read, says so as before.
  auto bytes = std::make_shared<FileBytes>();
  // ImportMidiPath meets the same obstacle again and reports it, so no message is needed here.
  if (!HasMidiExtension(path) || !ReadWholeFile(path, *bytes)) {
    ImportMidiPath(path);
    return;
  }
  const std::string name = std::filesystem::path(path).filename().string();
  const MidiImportOptions preset = ReadMidiImportChoices();
  ImportedPartList parts;
  bool refused = false;
  {
    WaitPointer wait;
    parts = SurveyMidiFile(bytes->view(), preset, name);
    // A file without parts may be one the import refuses: then its reason comes instead of
    // the dialog. Refusing takes no more than a look at the header.
    refused = parts.empty() && WouldRefuse(bytes->view(), name);
  }
  if (refused) {
    ImportMidiPath(path);
    return;
  }
  // The dialog can survey the file again for changed options. The function it gets shares
  // ownership of the bytes, so the view it reads from stays valid for as long as the function
  // exists.
  const std::optional<MidiImportOptions> chosen = DlgMidiImport(
      &main_, preset, parts,
      [bytes, name](const MidiImportOptions& options) {
        return SurveyMidiFile(bytes->view(), options, name);
      },
      [this](int panel) { host_.ShowHelp(panel); });
  if (!chosen) return;
  // Stored before the import, so the choices are kept even if the file is then refused. A
  // cancelled dialog stores nothing.
  WriteMidiImportChoices(*chosen);
  // Decodes the bytes read above rather than the file, so the import matches what the dialog
  // surveyed. Capturing by reference works because OpenImported calls the function before it
  // returns.
  OpenImported(path, [&](Song& song, EditorUi& ui) {
    return DecodeMidiFile(song, bytes->view(), ui, name, *chosen);
  });
}

void DocumentWindows::ImportMidiPath(const std::string& path) {
  const MidiImportOptions choices = ReadMidiImportChoices();
  OpenImported(path,
               [&](Song& song, EditorUi& ui) { return ImportMidiFile(song, path, ui, choices); });
}

// Translates the score import's outcome into a MIDI import result so that OpenImported can treat
// both alike. Only a refusal sets status and message.
void DocumentWindows::ImportMusicXmlPath(const std::string& path) {
  OpenImported(path, [&](Song& song, EditorUi& ui) {
    const MusicXmlImportResult imported = ImportMusicXmlFile(song, path, ui);
    MidiImportResult result;
    if (!imported.imported) {
      result.status = MidiImportStatus::Refused;
      result.message = imported.message;
    }
    result.noteCount = imported.noteCount;
    return result;
  });
}

void DocumentWindows::OpenImported(const std::string& path, const ImportJob& import) {
  // The window opens only for a file the import takes.
  auto song = std::make_shared<Song>();
  // The song is not in the list yet. After a refusal it simply goes out of scope, and neither list
  // nor menus have seen it.
  NewSong(*song, songs_.NextWindowNumber());
  FileUi ui(main_, QStringLiteral("Import"));
  MidiImportResult result;
  {
    // The inner block ends the wait pointer before the refusal message is shown.
    WaitPointer wait;
    result = import(*song, ui);
  }
  if (result.status == MidiImportStatus::Refused) {
    if (!ui.shown()) ui.ShowMessage(result.message + " (" + path + ")");
    return;
  }
  ShowSongWindow(song);
  AfterJob(song);
}

void DocumentWindows::ExportMidi() {
  std::shared_ptr<Song> song = FindCurrentSong();
  if (!song) return;
  std::string path =
      AskSavePath(QStringLiteral("Datei exportieren"), MidiFilter, ExportName(*song));
  if (path.empty()) return;
  FileUi ui(main_, QStringLiteral("Export"));
  // A load or save of the song may still be running; the export must not start on a half-read
  // song.
  WaitForJobs(song.get());
  WaitPointer wait;
  ExportMidiFile(*song, path, ui);
}

bool DocumentWindows::HasJobsFor(const Song* song) const {
  return save_->HasJobsFor(song) || load_->HasJobsFor(song) || layout_->HasJobsFor(song);
}

// On return the jobs are done, but their queued reports are not: these run once the GUI thread is
// back in its event loop. Titles and `loads_` may therefore lag behind, while `loading` is already
// cleared by the load job itself.
void DocumentWindows::WaitForJobs(const Song* song) {
  // Keeps the wait pointer from flashing up when there is nothing to wait for.
  if (!HasJobsFor(song)) return;
  WaitPointer wait;
  save_->WaitFor(song);
  load_->WaitFor(song);
  layout_->WaitFor(song);
}

// Writes on the GUI thread because a closing song needs the outcome before its window may go.
// Waiting first keeps this write from overlapping a queued save of the same song.
bool DocumentWindows::SaveNow(const std::shared_ptr<Song>& song, const std::string& path) {
  WaitForJobs(song.get());
  WaitPointer wait;
  const SongFileResult result = WriteSongFile(*song, path);
  if (!result.ok) ShowMessage(&main_, result.message);
  if (SongWindow* window = WindowOf(song.get())) window->UpdateTitle();
  return result.ok;
}

DocumentWindows::Answer DocumentWindows::QuerySaveChanges(const std::shared_ptr<Song>& song) {
  // Has to precede the test of `modified`, since pending jobs can still change it: a load, for
  // instance, sets it to 0.
  WaitForJobs(song.get());
  if (!song->modified) return Answer::NothingToSave;
  area_.setActiveSubWindow(WindowOf(song.get()));
  QMessageBox box(QMessageBox::Question, QStringLiteral("Quavel - Datei schließen"),
                  QStringLiteral("Die Datei wurde geändert. Wollen Sie sie sichern?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, &main_);
  box.setObjectName(QStringLiteral("querySaveChanges"));
  const int answer = box.exec();
  if (answer == QMessageBox::No) return Answer::Discard;
  // Anything but a clear Yes or No keeps the song open.
  if (answer != QMessageBox::Yes) return Answer::Cancel;
  std::string path = song->path;
  if (IsUntitled(*song)) {
    path = AskNewSongPath(*song);
    // Giving up in the save dialog cancels the closing too, rather than dropping the changes.
    if (path.empty()) return Answer::Cancel;
  }
  // A save that failed keeps the song and its changes.
  return SaveNow(song, path) ? Answer::Saved : Answer::Cancel;
}

bool DocumentWindows::MayClose(SongWindow& window) {
  const std::shared_ptr<Song> song = window.song();
  // Cancel also stands for a failed save. Every other answer lets the song go, and Forget takes it
  // off the list while the window still exists.
  if (QuerySaveChanges(song) == Answer::Cancel) return false;
  Forget(song.get());
  return true;
}

void DocumentWindows::WriteRecoveryFiles() {
  for (const auto& song : songs_.songs) {
    // A song still loading is skipped, as its content is incomplete.
    if (!song->modified || song->loading) continue;
    // Goes through the save worker, so copies and saves share one queue: a save posted after a
    // copy also comes after it, and can remove it. The job uses no path, hence the empty one.
    save_->Post(song, {}, [this](const std::shared_ptr<Song>& s, const std::string&) {
      recovery_.Write(*s);
    });
  }
}

void DocumentWindows::OfferRecovery() {
  const std::vector<RecoveredSong> copies = recovery_.Leftovers();
  if (copies.empty()) return;
  QMessageBox box(QMessageBox::Question, QStringLiteral("Quavel"),
                  QStringLiteral("Quavel wurde nicht ordnungsgemäß beendet. Es gibt ungesicherte "
                                 "Änderungen an %1 Stück(en). Sollen sie wiederhergestellt "
                                 "werden?")
                      .arg(copies.size()),
                  QMessageBox::Yes | QMessageBox::No, &main_);
  box.setObjectName(QStringLiteral("offerRecovery"));
  // Any answer other than Yes discards all the copies in the loop below.
  const bool restore = box.exec() == QMessageBox::Yes;
  for (const RecoveredSong& copy : copies) {
    if (!restore) {
      RecoveryFiles::Discard(copy);
      continue;
    }
    std::shared_ptr<Song> song = NewSongWindow();
    if (!RestoreSong(copy, *song)) {
      ShowMessage(&main_, MsgCannotOpen);
      RecoveryFiles::Discard(copy);
      AfterJob(song);
      continue;
    }
    AfterJob(song);
    // Another crash must not lose the restored work: the old copy goes only once this program
    // holds one of its own, which stays until the song is saved or closed without saving.
    save_->Post(song, {}, [this, copy](const std::shared_ptr<Song>& s, const std::string&) {
      // `copy` is captured by value, because the job may run after this function has returned and
      // its list is gone. If the new copy cannot be written, the old one stays.
      if (recovery_.Write(*s)) RecoveryFiles::Discard(copy);
    });
  }
}

void DocumentWindows::Forget(const Song* song) {
  std::string path;
  int number;
  {
    // Path and number are taken while the song is certain to be in the list. The caller must hold
    // a shared pointer to it, since this function has just a raw one.
    auto lock = song->Lock();
    path = song->path;
    number = song->number;
  }
  // Closed without saving or after a save: the copy goes (no job for the song is left).
  recovery_.Remove(number);
  songs_.Remove(song);
  UpdateFileHistory(songs_.history, path);
  host_.HistoryChanged();
  host_.SongsChanged();
  if (songs_.songs.empty()) {
    // With the last song gone, no other song would overwrite its texts in the status line.
    for (int i = 0; i < StatusFieldCount; ++i) host_.SetStatusField(i, "  ");
  }
}

void DocumentWindows::CloseCurrentSong() {
  std::shared_ptr<Song> song = FindCurrentSong();
  if (!song) return;
  if (SongWindow* window = WindowOf(song.get())) window->close();
}

void DocumentWindows::CloseAllSongs() {
  // Closing takes songs out of `songs_.songs`, so the loop runs over a copy.
  const std::vector<std::shared_ptr<Song>> all = songs_.songs;
  for (const auto& song : all) {
    SongWindow* window = WindowOf(song.get());
    // close() returns false when the window refuses, which ends the whole round.
    if (window && !window->close()) return;
  }
}

// Works in two passes so that no window closes before every question is answered. There is no
// early exit: with songs A, B and C, Cancel at B still asks about C. A song answered with Yes has
// been saved by then, even if all of them stay open.
CloseAnswer DocumentWindows::CloseForExit() {
  const std::vector<std::shared_ptr<Song>> all = songs_.songs;
  bool cancelled = false;
  for (const auto& song : all) {
    if (QuerySaveChanges(song) == Answer::Cancel) cancelled = true;
  }
  if (cancelled) return CloseAnswer::Cancel;
  for (const auto& song : all) {
    // Needed again although QuerySaveChanges has waited: while a later song's box was open, the
    // timer may have queued a recovery copy. Forget must remove that copy after it is written, not
    // before.
    WaitForJobs(song.get());
    SongWindow* window = WindowOf(song.get());
    Forget(song.get());
    // The question has been answered. A song the user chose to discard still counts as modified,
    // so an ordinary close could ask again.
    if (window) window->CloseWithoutAsking();
  }
  return CloseAnswer::Close;
}

void DocumentWindows::OpenHistoryEntry(int index) {
  // Guards the array access; an unused entry is empty and is ignored below.
  if (index < 0 || index >= HistoryEntries) return;
  const std::string path = songs_.history.entries[index];
  if (path.empty()) return;
  // With `false` an untouched song is left alone and the file gets a new window, unless it is
  // already open.
  Load(path, false);
}

void DocumentWindows::ActivateSongWindow(int number) {
  if (std::shared_ptr<Song> song = songs_.FindByNumber(number)) {
    if (SongWindow* window = WindowOf(song.get())) area_.setActiveSubWindow(window);
  }
}

// Fills two columns row by row; an odd last window spans both. Five windows in a height of 600
// give three rows of 200: two at 0, two at 200, and the fifth at 400 over the full width.
void DocumentWindows::TileWindows() {
  std::vector<SongWindow*> shown;
  for (const auto& song : songs_.songs) {
    SongWindow* window = WindowOf(song.get());
    if (window && !window->isMinimized()) shown.push_back(window);
  }
  const int n = static_cast<int>(shown.size());
  // Without this, `rows` would be 0 and the height below a division by zero.
  if (n == 0) return;
  const int W = area_.viewport()->width(), H = area_.viewport()->height();
  const int rows = (n + 1) / 2;
  const float h = static_cast<float>(H) / static_cast<float>(rows);
  for (int i = 0; i < n; ++i) {
    // Each top is computed from the fractional height, so rounding does not add up: a height of
    // 500 in three rows gives tops 0, 166 and 333.
    const int top = static_cast<int>(static_cast<float>(i / 2) * h);
    const bool spans = i == n - 1 && n % 2 == 1;
    const int x = spans || i % 2 == 0 ? 0 : W / 2;
    const int width = spans ? W : W / 2;
    // A maximised window has to return to its normal state before it can take up a tile.
    shown[i]->showNormal();
    shown[i]->setGeometry(x, top, width, static_cast<int>(h));
    shown[i]->raise();
  }
}

void DocumentWindows::CascadeWindows() {
  const QStyle* style = area_.style();
  // One step is as wide as a frame plus a title bar, which leaves the title of each window visible
  // above the next.
  const int dx = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth) +
                 style->pixelMetric(QStyle::PM_TitleBarHeight);
  const int dy = dx;
  const int W = area_.viewport()->width(), H = area_.viewport()->height();
  int k = 0;
  for (const auto& song : songs_.songs) {
    SongWindow* window = WindowOf(song.get());
    if (!window || window->isMinimized()) continue;
    // Each window reaches to the right and bottom edges, but never shrinks below 100 by 80.
    window->setGeometry(k * dx, k * dy, std::max(W - k * dx, 100), std::max(H - k * dy, 80));
    window->raise();
    ++k;
    // Starts again at the top left once the next offset would pass half the area. With a step of
    // 30 in 800 by 600, offsets run from 0 to 300; the next, 330, exceeds 300 and becomes 0.
    if (W / 2 < k * dx || H / 2 < k * dy) k = 0;
  }
}

void DocumentWindows::ArrangeIcons() {
  // The minimised songs side by side along the bottom, rows upwards when one is full, and on
  // top of the open windows, so that none stays hidden behind one.
  const int W = area_.viewport()->width(), H = area_.viewport()->height();
  constexpr int Gap = 4;
  int x = Gap, rowBottom = H - Gap, rowHeight = 0;
  for (QMdiSubWindow* sub : area_.subWindowList(QMdiArea::StackingOrder)) {
    if (!sub->isMinimized()) continue;
    // With W = 500 and icons 160 wide, three fit at 4, 168 and 332; the fourth would end at 656
    // and starts a new row. The test `x > Gap` lets an icon wider than the area stay in the row it
    // begins, instead of leaving that row empty.
    if (x > Gap && x + sub->width() > W) {
      x = Gap;
      rowBottom -= rowHeight + Gap;
      rowHeight = 0;
    }
    sub->move(x, rowBottom - sub->height());
    sub->raise();
    x += sub->width() + Gap;
    // The tallest icon of a row decides how far up the next one starts.
    rowHeight = std::max(rowHeight, sub->height());
  }
}

void DocumentWindows::ReportJob(const std::shared_ptr<Song>& song, const SongFileResult& result) {
  // The queued call holds the song weakly, so a report still under way does not keep a closed song
  // alive. The result is copied, as the worker's own is gone by the time the call runs.
  std::weak_ptr<Song> weak = song;
  QMetaObject::invokeMethod(
      this,
      [this, weak, result] {
        // Shown even if the song has been closed meanwhile; ShowJobMessage then uses the main
        // window as parent.
        if (!result.ok) ShowJobMessage(weak, result.message);
        AfterJob(weak);
      },
      Qt::QueuedConnection);
}

void DocumentWindows::ShowJobMessage(const std::weak_ptr<Song>& song, const std::string& text) {
  std::shared_ptr<Song> alive = song.lock();
  QWidget* parent = alive ? static_cast<QWidget*>(WindowOf(alive.get())) : nullptr;
  ShowMessage(parent ? parent : &main_, text);
}

void DocumentWindows::AfterJob(const std::weak_ptr<Song>& song) {
  std::shared_ptr<Song> alive = song.lock();
  // A closed song has nothing left to refresh. An entry it may have in `loads_` is swept out by
  // the next HolderOf.
  if (!alive) return;
  // Save and layout reports arrive here too. While the song is still loading they must leave its
  // entry, or the same file could be opened a second time.
  if (!alive->loading) {
    std::erase_if(loads_, [&](const auto& load) { return load.first.lock() == alive; });
  }
  if (SongWindow* window = WindowOf(alive.get())) window->UpdateTitle();
  host_.UpdateStatus();
  host_.SongsChanged();
}

}  // namespace quavel
