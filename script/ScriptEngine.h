#pragma once
// The whole state of a script run. The runtime is not re-entrant: one run at a time, on the
// host's calling thread, and every unit works on the one global `Engine`.
#include <QTimer>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/ScriptFile.h"

class QWidget;
struct TCommandEntry;
struct TFunctionEntry;

constexpr int kVariableCount = 291;  // %1-%9, %A-%Z and the coded names
constexpr int kLoopStackSize = 7;    // REPEAT and WHILE share it
constexpr int kGosubStackSize = 7;
constexpr int kScriptListCount = 16;  // LIST 1-16
constexpr int kScriptFileCount = 4;   // BINFILE 1-4
constexpr int kScriptTimerCount = 9;  // TIMER 1-9
constexpr int kMaxExtensions = 8;     // EXTERNAL libraries
constexpr int kExtensionNameLength = 11;
// The value that StrToIntCode gives for a text that is not a whole number.
constexpr int kBadInteger = -32767;
// A line whose text grows past this while it is expanded stops with error 14: a script that
// doubles a variable in a loop would otherwise take all memory.
constexpr size_t kMaxLineText = size_t(8) << 20;
// Likewise for all variables together.
constexpr size_t kMaxVariableBytes = size_t(64) << 20;
// Likewise for the items of all lists together.
constexpr size_t kMaxListBytes = size_t(64) << 20;

// The runtime's pseudo-random generator. Script decoding, the RANDOM command and the random
// @-function all draw from the one seed, so the order of draws is part of the file format.
struct TScriptRandom {
  uint32_t Seed = 0;
  // A number in 0..Range-1 (0 for a range of 0).
  uint32_t Next(uint32_t range) {
    Seed = Seed * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(Seed) * range) >> 32);
  }
};

// The memory one item of a list holds as the lists' limit counts it: its text and its own
// overhead, so that a loop adding empty items is held too.
inline size_t ListItemBytes(const std::string& item) {
  return item.size() + sizeof(std::string);
}

// A script string list (LIST CREATE ... LIST CLOSE) with its current-item index.
struct TScriptList {
  std::vector<std::string> Items;
  int Index = 0;
  bool Sorted = false;
  // What Items hold (ListItemBytes of each); TListRef, which makes every change of the items
  // but their order, keeps it.
  size_t Bytes = 0;
};

// A script timer (TIMER START ...). Times are date-time values in days.
struct TScriptTimer {
  std::unique_ptr<QTimer> Timer;  // the 99 ms platform timer; empty = stopped
  int Kind = 0;                   // 0 alarm, 1 countdown, 2 chronometer
  bool Paused = false;
  double Start = 0;
  double Target = 0;
  double PauseStart = 0;
  std::string Value;
  // Both clocks at the last tick (or start, or end of a pause): a tick that finds the wall clock
  // moved otherwise than the steady one sees a time change.
  double TickWall = 0;
  long long TickSteadyMs = 0;
};

// An extension library loaded by EXTERNAL. The entry points use the C calling convention.
using TExtensionEventProc = void (*)(const char* event);
using TExtensionInitProc = const char* (*)(void* ownerWindow, TExtensionEventProc callback,
                                           const char* params, int* maxArgs, int* bufferSize);
using TExtensionCommandProc = int (*)(char* buffer);
using TExtensionFuncProc = const char* (*)(char* buffer);
using TExtensionStatProc = int (*)();

struct TExtension {
  std::string Name;  // at most kExtensionNameLength characters
  void* Handle = nullptr;
  TExtensionCommandProc CommandProc = nullptr;
  TExtensionFuncProc FuncProc = nullptr;
  TExtensionStatProc StatProc = nullptr;
  TExtension() = default;
  TExtension(const TExtension&) = delete;
  TExtension& operator=(const TExtension&) = delete;
  ~TExtension();  // unloads the library
};

// A list or combo-box element of a dialog as LIST and the list functions see it: its items and
// its selected item.
class TListElement {
 public:
  virtual ~TListElement() = default;
  virtual std::vector<std::string> Items() const = 0;
  virtual size_t ItemCount() const = 0;
  // The item at Index, which lies in 0..ItemCount()-1.
  virtual std::string ItemText(int index) const = 0;
  // Replaces every item; none is selected afterwards (an editable combo box keeps its text).
  virtual void SetItems(const std::vector<std::string>& items) = 0;
  // One item inserted at Index (0..count), replaced or removed, as a list box does it: the
  // selected item stays selected, moved down by one by an insertion before it (a removed one
  // leaves none selected), and nothing else of the list is touched.
  virtual void InsertItem(int index, const std::string& text) = 0;
  virtual void ReplaceItem(int index, const std::string& text) = 0;
  virtual void RemoveItem(int index) = 0;
  virtual int ItemIndex() const = 0;  // -1 when no item is selected
  virtual void SetItemIndex(int index) = 0;
  // A sorted element keeps its items in order; ADD puts a new one in its place.
  virtual bool Sorted() const { return false; }
  // What the items hold (ListItemBytes of each).
  virtual size_t ItemBytes() const = 0;
};

// The dialogs of a run. The DIALOG command creates the implementation on its first CREATE and
// stores it in Engine.Dialogs; the core only needs these few operations.
class TScriptDialogs {
 public:
  virtual ~TScriptDialogs() = default;
  // The dialog-exists flag: at least one dialog is in the list.
  virtual bool Exists() const = 0;
  // The current dialog's window (owner of message boxes and modal forms), or null.
  virtual QWidget* CurrentWindow() const = 0;
  // Gives the value to the element of that name in the current dialog; false when the current
  // dialog has no such element.
  virtual bool AssignElement(const std::string& name, const std::string& value) = 0;
  // Back to the default screen cursor (the interpreter loop does this when it stops).
  virtual void ResetCursor() = 0;
  // Closes every dialog, last created first, pumping messages for 100 ms after each.
  virtual void CloseAll() = 0;

  // What the @-functions read back from the current dialog. The element readers return false
  // when the current dialog has no element of that name.
  // The element's value as text (DLGTEXT).
  virtual bool ElementText(const std::string& /*name*/, std::string& /*text*/) const {
    return false;
  }
  // Top, left, width and height of the element, or of the dialog for an empty name, in the
  // script's scale (DLGPOS).
  virtual bool ElementBounds(const std::string& /*name*/, int (&/*bounds*/)[4]) const {
    return false;
  }
  // The name of the element that has the focus, "" when none has (FOCUS).
  virtual std::string FocusedElement() const { return {}; }

  // The list or combo-box element of that name in the current dialog, or null.
  virtual TListElement* ListElement(const std::string& /*name*/) { return nullptr; }
  // The files of the last drop on the current dialog, and the drop released (LIST DROPFILES).
  virtual std::vector<std::string> TakeDroppedFiles() { return {}; }
  // The widget of the element of that name in the current dialog, or null (window searches by
  // "~" + element name).
  virtual QWidget* ElementWidget(const std::string& /*name*/) const { return nullptr; }
};

// The last mouse click that a dialog reported (CLICK reads it).
struct TScriptClick {
  int X = -1;  // -1 when the click carried no position
  int Y = -1;
  std::string Button;  // "LEFT", "RIGHT", "CENTER", or "" before any click
};

// Run-wide settings that StartScript sets to their defaults and OPTION changes.
struct TScriptSettings {
  bool ShortFileNames = false;                // OPTION FILENAME
  int SleepTime = 50;                         // OPTION SLEEPTIME, ms per WAIT pass
  char FieldSeparator = '|';                  // OPTION FIELDSEP
  int Priority = 32;                          // OPTION PRIORITY, as a priority class
  int SendKeysDelay = 10;                     // OPTION SKDELAY, ms per keystroke
  int Scale = 0;                              // OPTION SCALE, 0 = none
  int RegistryBuffer = 256;                   // OPTION REGBUF
  char DecimalSeparator = '.';                // OPTION DECIMALSEP
  int CenturyWindow = 0;                      // OPTION CENTURYWINDOW
  std::string ColorDialogDisplay = "NORMAL";  // OPTION COLORDLG display mode
  std::string ColorDialogCustom = "AUTO";     // OPTION COLORDLG custom-colour mode
  uint16_t FontDialogFlags = 0;               // OPTION FONTDLG, bit k = flag k
  int FontDialogMinSize = 0;                  // OPTION FONTDLG FORCE LIMIT
  int FontDialogMaxSize = 0;
  std::string DefaultIniFile;    // "RV16.INI" in the host program's folder
  std::string IniFile;           // INIFILE OPEN; empty: the default file
  std::string IniSectionPrefix;  // "Program\" + host name up to its first "."
  std::string RegistryKey;       // per-script key below the user's root
};

// Flags of the command and function tables.
enum : unsigned {
  // Reaches outside the runtime (programs, files, registry, windows of others, waits, modal
  // forms). A sandboxed run (fuzzing) skips it and clears the OK flag instead.
  kExternalEffect = 1,
};

// An @-function call at a fixed place of a line, resolved the first time it was evaluated.
struct TFunctionSite {
  uint32_t At = 0;    // the "@"
  uint32_t Open = 0;  // the "(" after the name
  const TFunctionEntry* Entry = nullptr;
};

// What a script line is, worked out the first time it runs. Lines never change during a run, so
// the command word is upper-cased and looked up once per line, and each function name once per
// place. Words the tables do not know (extension commands and functions, which a run may load
// later, and unknown words) are looked up again every time.
struct TLineCode {
  enum TKind : uint8_t { kUnresolved, kNothing, kAssignment, kCommand, kOther };
  TKind Kind = kUnresolved;
  uint32_t WordEnd = 0;
  const TCommandEntry* Command = nullptr;
  std::string Target;  // the upper-cased variable or element name of an assignment
  std::vector<TFunctionSite> Functions;
};

// What every run starts from afresh: StartScript assigns a new one before it sets the run's own
// settings and parameters.
struct TScriptRunState {
  // The line being executed: its index, its text, and the 0-based scan position. The text is
  // a view of the script's line (or of a caller's text, when a harness runs one line).
  int CurrentLine = 0;
  std::string_view Line;
  size_t Pos = 0;

  int ErrorCode = 0;
  int SavedErrorCode = 0;
  int SavedErrorLine = 0;
  bool OkFlag = true;
  bool StopFlag = false;
  bool ElsifFlag = false;
  std::string ErrorTrapLabel;

  std::array<int, kLoopStackSize> LoopStack{};
  int LoopDepth = 0;
  struct TGosubEntry {
    int ReturnLine = 0;
    int LoopDepth = 0;
  };
  std::array<TGosubEntry, kGosubStackSize> GosubStack{};
  int GosubDepth = 0;

  // Variables 1-291; entry 0 is unused (%0 is the host file name).
  std::array<std::string, kVariableCount + 1> Variables;

  std::string ScriptTitle = "Ravelin";
  TScriptSettings Settings;

  // The pending event and the index of the dialog that posted it (empty = none).
  std::string PendingEvent;
  int PendingEventDialog = 0;

  // State of the argument reader of the @-function being evaluated.
  int ArgsRead = 0;
  size_t ArgStop = 0;
  int FunctionDepth = 0;
};

// What a run acquires and gives back when it ends: StartScript and EndScript assign a new one.
// The members are released in this order, the dialogs first.
struct TScriptHoldings {
  std::unique_ptr<TScriptDialogs> Dialogs;
  TScriptClick LastClick;
  std::array<std::unique_ptr<TScriptList>, kScriptListCount> Lists;
  std::array<TScriptTimer, kScriptTimerCount> Timers;
  std::array<std::unique_ptr<TScriptFile>, kScriptFileCount> Files;
  std::vector<std::unique_ptr<TExtension>> Extensions;
  int ExtensionMaxArgs = 0;
  int ExtensionBufferSize = 0;
};

struct TScriptEngine : TScriptRunState, TScriptHoldings {
  // The decoded script body (header removed) and the label index built from it. They are set
  // before a run starts, as are the generator (seeded while the script is decoded), the titles
  // and the host's names.
  std::vector<std::string> Lines;
  std::unordered_map<std::string, int> Labels;  // upper-cased ":NAME" -> first line
  std::vector<TLineCode> LineCodes;             // one per line, filled as lines run

  TScriptRandom Random;
  std::array<uint8_t, 193> Permutation{};

  std::string ApplicationTitle = "Ravelin";
  std::string HostFileName;  // %0
  std::string HostFolder;    // with a trailing "/"

  // Test and fuzz harness: a run stops quietly after this many lines (0 = no limit); a
  // sandboxed run skips everything flagged kExternalEffect; a message box handler answers
  // boxes in place of the platform.
  long LineBudget = 0;
  // Likewise once the variables and lists together hold more than this many bytes (0 = no
  // limit), so that a run that grows large values stays quick.
  size_t ByteBudget = 0;
  bool Sandboxed = false;
  // In a sandboxed run, the commands flagged kExternalEffect that this names (by their table
  // name) run after all: a harness that confines the process itself lets them reach its scratch.
  bool (*ExternalAllowed)(const char* command) = nullptr;
  int (*MessageBoxHandler)(const std::string& caption, const std::string& text, int type) = nullptr;

  // Events that extension libraries posted from other threads, handed over at the next
  // message processing.
  std::mutex ForeignEventLock;
  std::vector<std::string> ForeignEvents;
  std::atomic<bool> HasForeignEvents{false};

  void ResetRunState() { static_cast<TScriptRunState&>(*this) = TScriptRunState(); }
  void ReleaseHoldings() { static_cast<TScriptHoldings&>(*this) = TScriptHoldings(); }
};

#ifdef TAVISH_GUI_SIDE
// The code of the window module (see GuiModule.h) reaches the runtime's one engine through a
// pointer: the module cannot link against the runtime's symbols, and is handed the engine when
// it is opened. Where both sides are linked into one program the pointer is the engine's address
// from the start.
extern TScriptEngine* RuntimeEngine;
#define Engine (*RuntimeEngine)
#else
extern TScriptEngine Engine;
#endif

// Sets the error code unless an error is already pending (the first error of a line stands).
inline void ScriptError(int code) {
  if (Engine.ErrorCode == 0) Engine.ErrorCode = code;
}

// Stores an event text as the pending event, replacing any unread one. Dialog events arrive
// upper-cased; an extension's text is kept as it was given.
void PostScriptEvent(const std::string& name, int dialogIndex);

// Tells a host that watches the runtime whether an event waits to be read (the object named
// "RavelinEventLog", a child of the application object, gets the dynamic property "pending").
void AnnouncePendingEvent(bool pending);
// Tells such a host which event the script has just read (property "event"; "pending" becomes
// false).
void AnnounceReceivedEvent(const std::string& name);
// Marks for such a host the span in which the script waits (property "waiting"): WAIT, with or
// without EVENT, and a modal dialog. A host that works the dialogs as a user acts then, so that
// its input lands at the same place in the script on every run.
void MarkScriptWait(bool waiting);
class TScriptWaitMark {
 public:
  TScriptWaitMark() { MarkScriptWait(true); }
  ~TScriptWaitMark() { MarkScriptWait(false); }
  TScriptWaitMark(const TScriptWaitMark&) = delete;
  TScriptWaitMark& operator=(const TScriptWaitMark&) = delete;
};

// True while a dialog exists.
bool DialogExists();
