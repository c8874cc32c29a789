/*
 * Holds the menu bar, the pop-up menus, the keyboard shortcuts and the help panel numbers as
 * constant tables. Small builders return one menu or menu part each by value, and the public
 * functions nest or join these into static tables built on the first call, so the references they
 * return stay valid afterwards. Command ids tie the tables together: printing, for example, is in
 * the file menu, in the pop-up head, in the shortcut table and, as the plain number 1006, in the
 * help table.
 */
#include "resources/menus/MenuTables.h"

#include <map>

#include "model/Commands.h"

namespace quavel {
namespace {

// A default-made entry is the dividing line; the builders copy it wherever a menu needs one.
const MenuEntry Separator{};

// The letter after the tilde differs between the entries of one menu, here N, f, S, u, A, I, E, D,
// r and B, so a new entry needs a free one. The text after the tab names a shortcut in German; its
// key is in `Accelerators`, and the two must be changed together.
std::vector<MenuEntry> FileMenu() {
  return {{CmdNew, "~Neu\tStrg+N"},
          {CmdOpen, "Ö~ffnen...\tStrg+O"},
          {CmdSave, "~Sichern\tStrg+S"},
          {CmdSaveAs, "Sichern ~unter..."},
          {CmdSaveAll, "~Alles speichern"},
          {CmdImport, "~Importieren..."},
          {CmdExport, "~Exportieren..."},
          Separator,
          {CmdPrint, "~Drucken...\tStrg+D"},
          {CmdPrinterSetup, "D~ruckereinstellung..."},
          Separator,
          {CmdExit, "~Beenden\tAlt+X"}};
}

std::vector<MenuEntry> EditMenu() {
  return {{CmdUndo, "~Widerrufen\tAlt+Rück"},    Separator,
          {CmdCut, "~Ausschneiden\tUmsch+Entf"}, {CmdCopy, "~Kopieren\tStrg+Einfg"},
          {CmdPaste, "~Einfügen\tUmsch+Einfg"},  {CmdDelete, "~Löschen\tStrg+Entf"}};
}

// These short texts lean on the parent entry "T~akt"; the track mode pop-up lists the same
// commands without a parent and so writes "Takt ~einfügen".
std::vector<MenuEntry> BarSubMenu() {
  return {{CmdInsertBars, "~Einfügen..."},
          {CmdDeleteBars, "~Löschen"},
          {CmdTranspose, "T~ransponieren..."},
          {CmdRepeatStart, "Wiederh. St~art ein/aus"},
          {CmdRepeatEnd, "Wiederh. E~nde ein/aus"},
          {CmdDoubleBarLine, "doppelter Ta~ktstrich ein/aus"}};
}

std::vector<MenuEntry> NoteSubMenu() {
  return {{CmdStaccato, "~Staccato ein/aus"},
          {CmdLegato, "~Legato ein/aus"},
          {CmdTrill, "~Triller ein/aus"},
          {CmdBeam, "~Binden ein/aus"}};
}

// The ids run in step with the note values: 1027 + n is 1/2^n, so 1030 (n = 3) is 1/8. The bar
// mode pop-up repeats the same seven numbers.
std::vector<MenuEntry> SpacingSubMenu() {
  return {{1027, "1/1"},  {1028, "1/2"},  {1029, "1/4"}, {1030, "1/8"},
          {1031, "1/16"}, {1032, "1/32"}, {1033, "1/64"}};
}

std::vector<MenuEntry> SongMenu() {
  return {{CmdTrackMode, "~Spur-Modus\tStrg+T"},
          {CmdBarMode, "~Takt-Modus\tStrg+B"},
          {CmdScoreMode, "~Notensatz-Modus\tStrg+V"},
          Separator,
          {CmdPlay, "S~pielen...\tStrg+P"},
          Separator,
          {MenuBar, "T~akt", BarSubMenu()},
          {MenuNote, "N~ote", NoteSubMenu()},
          {MenuSpacing, "Notena~bstand", SpacingSubMenu()},
          Separator,
          {CmdTrackOptions, "Sp~ur-Optionen..."},
          {CmdBarOptions, "Ta~kt-Optionen..."},
          {CmdScoreSettings, "Satz-~Einstellungen..."}};
}

std::vector<MenuEntry> WindowMenu() {
  return {{CmdTile, "~Nebeneinander"},
          {CmdCascade, "~Überlappend"},
          {CmdArrangeIcons, "~Symbole anordnen"},
          {CmdCloseAll, "~Alle schließen"}};
}

std::vector<MenuEntry> HelpMenu() {
  return {{CmdHelpIndex, "~Hilfeindex"},
          {CmdHelpContents, "~Inhalt..."},
          {CmdAbout, "~Über Quavel..."}};
}

// The head and tail that every song window pop-up menu shares.
std::vector<MenuEntry> PopupHead() {
  // Ends with a separator, as `PopupTail` begins with one, so the entries put between them bring
  // none of their own.
  return {{CmdSave, "~Speichern"}, {CmdPrint, "~Drucken"}, {CmdPlay, "S~pielen"}, Separator};
}
std::vector<MenuEntry> PopupTail() {
  return {Separator,
          {CmdTrackMode, "Sp~ur-Modus\tStrg+T"},
          {CmdBarMode, "~Takt-Modus\tStrg+B"},
          {CmdScoreMode, "~WYSIWYG-Modus\tStrg+V"},
          Separator,
          {CmdModeOptions, "~Optionen"}};
}

// `head` is the function's own copy and the only vector that grows, so the iterators into `middle`
// and `tail` stay valid. An empty `middle` adds nothing.
std::vector<MenuEntry> Joined(std::vector<MenuEntry> head, const std::vector<MenuEntry>& middle,
                              const std::vector<MenuEntry>& tail) {
  head.insert(head.end(), middle.begin(), middle.end());
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

}  // namespace

const std::vector<MenuEntry>& MenuBarEntries() {
  static const std::vector<MenuEntry> bar = {
      {MenuFile, "~Datei", FileMenu()}, {MenuEdit, "~Bearbeiten", EditMenu()},
      {MenuSong, "~Stück", SongMenu()}, {MenuWindow, "~Fenster", WindowMenu()},
      {MenuHelp, "~Hilfe", HelpMenu()},
  };
  return bar;
}

const std::vector<MenuEntry>& PopupMenuEntries(int menuId) {
  static const std::map<int, std::vector<MenuEntry>> popups = {
      {PopupTrackMode, Joined(PopupHead(),
                              {{CmdInsertBars, "Takt ~einfügen"},
                               {CmdDeleteBars, "Takt ~löschen"},
                               {CmdTranspose, "Takt t~ransponieren..."},
                               {CmdRepeatStart, "Wiederh. St~art ein/aus"},
                               {CmdRepeatEnd, "Wiederh. E~nde ein/aus"},
                               {CmdDoubleBarLine, "doppelter Ta~ktstrich ein/aus"}},
                              PopupTail())},
      {PopupBarMode, Joined(PopupHead(),
                            {{CmdStaccato, "St~accato ein/aus"},
                             {CmdLegato, "~Legato ein/aus"},
                             {CmdTrill, "T~riller ein/aus"},
                             {CmdBeam, "~Binden ein/aus"},
                             {1027, "Abstand 1/1"},
                             {1028, "Abstand 1/2"},
                             {1029, "Abstand 1/4"},
                             {1030, "Abstand 1/8"},
                             {1031, "Abstand 1/16"},
                             {1032, "Abstand 1/32"},
                             {1033, "Abstand 1/64"}},
                            PopupTail())},
      {PopupScoreMode, Joined(PopupHead(), {}, PopupTail())},
      {PopupDocumentArea,
       {{CmdNew, "~Neu"},
        {CmdPrinterSetup, "~Druckereinrichtung"},
        {CmdExit, "~Beenden"},
        {CmdTile, "~Fenster nebeneinander"},
        {CmdCascade, "Fenster ~überlappend"},
        {CmdArrangeIcons, "~Symbole anordnen"},
        {CmdCloseAll, "~Alle Fenster schließen"}}},
  };
  // Static because an unknown id returns a reference to it; a plain local vector would be gone
  // before the caller reads it.
  static const std::vector<MenuEntry> none;
  const auto found = popups.find(menuId);
  return found == popups.end() ? none : found->second;
}

// Ctrl+V switches to score mode, while paste is on Shift+Ins. Ctrl+F4 and Alt+F4 are named in no
// menu text.
const std::vector<Accelerator>& Accelerators() {
  static const std::vector<Accelerator> table = {
      {"Shift+Del", CmdCut},    {"Ctrl+Ins", CmdCopy},      {"Shift+Ins", CmdPaste},
      {"Ctrl+Del", CmdDelete},  {"Alt+Backspace", CmdUndo}, {"Ctrl+F4", CmdCloseSong},
      {"Alt+F4", CmdExit},      {"Alt+X", CmdExit},         {"Ctrl+N", CmdNew},
      {"Ctrl+O", CmdOpen},      {"Ctrl+S", CmdSave},        {"Ctrl+D", CmdPrint},
      {"Ctrl+P", CmdPlay},      {"Ctrl+T", CmdTrackMode},   {"Ctrl+B", CmdBarMode},
      {"Ctrl+V", CmdScoreMode},
  };
  return table;
}

// Gives 0 for an id without a panel, such as the spacing ids 1027 to 1033. The numbers follow no
// fixed offset (1005 gives 3115, but 1006 gives 3118), so each item needs its own row. A number
// found fits `HelpPanelPage`, where 3118 becomes ":/help/3118.html".
int HelpPanelOfMenuItem(int id) {
  static const std::map<int, int> panels = {
      {1000, 3110}, {1001, 3111}, {1002, 3112}, {1003, 3113}, {1004, 3114}, {1005, 3115},
      {1055, 3116}, {1035, 3117}, {1006, 3118}, {1007, 3119}, {1008, 3120}, {1009, 3130},
      {1010, 3131}, {1011, 3132}, {1012, 3133}, {1013, 3134}, {1014, 3135}, {1060, 3150},
      {1041, 3151}, {1040, 3152}, {1042, 3153}, {1036, 3154}, {1056, 3155}, {1057, 3156},
      {1058, 3157}, {1034, 3158}, {1018, 3159}, {1045, 3160}, {1021, 3170}, {1022, 3171},
      {1023, 3172}, {1024, 3173}, {1025, 3174}, {1019, 3190}, {1061, 3191}, {1062, 3192},
      {1020, 3193},
  };
  const auto found = panels.find(id);
  return found == panels.end() ? 0 : found->second;
}

}  // namespace quavel
