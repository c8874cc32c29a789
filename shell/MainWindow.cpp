/*
 * Builds the program's frame and turns menu items, accelerators and bar buttons into command
 * numbers that meet in one dispatcher. The dispatcher looks up the current song afresh for each
 * command it passes on to an edit function, a dialog, the documents or the printing. The documents
 * call back when songs, history or status change, and the menus are then rebuilt or refreshed from
 * the documents' own lists. Menu items and bar buttons take their state from the same function, so
 * they agree. Closing first asks the documents and then saves the window's placement and the file
 * history.
 */
#include "shell/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>

#include "dialogs/BarOptionsDialog.h"
#include "dialogs/InsertBarsDialog.h"
#include "dialogs/PlayDialog.h"
#include "dialogs/TrackOptionsDialog.h"
#include "dialogs/TransposeDialog.h"
#include "editor/EditModes.h"
#include "midi/FluidToneGenerator.h"
#include "model/Commands.h"
#include "model/EditOps.h"
#include "model/JobWorker.h"
#include "model/MenuState.h"
#include "model/UndoClipboard.h"
#include "printing/PrintSpooler.h"
#include "printing/PrinterQueues.h"
#include "shell/Bubble.h"
#include "shell/ButtonBar.h"
#include "shell/DocumentArea.h"
#include "shell/DocumentWindows.h"
#include "shell/Profile.h"
#include "shell/ScoreSettingsCommand.h"
#include "shell/SongWindow.h"
#include "shell/StatusLine.h"
#include "shell/StatusTexts.h"

namespace quavel {

// The main client: lays out the button bar (30 pixels, top), the document area and the status
// line (28 pixels, bottom) whenever it is resized.
class MainWindow::Client final : public QWidget {
 public:
  explicit Client(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mainClient"));
  }
  // These stay null until the main window has created the three children; a resize that comes
  // earlier skips them.
  QWidget* bar = nullptr;
  QWidget* documents = nullptr;
  QWidget* status = nullptr;

 protected:
  void resizeEvent(QResizeEvent*) override {
    const int W = width(), H = height();
    if (bar) bar->setGeometry(0, 0, W, ButtonBar::Height);
    // The 58 is the bar's 30 pixels plus the status line's 28: a client 600 pixels high leaves 542
    // for the documents. A client lower than 58 gives them height 0 instead of a negative one.
    if (documents) documents->setGeometry(0, 30, W, std::max(H - 58, 0));
    if (status) status->setGeometry(0, std::max(H - StatusLine::Height, 0), W, StatusLine::Height);
  }
};

// The order of creation matters. The bubble comes before the button bar, and both come before the
// status line, which takes references to them. The documents need the area, and the menu functions
// at the end read the documents.
MainWindow::MainWindow(const ProfileData& profile, HelpDesk& help)
    : sound_(profile.sound),
      help_(help),
      showPanel_([this](int panel) { help_.ShowPanel(panel); }) {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(QStringLiteral("Quavel"));
  client_ = new Client(this);
  setCentralWidget(client_);
  const CommandHandler handler = [this](int command) { DispatchCommand(command); };
  bubble_ = new Bubble(client_);
  buttonBar_ = new ButtonBar(handler, *bubble_, client_);
  const auto released = [this](Qt::MouseButton button) { MouseReleased(button); };
  // `documents_` does not exist yet at this point. The handler captures `this` and reads the
  // member only when a path arrives, so it must not be called during construction.
  area_ = new DocumentArea(
      handler, [this](const std::string& path) { documents_->OpenPath(path); }, released, client_);
  status_ = new StatusLine(*bubble_, *buttonBar_, client_);
  client_->bar = buttonBar_;
  client_->documents = area_;
  client_->status = status_;

  tones_ = std::make_unique<FluidToneGenerator>(profile.sound);
  DocumentHost& host = *this;
  // The profile keeps the recovery interval in seconds and the documents take it multiplied by
  // 1000, so 60 becomes 60000.
  documents_ = std::make_unique<DocumentWindows>(*area_, *this, host, RecoveryDirectory(),
                                                 profile.recoverySeconds * 1000);
  // The documents get a plain pointer; `tones_` remains the owner and has to outlive their use of
  // it.
  documents_->SetToneGenerator(tones_.get());
  // Has to be set before RebuildHistoryMenu runs below, which reads the history from here and not
  // from the profile.
  documents_->songs().history = profile.history;
  printing_ = std::make_unique<PrintSpooler>(*this, PrinterQueuesOf({}), showPanel_);
  // The CUPS queues arrive in the background: a scheduler that does not answer cannot keep the
  // window from coming.
  printing_->ReadQueuesFrom(std::make_unique<PrinterQueueReader>());
  // Its jobs come with their own function (see PlaySong).
  playWorker_ =
      std::make_unique<JobWorker>([](const std::shared_ptr<Song>&, const std::string&) {});
  connect(area_, &QMdiArea::subWindowActivated, this, [this] {
    UpdateStatus();
    RebuildWindowMenu();
  });

  // BuildMenus sets `fileMenu_` and fills `menuItems_`, which the next two calls use.
  BuildMenus();
  RebuildHistoryMenu();
  RefreshMenuState();
  resize(800, 600);
}

// `area_` is a child widget, which Qt would delete only after this class's members are gone. The
// song windows would then outlive the documents that serve as their host, so both are taken down
// here by hand. The loop runs over the list that subWindowList returned by value, so deleting a
// window does not disturb it.
MainWindow::~MainWindow() {
  // The song windows go first; the workers finish and the songs are freed after them.
  for (QMdiSubWindow* sub : area_->subWindowList()) delete sub;
  documents_.reset();
}

// Fills the menu bar and the pop-up menus and sets up the shortcuts. All their actions end in
// DispatchCommand, and all items are entered in `menuItems_`, through which RefreshMenuState
// reaches them later.
void MainWindow::BuildMenus() {
  const CommandHandler handler = [this](int command) { DispatchCommand(command); };
  FillMenuBar(*menuBar(), handler, menuItems_);
  // Menus are found by object name, "menu" followed by the id, so FillMenuBar has to name them
  // that way. Both pointers are used later without a null check.
  fileMenu_ = menuBar()->findChild<QMenu*>(QStringLiteral("menu%1").arg(MenuFile));
  windowMenu_ = menuBar()->findChild<QMenu*>(QStringLiteral("menu%1").arg(MenuWindow));
  // findChildren also searches below the direct children, so submenus are watched too.
  for (QMenu* menu : menuBar()->findChildren<QMenu*>()) WatchMenu(menu);
  // The list names the songs as they are called now (a load or a save renames them).
  connect(windowMenu_, &QMenu::aboutToShow, this, [this] { RebuildWindowMenu(); });
  WatchMenu(&area_->popupMenu());
  // The song windows' pop-up menus, one per mode; their items follow the menu state too.
  for (int id : {PopupTrackMode, PopupBarMode, PopupScoreMode}) {
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("menu%1").arg(id));
    FillMenu(*popup, PopupMenuEntries(id), handler, menuItems_);
    WatchMenu(popup);
    // Keyed by the same id that ShowSongPopup receives.
    songPopups_[id] = popup;
  }
  // F1 outside a menu: the main window's own help.
  auto* help = new QAction(this);
  help->setShortcut(QKeySequence(Qt::Key_F1));
  help->setShortcutContext(Qt::WindowShortcut);
  connect(help, &QAction::triggered, this, [this] { help_.ShowPanel(MainHelpPanel); });
  addAction(help);
  // The accelerator table: the keys work wherever the focus is in the main window.
  for (const Accelerator& accel : Accelerators()) {
    auto* action = new QAction(this);
    // The length is passed along, so the key text needs no terminating zero.
    action->setShortcut(QKeySequence(
        QString::fromUtf8(accel.keys.data(), static_cast<qsizetype>(accel.keys.size()))));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setObjectName(QStringLiteral("accel%1").arg(accel.command));
    const int command = accel.command;
    connect(action, &QAction::triggered, this, [this, command] { DispatchCommand(command); });
    addAction(action);
  }
}

// Gives a menu what the others have: its items are brought up to date just before it shows, and
// its key presses go through eventFilter first. A menu that is not passed through here would show
// old states and ignore F1 on its items.
void MainWindow::WatchMenu(QMenu* menu) {
  connect(menu, &QMenu::aboutToShow, this, [this] { RefreshMenuState(); });
  menu->installEventFilter(this);
}

// An open menu receives the keys itself, so the window's F1 shortcut does not cover this case.
// Returning true consumes the key. With no highlighted item, or when neither the item nor its menu
// has a panel, the event takes its normal way.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // F1 on a highlighted menu item shows that item's help panel.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
      if (QAction* active = menu->activeAction()) {
        // Items without a panel of their own show the panel of their menu.
        int panel = HelpPanelOfMenuItem(active->data().toInt());
        // An action without data yields 0 from toInt, and a panel of 0 counts as none.
        if (!panel) panel = HelpPanelOfMenuItem(menu->menuAction()->data().toInt());
        if (panel) {
          // Closed before the help appears, because an open pop-up menu holds on to mouse and
          // keyboard input.
          menu->close();
          help_.ShowPanel(panel);
          return true;
        }
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Recomputes the state of menu items and bar buttons from the current song, the number of open
// songs and the clipboard. It keeps no state of its own, so it can be called whenever one of these
// may have changed.
void MainWindow::RefreshMenuState() {
  std::shared_ptr<Song> song = documents_->FindCurrentSong();
  // While a song loads, its commands wait: the menus treat it as not there yet.
  if (song && song->loading) song.reset();
  const int open = static_cast<int>(documents_->songs().songs.size());
  UpdateMenuState(song.get(), open, documents_->songs().clipboard, menuItems_);
  // The bar's buttons look as their commands' items are.
  UpdateMenuState(song.get(), open, documents_->songs().clipboard, *buttonBar_);
  // Comes after UpdateMenuState so that this setting is the one that holds: the button works
  // whenever a loaded song is current, as its command has a dialog for each mode.
  buttonBar_->SetEnabled(CmdModeOptions, song != nullptr);
}

// Writes the status fields from the current song. Without a song, or while it loads, it returns
// early: the fields keep their text and the menus are not refreshed from here.
void MainWindow::UpdateStatus() {
  const std::shared_ptr<Song> song = documents_->FindCurrentSong();
  if (!song || song->loading) return;
  const StatusTexts texts = StatusTextsOf(*song);
  for (int i = 0; i < StatusFieldCount; ++i) status_->SetStatusField(i, texts[i]);
  // An edit or a cursor move can change what the commands may do (undo, the cursor bar).
  RefreshMenuState();
}

// Replaces the history items at the end of the file menu. `historyActions_` holds the separator as
// well as the entries, so the whole block goes before a new one is added.
void MainWindow::RebuildHistoryMenu() {
  for (QAction* action : historyActions_) {
    fileMenu_->removeAction(action);
    action->deleteLater();
  }
  historyActions_.clear();
  const FileHistory& history = documents_->songs().history;
  int k = 0;
  for (const std::string& path : history.entries) {
    if (path.empty()) continue;
    // The separator comes with the first path that is not empty, so an empty history adds nothing
    // to the menu.
    if (k == 0) {
      QAction* separator = fileMenu_->addSeparator();
      separator->setData(CmdHistorySeparator);
      historyActions_.push_back(separator);
    }
    QAction* action = fileMenu_->addAction(PlainMenuText(QString::fromStdString(path)));
    // DispatchCommand subtracts the base again: the first item shown sends CmdHistoryBase + 0 and
    // opens entry 0.
    const int command = CmdHistoryBase + k;
    action->setData(command);
    action->setObjectName(QStringLiteral("id%1").arg(command));
    connect(action, &QAction::triggered, this, [this, command] { DispatchCommand(command); });
    historyActions_.push_back(action);
    ++k;
  }
}

void MainWindow::RebuildWindowMenu() {
  for (QAction* action : windowActions_) {
    windowMenu_->removeAction(action);
    // Deletion is put off because a rebuild can happen while one of these actions is still
    // emitting `triggered`: choosing a window activates it, and activation rebuilds this list.
    action->deleteLater();
  }
  windowActions_.clear();
  const auto& songs = documents_->songs().songs;
  if (songs.empty()) return;
  windowActions_.push_back(windowMenu_->addSeparator());
  const std::shared_ptr<Song> current = documents_->FindCurrentSong();
  for (const auto& song : songs) {
    SongWindow* window = documents_->WindowOf(song.get());
    const QString name = window ? window->property("listName").toString() : QString();
    QAction* action = windowMenu_->addAction(PlainMenuText(name));
    // Built from the song's own number, not its position in the list, so the command still means
    // the same song after others have closed. With number 3 the item sends CmdWindowBase + 3, and
    // DispatchCommand takes 3 from it.
    const int command = CmdWindowBase + song->number;
    action->setData(command);
    action->setObjectName(QStringLiteral("id%1").arg(command));
    action->setCheckable(true);
    action->setChecked(song == current);
    connect(action, &QAction::triggered, this, [this, command] { DispatchCommand(command); });
    windowActions_.push_back(action);
  }
}

// The window list, the count of open songs and the current song can all differ now, so both the
// list and the item states are redone.
void MainWindow::SongsChanged() {
  RebuildWindowMenu();
  RefreshMenuState();
}

void MainWindow::HistoryChanged() {
  RebuildHistoryMenu();
}

void MainWindow::SetStatusField(int field, const std::string& text) {
  status_->SetStatusField(field, text);
}

void MainWindow::ShowHelp(int panel) {
  help_.ShowPanel(panel);
}

// The windows between the bar and the status line report their releases here: the first
// button raises a button of the bar that was pressed and then left, the second hides the bubble.
void MainWindow::MouseReleased(Qt::MouseButton button) {
  if (button == Qt::LeftButton) buttonBar_->ReleaseButtons();
  if (button == Qt::RightButton) bubble_->HideBubble();
}

// An id without a menu is ignored. exec returns only when the menu has closed; a chosen item sends
// its command through its own action, so the result is not needed here.
void MainWindow::ShowSongPopup(int menu, const QPoint& globalPos) {
  const auto found = songPopups_.find(menu);
  if (found != songPopups_.end()) found->second->exec(globalPos);
}

// Every command ends up here, whether it comes from a menu, a key or a button. The two numbered
// ranges are tested first and return at once, so the mode check, the title update and the menu
// refresh below do not apply to them.
void MainWindow::DispatchCommand(int command) {
  DocumentWindows& docs = *documents_;
  if (command >= CmdWindowBase && command < CmdHistorySeparator) {
    docs.ActivateSongWindow(command - CmdWindowBase);
    return;
  }
  if (command >= CmdHistoryBase && command < CmdHistoryBase + 9999) {
    docs.OpenHistoryEntry(command - CmdHistoryBase);
    return;
  }
  // The shared pointer keeps the song alive until the command is done, also while a modal dialog
  // runs its own event loop.
  const std::shared_ptr<Song> song = docs.FindCurrentSong();
  // The window is looked up through the song, so a window that is not null implies a song. The
  // cases below that test only `window` rely on this when they use `*song`.
  SongWindow* window = song ? docs.WindowOf(song.get()) : nullptr;
  // Accelerators and buttons reach here whatever the menus show.
  if (song && !BarCommandWorks(*song, command)) return;
  // Commands that act on the current song do nothing without one.
  auto onSong = [&](auto&& action) {
    if (song && window) action(*song, window->ui());
  };
  switch (command) {
    case CmdNew:
      docs.NewSongWindow();
      break;
    case CmdOpen:
      docs.OpenSong();
      break;
    case CmdSave:
      docs.SaveSong();
      break;
    case CmdSaveAs:
      docs.SaveSongAs();
      break;
    case CmdSaveAll:
      docs.SaveAllSongs();
      break;
    case CmdImport:
      docs.ImportMidi();
      break;
    case CmdExport:
      docs.ExportMidi();
      break;
    case CmdExit:
      close();
      break;
    case CmdUndo:
      onSong([](Song& s, EditorUi& ui) { Undo(s, ui); });
      break;
    case CmdCut:
      if (window) CutBars(song.get(), docs.songs().clipboard, window->ui());
      break;
    case CmdCopy:
      CopyBars(song.get(), docs.songs().clipboard);
      break;
    case CmdPaste:
      if (window) PasteBars(song.get(), docs.songs().clipboard, window->ui());
      break;
    case CmdDelete:
      if (window) DeleteBars(song.get(), window->ui());
      break;
    case CmdHelp:
      help_.ShowPanel(MainHelpPanel);
      break;
    case CmdAbout:
      help_.ShowAbout(*this);
      break;
    case CmdTile:
      docs.TileWindows();
      break;
    case CmdCascade:
      docs.CascadeWindows();
      break;
    case CmdArrangeIcons:
      docs.ArrangeIcons();
      break;
    case CmdCloseAll:
      docs.CloseAllSongs();
      break;
    case CmdCloseSong:
      docs.CloseCurrentSong();
      break;
    case CmdStaccato:
      onSong([](Song& s, EditorUi& ui) { ToggleNoteAttribute(s, ui, NoteStaccato, false); });
      break;
    case CmdLegato:
      onSong([](Song& s, EditorUi& ui) { ToggleNoteAttribute(s, ui, NoteLegato, true); });
      break;
    case CmdTrill:
      onSong([](Song& s, EditorUi& ui) { ToggleNoteAttribute(s, ui, NoteTrill, false); });
      break;
    case CmdBeam:
      onSong([](Song& s, EditorUi& ui) { ToggleNoteAttribute(s, ui, NoteBeam, true); });
      break;
    case CmdRepeatStart:
      onSong([](Song& s, EditorUi& ui) { ToggleBarFlag(s, ui, BarRepeatStart); });
      break;
    case CmdRepeatEnd:
      onSong([](Song& s, EditorUi& ui) { ToggleBarFlag(s, ui, BarRepeatEnd); });
      break;
    case CmdDoubleBarLine:
      onSong([](Song& s, EditorUi& ui) { ToggleBarFlag(s, ui, BarDoubleLine); });
      break;
    case CmdPlay:
      if (song && window) PlaySong(song, window->ui(), sound_, this, showPanel_, *playWorker_);
      break;
    case CmdHelpIndex:
      help_.ShowIndex();
      break;
    case CmdHelpContents:
      help_.ShowContents();
      break;
    case CmdInsertBars:
      if (window) DlgInsertTracks(this, *song, window->editor(), showPanel_);
      break;
    case CmdBarOptions:
      if (window) OpenBarOptions(this, *song, window->editor(), showPanel_);
      break;
    case CmdTrackOptions:
      if (window) DlgTrackOpts(this, *song, window->editor(), showPanel_);
      break;
    case CmdTranspose:
      if (window) DlgTrackTransp(this, *song, window->editor(), showPanel_);
      break;
    case CmdModeOptions:
      // Track mode opens the track options and bar mode the bar options. Any other mode opens the
      // score settings, and so does a song without a window, whatever its mode.
      if (window && song->editMode == TrackMode) {
        DlgTrackOpts(this, *song, window->editor(), showPanel_);
      } else if (window && song->editMode == BarMode) {
        OpenBarOptions(this, *song, window->editor(), showPanel_);
      } else if (song) {
        OpenScoreSettings(this, docs, song, showPanel_);
      }
      break;
    case CmdPrint:
      // Printing is given the documents' layout worker, so it uses the same one as the song
      // windows.
      if (song) printing_->PrintCurrentSong(docs.layoutWorker(), song);
      break;
    case CmdPrinterSetup:
      printing_->PrinterSetup();
      break;
    case CmdScoreSettings:
      if (song) OpenScoreSettings(this, docs, song, showPanel_);
      break;
    case CmdTrackMode:
      if (window) SetEditMode(*song, window->editor(), TrackMode);
      break;
    case CmdBarMode:
      if (window) SetEditMode(*song, window->editor(), BarMode);
      break;
    case CmdScoreMode:
      if (window) SetEditMode(*song, window->editor(), ScoreMode);
      break;
    default:
      if (command >= CmdGridWhole && command <= CmdGrid64th) {
        if (!song || !window) break;
        // The spacing halves with each command: offset 0 gives 64 and shows "1/1", offset 2 gives
        // 16 and "1/4", offset 6 gives 1 and "1/64". The range must not reach past offset 6, where
        // the spacing would be 0 and the division below would fail.
        const int spacing = 64 >> (command - CmdGridWhole);
        SetGrid(*song, window->ui(), spacing);
        status_->SetStatusField(3, "1/" + std::to_string(64 / spacing));
      }
      break;
  }
  if (window) window->UpdateTitle();
  // A command can change what the others may do (the clipboard, the undo records).
  RefreshMenuState();
}

// Describes the window for the profile. ApplyPlacement reads the result back, so both take the
// desktop height from the primary screen's virtual geometry.
MainWindowPlacement MainWindow::Placement() const {
  MainWindowPlacement p;
  if (isMinimized()) p.flags |= PlacementMinimized;
  if (isMaximized()) p.flags |= PlacementMaximized;
  // A maximized or minimized window is stored with the rectangle it returns to. Where there is no
  // such rectangle yet, the current one serves.
  const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
  const QScreen* screen = QGuiApplication::primaryScreen();
  // QRect's bottom is the last row inside, hence the 1: a window at y 100 with height 600 has
  // bottom 699 and gives 700.
  const int desktopHeight = screen ? screen->virtualGeometry().height() : g.bottom() + 1;
  PlacementFromTopLeft({g.x(), g.y(), g.width(), g.height()}, desktopHeight, p);
  return p;
}

// Restores a stored placement in steps that depend on each other: convert it, enforce a minimum
// size, choose a screen, shrink to that screen, move inside it, and only then set the window
// state.
void MainWindow::ApplyPlacement(const MainWindowPlacement& placement) {
  const QScreen* primary = QGuiApplication::primaryScreen();
  const int desktopHeight = primary ? primary->virtualGeometry().height() : 0;
  const TopLeftRect r = TopLeftFromPlacement(placement, desktopHeight);
  QRect wanted(r.x, r.y, std::max(r.width, 200), std::max(r.height, 150));
  // The window stays on the screen it overlaps most (the primary screen when it lies off every
  // screen) and no larger than that screen: a damaged profile cannot hide it or make it huge.
  QRect area = primary ? primary->availableGeometry() : wanted;
  // Starting at 0 with a strict comparison, the first of several equal overlaps wins. If no screen
  // overlaps, `area` keeps its starting value.
  qint64 best = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect overlap = screen->availableGeometry().intersected(wanted);
    const qint64 size = static_cast<qint64>(overlap.width()) * overlap.height();
    if (!overlap.isEmpty() && size > best) {
      best = size;
      area = screen->availableGeometry();
    }
  }
  // The size has to be cut before the moves: std::clamp needs a lower bound no greater than the
  // upper one, which holds only if the window fits into the area.
  wanted.setSize(wanted.size().boundedTo(area.size()));
  // QRect's right edge is the last column inside, hence the 1. On an area from 0 to 1919, a window
  // 800 wide may start at 1120 at most, so a stored left of 1500 becomes 1120.
  wanted.moveLeft(std::clamp(wanted.left(), area.left(), area.right() + 1 - wanted.width()));
  wanted.moveTop(std::clamp(wanted.top(), area.top(), area.bottom() + 1 - wanted.height()));
  // Set before the state, so that a window opened maximized or minimized has this rectangle to
  // return to.
  setGeometry(wanted);
  // Both bits at once say nothing sensible: the window opens normal.
  const uint32_t state = placement.flags & (PlacementMaximized | PlacementMinimized);
  if (state == PlacementMaximized) setWindowState(Qt::WindowMaximized);
  if (state == PlacementMinimized) setWindowState(Qt::WindowMinimized);
}

// The exit command arrives here too, through close(). A cancelled answer keeps the window open and
// writes no profile.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (documents_->CloseForExit() == CloseAnswer::Cancel) {
    event->ignore();
    return;
  }
  // The history is read after CloseForExit, so a change made to it while the songs were closing is
  // saved as well.
  WriteProfile(Placement(), documents_->songs().history);
  event->accept();
}

}  // namespace quavel
