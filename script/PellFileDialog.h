#pragma once
// The open and save file dialog behind @FILEDLG: centred on the screen, it returns one file or a
// list of files.
#include <string>

// Options of the dialog, as flags.
enum TOpenOption : unsigned {
  ofReadOnly = 0x1,
  ofOverwritePrompt = 0x2,
  ofHideReadOnly = 0x4,
  ofNoChangeDir = 0x8,
  ofShowHelp = 0x10,
  ofNoValidate = 0x100,
  ofAllowMultiSelect = 0x200,
  ofExtensionDifferent = 0x400,
  ofPathMustExist = 0x800,
  ofFileMustExist = 0x1000,
  ofCreatePrompt = 0x2000,
  ofShareAware = 0x4000,
  ofNoReadOnlyReturn = 0x8000,
  ofNoTestFileCreate = 0x10000,
  ofNoNetworkButton = 0x20000,
  ofNoLongNames = 0x40000,
  ofOldStyleDialog = 0x80000,
  ofNoDereferenceLinks = 0x100000,
};

class TPellFileDialog {
 public:
  std::string DefaultExt;
  std::string FileName;  // in: the proposed name; out: the chosen file, or the chosen files
                         // joined by CR
  // Pairs of a description and its patterns, all separated by "|" ("Text (*.txt)|*.txt;*.log").
  std::string Filter;
  int FilterIndex = 1;  // 1-based; out: the filter the user chose
  std::string InitialDir;
  unsigned Options = 0;  // TOpenOption flags
  std::string Title;

  // Runs the save dialog when Save is set, else the open dialog. True when a file was chosen.
  bool Execute(bool save);
  // A trailing "/" is dropped, except from the root.
  void SetInitialDir(const std::string& path);
};

// The filter list in the form of the platform's file dialogs: "Description (patterns)" entries,
// patterns separated by blanks, "*.*" standing for every file.
std::string QtNameFilters(const std::string& filter);
