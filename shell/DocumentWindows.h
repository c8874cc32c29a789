// The open songs in their windows and the file commands: new, open, save, save as, save all,
// import, export, closing with the question about unsaved changes, the file history and the
// window list. Loading and saving run on their own worker threads; every job carries its own
// song and path, and closing a song first waits for the jobs queued or running for it.
//
// Threads: GUI thread. The workers' jobs report back through queued calls on this object.
#pragma once

#include <QFileDialog>
#include <QObject>
#include <QTimer>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "midi/ToneGenerator.h"
#include "model/JobWorker.h"
#include "model/Song.h"
#include "model/SongFile.h"
#include "shell/DocumentHost.h"
#include "shell/RecoveryFiles.h"
#include "shell/SongList.h"
#include "shell/SongWindowHost.h"

class QWidget;

namespace quavel {

class DocumentArea;
class EditorUi;
struct MidiImportResult;
class SongWindow;

enum class CloseAnswer { Close, Cancel };

class DocumentWindows final : public QObject, private SongWindowHost {
 public:
  // Songs with unsaved changes are copied to recovery files in `recoveryDir` every
  // `recoveryInterval` milliseconds.
  DocumentWindows(DocumentArea& area, QWidget& mainWindow, DocumentHost& host,
                  const std::string& recoveryDir, int recoveryInterval);
  // Lets the workers finish what is queued and joins them before the songs go.
  ~DocumentWindows() override;

  SongList& songs() { return songs_; }
  // The song whose window is on top of the document area, or null.
  std::shared_ptr<Song> FindCurrentSong() const;
  SongWindow* WindowOf(const Song* song) const;

  std::shared_ptr<Song> NewSongWindow();
  // Gives a made song its window and its place in the list.
  void ShowSongWindow(const std::shared_ptr<Song>& song);
  void OpenSong();
  // Opens `path` (a song file; a MIDI file or a MusicXML score is imported) as the open command,
  // the file history, a drop and the command line do. An already open file comes to the front
  // instead.
  void OpenPath(const std::string& path);
  void SaveSong();
  void SaveSongAs();
  void SaveAllSongs();
  // Asks for a MIDI file or a MusicXML score; for a MIDI file then in the "MIDI-Import" dialog
  // for the choices to import it with, which the profile keeps for the next time.
  void ImportMidi();
  // Imports with the profile's choices, without asking (the command line, a drop, the history).
  void ImportMidiPath(const std::string& path);
  // Imports a MusicXML score (".musicxml", ".xml", ".mxl"), as the import command, the command
  // line and a drop do.
  void ImportMusicXmlPath(const std::string& path);
  void ExportMidi();
  void CloseCurrentSong();
  // Asks song by song; Cancel stops and keeps that song and the ones not yet asked.
  void CloseAllSongs();
  // The exit sequence: asks every modified song; any Cancel keeps every song open and returns
  // Cancel; otherwise closes them all.
  CloseAnswer CloseForExit();
  void OpenHistoryEntry(int index);
  void ActivateSongWindow(int number);
  void TileWindows();
  void CascadeWindows();
  void ArrangeIcons();

  // Offers the recovery files an earlier run left behind; restored songs open as modified.
  void OfferRecovery();
  // Queues a recovery copy of every song with unsaved changes (the timer does this).
  void WriteRecoveryFiles();
  const RecoveryFiles& recovery() const { return recovery_; }

  bool HasJobsFor(const Song* song) const;
  // Blocks (with the wait pointer) until no job for the song is queued or running.
  void WaitForJobs(const Song* song);
  JobWorker& layoutWorker() { return *layout_; }
  // Where the song windows' tones go (null: silent). Not owned.
  void SetToneGenerator(ToneGenerator* tones) { tones_ = tones; }

 private:
  enum class Answer { NothingToSave, Saved, Discard, Cancel };
  // Asks whether to save a modified song; Yes saves at once. Never clears `modified` for No:
  // the caller discards when it really closes.
  Answer QuerySaveChanges(const std::shared_ptr<Song>& song);
  void Forget(const Song* song);  // after the window has gone: list, history, menus
  // The chosen path, or empty when the dialog was cancelled or the path refused.
  std::string AskPath(QFileDialog::AcceptMode mode, const QString& title,
                      const QStringList& filters, const QString& name);
  std::string AskSavePath(const QString& title, const QString& filter, const QString& name);
  std::string AskOpenPath(const QString& title, const QStringList& filters, const QString& name);
  bool PathFits(const std::string& path);
  // Loads a song file into an untouched song (when `reuseUntouched`) or a new window; an open
  // file's window comes to the front instead.
  void Load(const std::string& path, bool reuseUntouched);
  // The save dialog for a song without a file, with ".mus" added to a name without extension
  // (see SongSavePath), the refusal of a file another window holds, and the question before an
  // existing file is replaced; empty when the user gave up.
  std::string AskNewSongPath(const Song& song);
  // The song other than `except` whose window holds the file, or is loading it.
  std::shared_ptr<Song> HolderOf(const std::string& path, const Song* except);
  void PostSave(const std::shared_ptr<Song>& song, const std::string& path);
  // Writes at once on this thread (after the song's queued jobs); false after a failure.
  bool SaveNow(const std::shared_ptr<Song>& song, const std::string& path);
  // From a worker: the job's outcome goes to the GUI thread as a queued call.
  void ReportJob(const std::shared_ptr<Song>& song, const SongFileResult& result);
  void ShowJobMessage(const std::weak_ptr<Song>& song, const std::string& text);
  // Runs an import into a new song and gives it a window; a refused file opens none and
  // says why.
  using ImportJob = std::function<MidiImportResult(Song& song, EditorUi& ui)>;
  void OpenImported(const std::string& path, const ImportJob& import);
  void AfterJob(const std::weak_ptr<Song>& song);

  // SongWindowHost: every song window's requests, most of them passed on to the main window.
  bool MayClose(SongWindow& window) override;
  void Activated(SongWindow& window) override;
  void DispatchCommand(int command) override;
  void ShowPopupMenu(int menu, const QPoint& globalPos) override;
  void RequestLayout(const std::shared_ptr<Song>& song) override;
  bool EditLyrics(LyricEntry& entry) override;
  void OpenDroppedFile(const std::string& path) override;
  void StatusChanged(const Song& song) override;
  void SetStatusField(int field, const std::string& text) override;
  void MouseReleased(Qt::MouseButton button) override;
  void ShowMessageBox(QWidget& over, const std::string& text) override;
  bool AskYesNoBox(QWidget& over, const std::string& title, const std::string& text) override;
  bool PlayTone(int frequency, int milliseconds) override;

  DocumentArea& area_;
  QWidget& main_;
  DocumentHost& host_;
  SongList songs_;
  RecoveryFiles recovery_;
  QTimer recoveryTimer_;
  std::unique_ptr<JobWorker> save_, load_, layout_;
  ToneGenerator* tones_ = nullptr;
  // The files on their way into a window, until their load job has reported.
  std::vector<std::pair<std::weak_ptr<Song>, std::string>> loads_;
};

}  // namespace quavel
