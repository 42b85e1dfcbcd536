#pragma once
// The event interpreter: a call stack of frames and the loop that executes their command lines,
// one command at a time, stopping for the frame where a command has to wait. Three kinds share
// the class tree: the foreground interpreter of the map, the parallel interpreters owned by map
// events and common events, and the battle interpreter.
#include <array>
#include <cstdint>
#include <optional>

#include "data/Catalog.h"
#include "game/LGD_ScriptData.h"

class TLcfgCharacter;
class TLcfgUnitItem;

// Names a branch byte of a frame for as long as the frame lives: the frame's serial and the
// indent. A scene that was started by a command writes its outcome through it; when the frame has
// ended in the meantime the write goes nowhere.
struct TBranchHandle {
  uint64_t FrameSerial = 0;
  int32_t Indent = 0;
};

// An inn offer that the inn command put in the message window: paid for when the window closes
// with the answer 0 (stay).
struct TInnOffer {
  bool Pending = false;
  int32_t Price = 0;
  TBranchHandle Answer;
};

// The most frames a call may find on the stack; a call onto a deeper stack raises.
constexpr int32_t kMaxCallDepth = 1000;
// The most lines a run loop executes in one frame.
constexpr int32_t kLinesPerFrame = 10000;

// Key-input codes of the accepted classes.
enum : int32_t {
  kKeyNone = 0,
  kKeyDown = 1,
  kKeyLeft = 2,
  kKeyRight = 3,
  kKeyUp = 4,
  kKeyDecision = 5,
  kKeyCancel = 6,
  kKeyShift = 7,
  kKeyDigit0 = 10,
  kKeyAdd = 20,
  kKeySubtract = 21,
  kKeyMultiply = 22,
  kKeyDivide = 23,
  kKeyDecimal = 24,
};

class TLcfgBaseScripter : public TCatalogBaseItem {
 public:
  TLcfgBaseScripter();
  KESTREL_RECORD_SCHEMA

  TLcfgScriptDataList Stack;
  uint8_t WaitingForMessage = 0;
  uint8_t EndOnEscape = 0;
  uint8_t WaitingForMoveRoutes = 0;
  uint8_t WaitingForKey = 0;
  int32_t KeyVariableID = 0;
  uint8_t AcceptDirections = 0;
  uint8_t AcceptDecision = 0;
  uint8_t AcceptCancel = 0;
  uint8_t AcceptDigits = 0;
  uint8_t AcceptOperators = 0;
  uint8_t AcceptShift = 0;
  uint8_t AcceptDown = 0;
  uint8_t AcceptLeft = 0;
  uint8_t AcceptRight = 0;
  uint8_t AcceptUp = 0;
  int32_t WaitCounter = 0;
  int32_t TimeVariableID = 0;
  uint8_t TimingOn = 0;
  uint8_t WaitingForDecision = 0;
  // Not saved.
  int32_t FrameCounter = 0;
  TInnOffer InnOffer;
  // The result byte of the battle that the battle command started (read by end-on-escape).
  TBranchHandle BattleResult;
  // The key variable as its chunk holds it: one byte for ids 0..255 (as older saves hold it),
  // the compressed integer for any other id, so that no id is cut to its low byte.
  std::vector<uint8_t> KeyVariableBytes;

  void Reset() override;
  void GetVarData(int32_t id, TCatalogVarData& v, bool loading) override;
  void AfterLoad() override;
  void BeforeSave() override;

  bool IsRunning() const { return Stack.Count() > 0; }
  bool IsWaiting() const { return WaitCounter > 0; }
  // Reset, then one frame with the list and that owner.
  void Start(int32_t ownerEventId, TSharedScript script);
  // Pushes a frame running the list; raises string 65294 when the stack is already deeper than
  // kMaxCallDepth frames.
  TLcfgScriptData& PushFrame(TSharedScript script, int32_t ownerEventId);
  // The last frame; the stack must not be empty.
  TLcfgScriptData& GetTopFrame() const;
  // The map event id that a command's event code names for a frame: 10005 ("this event") the
  // frame's owner event, any other code itself. A frame without an owner (a common event, a
  // called common event, a battle event, a script whose map was left) gives 0, which names no
  // event: a command on it finds no character, and a map animation on it plays without one.
  static int32_t EventIdOf(int32_t code, const TLcfgScriptData& frame);
  // The code of the keys of the accepted classes, from the buttons newly pressed or held.
  int32_t ReadKeyCode(bool newlyPressed) const;
  // At most one command line of the top frame; false to stop for this frame. The stack must not
  // be empty.
  bool ExecuteCommand();
  // Ends the top frame.
  virtual void EndFrame();
  // Advances the frame's line index to the next line with the indent of `line`.
  void SkipToIndent(TLcfgScriptData& frame, const TLcfEventScriptLine& line) const;

  TBranchHandle HandleFor(const TLcfgScriptData& frame, int32_t indent) const {
    return TBranchHandle{frame.Serial, indent};
  }
  // The frame a handle names, or null when it has ended.
  TLcfgScriptData* FindFrame(const TBranchHandle& handle) const;
  // Writes a branch byte through a handle; false when the frame has ended.
  bool SetBranchResult(const TBranchHandle& handle, uint8_t value);
  std::optional<uint8_t> GetBranchResult(const TBranchHandle& handle) const;

 protected:
  // Phase 1 of a step: the waits that commands left pending; false to stop.
  bool PendingWaitsAllow();
  // Phase 3: a command that must not start while the message window shows; true to stop.
  bool MustWaitForMessage(int32_t code) const;
  // Ends the frame with nothing more (the parallel interpreter's lone frame rewinds instead).
  void EndTopFrame();

 public:
  // Moves queued texts into the message window (battle: one line per opening).
  void FeedQueuedMessages(bool battle);
};

// The foreground interpreter of the map; the map scene runs it once a frame through
// RunMapInterpreter (game/MapInterpreter.h), which starts the events waiting for it.
class TLcfgScripter : public TLcfgBaseScripter {};

// The interpreter that a map event or a common event owns for its parallel process.
class TLcfgRegularScripter : public TLcfgBaseScripter {
 public:
  // A lone frame rewinds to its first line instead of ending.
  void EndFrame() override;
  // Once a frame: runs until a wait, or once around a lone frame's list.
  void RunFrame();
};

// The interpreter of the troop's battle events.
class TLcfgBattleScripter : public TLcfgBaseScripter {
 public:
  static constexpr int kPageCount = 100;

  void Reset() override;
  void EndFrame() override;
  void RunFrame();
  void ClearPageFlags() { PageRan.fill(0); }
  // Pushes the first troop page, from page 1 up, that has not run in this turn and whose
  // conditions hold: phase 1 pages with a unit condition, phase 2 pages with a global one, any
  // other phase every page with conditions. unit is the battler that acts (or null). True when a
  // page was started.
  bool StartMatchingPage(int32_t troopId, int32_t phase, const TLcfgUnitItem* unit);

  // One flag per battle-event page (pages 1 to 100): the page ran in this turn.
  std::array<uint8_t, kPageCount> PageRan{};
};

// The foreground interpreter and the battle interpreter; the save-data object creates them.
extern TLcfgScripter* LcfgScripter;
// The map's foreground interpreter runs a script.
bool ForegroundRuns();
extern TLcfgBattleScripter* LcfgBattleScripter;
