// Command numbers of the menus, the accelerators, the pop-up menus and the button bar. Named
// once here; the menu tables, the menu state rules and the command dispatcher all use them.
#pragma once

namespace quavel {

// Pull-down and sub-menu ids.
inline constexpr int MenuFile = 1000;
inline constexpr int MenuEdit = 1009;
inline constexpr int MenuSong = 1060;
inline constexpr int MenuBar = 1056;
inline constexpr int MenuNote = 1057;
inline constexpr int MenuSpacing = 1058;
inline constexpr int MenuWindow = 1021;
inline constexpr int MenuHelp = 1019;

// Pop-up menus of the song window (track, bar and score mode) and of the document area.
inline constexpr int PopupTrackMode = 1000;
inline constexpr int PopupBarMode = 2000;
inline constexpr int PopupScoreMode = 3000;
inline constexpr int PopupDocumentArea = 4000;

inline constexpr int CmdNew = 1001;
inline constexpr int CmdOpen = 1002;
inline constexpr int CmdSave = 1003;
inline constexpr int CmdSaveAs = 1004;
inline constexpr int CmdSaveAll = 1005;
inline constexpr int CmdPrint = 1006;
inline constexpr int CmdPrinterSetup = 1007;
inline constexpr int CmdExit = 1008;
inline constexpr int CmdUndo = 1010;
inline constexpr int CmdCut = 1011;
inline constexpr int CmdCopy = 1012;
inline constexpr int CmdPaste = 1013;
inline constexpr int CmdDelete = 1014;
inline constexpr int CmdInsertBars = 1016;
inline constexpr int CmdBarOptions = 1018;
inline constexpr int CmdHelp = 1019;
inline constexpr int CmdAbout = 1020;
inline constexpr int CmdTile = 1022;
inline constexpr int CmdCascade = 1023;
inline constexpr int CmdArrangeIcons = 1024;
inline constexpr int CmdCloseAll = 1025;
inline constexpr int CmdGridWhole = 1027;  // 1027..1033: grid 1/1 .. 1/64
inline constexpr int CmdGrid64th = 1033;
inline constexpr int CmdTrackOptions = 1034;
inline constexpr int CmdExport = 1035;
inline constexpr int CmdPlay = 1036;
inline constexpr int CmdTranspose = 1037;
inline constexpr int CmdDeleteBars = 1038;
inline constexpr int CmdBarMode = 1040;
inline constexpr int CmdTrackMode = 1041;
inline constexpr int CmdScoreMode = 1042;
inline constexpr int CmdScoreSettings = 1045;
inline constexpr int CmdCloseSong = 1047;
inline constexpr int CmdStaccato = 1048;
inline constexpr int CmdLegato = 1049;
inline constexpr int CmdTrill = 1050;
inline constexpr int CmdModeOptions = 1051;
inline constexpr int CmdBeam = 1052;
inline constexpr int CmdRepeatStart = 1053;
inline constexpr int CmdRepeatEnd = 1054;
inline constexpr int CmdImport = 1055;
inline constexpr int CmdDoubleBarLine = 1059;
inline constexpr int CmdHelpIndex = 1061;
inline constexpr int CmdHelpContents = 1062;

// Commands built at run time: the window list and the file history.
inline constexpr int CmdWindowBase = 10000;  // + window number, below 19999
inline constexpr int CmdHistorySeparator = 19999;
inline constexpr int CmdHistoryBase = 20000;  // + entry 0..4, below 29999

}  // namespace quavel
