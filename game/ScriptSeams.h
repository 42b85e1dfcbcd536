#pragma once
// The narrow seams between the event interpreter (and the party character) and the scenes above
// the game library: the message window with its queue, the map scene and the battle scene. The
// scenes implement them and install themselves in GameSeams; until they do, stand-ins that do
// nothing answer (no window is ever visible, the queue is empty, events may run). Tests install
// fakes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TLcfgUnitItem;

class TMultiInput;

// The message window and the message queue.
class TMessageSeam {
 public:
  virtual ~TMessageSeam() = default;
  virtual bool IsVisible() const { return false; }
  // The close animation has begun.
  virtual bool IsClosing() const { return false; }
  // The close animation stands exactly at its first step.
  virtual bool IsAtFirstCloseStep() const { return false; }
  // The window was opened and not released since (a new message opens without animation).
  virtual bool WasShownBefore() const { return false; }
  virtual void BeginMessage() {}
  virtual void BeginBattleMessage() {}
  virtual void AddLine(const std::string& /*text*/) {}
  virtual int LineCount() const { return 0; }
  virtual void Close() {}
  // The queue of texts waiting for the window.
  virtual int QueuedCount() const { return 0; }
  // The first queued text, removed; only called while QueuedCount() > 0.
  virtual std::string TakeQueued() { return {}; }
  // A text put at the end of the queue.
  virtual void Queue(const std::string& /*text*/) {}
  // The choices and the number input of the message commands: a choice line below the lines,
  // what cancelling selects (0 nothing, n the choice n - 1), where the chosen index goes when the
  // window closes on a choice, and the digits and variable of a number input.
  virtual void AddChoice(const std::string& /*text*/) {}
  virtual void SetChoiceCancel(int32_t /*cancel*/) {}
  virtual void SetChoiceResult(std::function<void(uint8_t)> /*result*/) {}
  virtual void SetNumberInput(int32_t /*digits*/, int32_t /*variableId*/) {}
  // The inn's choice: the first choice is refused while the party's gold is below the price.
  virtual void SetGoldCheck(int32_t /*price*/) {}
  // The window is put away at once, without its close animation (another scene takes over).
  virtual void Release() {}
};

// A battle that the map starts: the troop, the backdrop (an image name, or the terrain's), and
// the rules of its start.
struct TBattleRequest {
  int32_t TroopID = 0;
  // The battle condition: 0 none special.
  int32_t Condition = 0;
  std::string BackdropName;
  int32_t TerrainID = 0;
  bool EscapeAllowed = true;
  bool DefeatContinues = false;
  bool FirstStrike = false;
  bool StartedByEvent = false;
  // A backdrop image given by the battle command stands with this formation (0 from the terrain).
  int32_t Formation = 0;
  // Where the outcome goes (0 victory, 1 escape, 2 defeat, 3 aborted): the branch byte of the
  // command that started the battle; empty for an encounter.
  std::function<void(uint8_t)> Result;
};

// The map scene.
class TFieldSceneSeam {
 public:
  virtual ~TFieldSceneSeam() = default;
  // Records a transfer of the party: map id, tile, facing code (0 keep, 1 up, 2 right, 3 down,
  // 4 left); and carries a pending one out at once.
  virtual void RequestTeleport(int32_t /*mapId*/, int32_t /*x*/, int32_t /*y*/,
                               int32_t /*facing*/) {}
  virtual void PerformTeleport() {}
  // An event erases the screen with a transition kind (unless it is erased already), or shows it.
  virtual void EraseScreenForEvent(int32_t /*transition*/) {}
  virtual void ShowScreenForEvent(int32_t /*transition*/) {}
  // The inn sequence after the party paid for a night.
  virtual void StayAtInn() {}
  // Enters the game-over scene when no party member can fight.
  virtual void CheckGameOver() {}
  // Starts a battle (a random encounter of the party).
  virtual void StartBattle(const TBattleRequest& /*request*/) {}
};

// The battle scene.
class TBattleSceneSeam {
 public:
  virtual ~TBattleSceneSeam() = default;
  // The flag that the scene's reset sets and the force-end-battle command clears: the foreground
  // interpreter runs only while it is set.
  virtual bool EventsMayRun() const { return true; }
  virtual void SetEventsMayRun(bool /*value*/) {}
  // The running battle's rules as its start gave them: escape allowed, the battle condition.
  virtual bool EscapeAllowed() const { return false; }
  virtual int32_t Condition() const { return 0; }
  // A battler leaves the battle as by its escape action (an actor tries the party's escape).
  virtual void EscapeUnit(TLcfgUnitItem& /*unit*/) {}
  // The frames the scene waits before it looks for the battle's end again.
  virtual void SetEndDelay(int32_t /*frames*/) {}
  // Ends the battle at once with result 3.
  virtual void AbortBattle() {}
  // A new backdrop image in place of the terrain's.
  virtual void SetBackdrop(const std::string& /*name*/) {}
  // The target place of the action being carried out while the scene is in an action state, or
  // -1.
  virtual int32_t CurrentTargetIndex() const { return -1; }
  // The battle command that an actor chose for its current action, or 0.
  virtual int32_t ChosenCommand(int32_t /*actorId*/) const { return 0; }
  // The party changed in battle; before holds the actor IDs of the four places beforehand (-1
  // empty).
  virtual void PartyChanged(const int32_t (&/*before*/)[4]) {}
  // An actor's weapon changed during the battle: its weapon graphic is loaded again.
  virtual void WeaponChanged(int32_t /*actorId*/) {}
  // The picture fades out (the game-over command in battle).
  virtual void FadeOut() {}
};

// What a shop that an event opens sells, and where its outcome goes.
struct TShopCall {
  // The shop kind and the vocabulary's shop message set.
  int32_t Kind = 0;
  int32_t MessageSet = 0;
  std::vector<int32_t> Items;
  // Receives 0 when something was bought or sold, 1 when nothing was.
  std::function<void(uint8_t)> Result;
};

// Whose name an event asks for, on which character page (0 letters and digits, 1 symbols) the
// entry starts, and whether it starts from the actor's current name (else empty).
struct TNameEntryCall {
  int32_t ActorID = 0;
  int32_t Page = 0;
  bool StartsWithName = false;
};

// The scenes that event commands call. A command fills the called scene's set-up, then writes the
// scene id; the scene reads its set-up when it starts.
class TSceneCallSeam {
 public:
  virtual ~TSceneCallSeam() = default;
  virtual void SetUpShop(const TShopCall& /*call*/) {}
  virtual void SetUpNameEntry(const TNameEntryCall& /*call*/) {}
  // The save scene opens in save mode and goes back to the map.
  virtual void SetUpSaveScene() {}
  // The map fades out by the step a frame (the game-over command on the map).
  virtual void FadeOutField(double /*step*/) {}
  // Plays a movie file to its end into a rectangle of the screen; raises EDirectShowError for a
  // movie that cannot be decoded. The stand-in plays nothing.
  virtual void PlayMovie(const std::string& /*path*/, int32_t /*x*/, int32_t /*y*/,
                         int32_t /*width*/, int32_t /*height*/) {}
  // Back to the title at once: the display's reset raises the return-to-title exception, so
  // nothing after the call runs. The stand-in returns.
  virtual void ReturnToTitle() {}
};

// The program around the game.
class TProgramSeam {
 public:
  virtual ~TProgramSeam() = default;
  // The game runs as a test play from the editor.
  virtual bool IsTestPlay() const { return false; }
  // The key that ends a running event in a test play is held.
  virtual bool IsEventEndKeyHeld() const { return false; }
};

// The input as the game reads it once a frame (the poller's sets of buttons, bit = ordinal).
class TInputSeam {
 public:
  virtual ~TInputSeam() = default;
  virtual uint32_t State() const { return 0; }
  virtual uint32_t Trigger() const { return 0; }
  // 0 none, 2 down, 4 left, 6 right, 8 up.
  virtual int Direction() const { return 0; }
  virtual void Update() {}
  virtual void Flush() {}
};

// The input poller as the game's input.
class TMultiInputSeam : public TInputSeam {
 public:
  explicit TMultiInputSeam(TMultiInput& input) : Poller(input) {}
  uint32_t State() const override;
  uint32_t Trigger() const override;
  int Direction() const override;
  void Update() override;
  void Flush() override;

 private:
  TMultiInput& Poller;
};

struct TGameSeams {
  TMessageSeam* Message;
  TFieldSceneSeam* Field;
  TBattleSceneSeam* Battle;
  TProgramSeam* Program;
  TInputSeam* Input;
  TSceneCallSeam* Scenes;
};

extern TGameSeams GameSeams;

// Puts the stand-ins back in every seam.
void ResetGameSeams();

// The input as the game reads it (nothing while no poller is installed).
uint32_t InputState();
uint32_t InputTrigger();
int InputDirection();
void InputUpdate();
void InputFlush();
