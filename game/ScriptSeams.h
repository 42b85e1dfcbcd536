#pragma once
// The narrow seams between the event interpreter (and the party character) and the scenes above
// the game library: the message window with its queue, the map scene and the battle scene, the
// scene calls, the program and the input. Every method is pure, so an implementation that leaves
// one out does not build. The program installs its own in GameSeams before the game starts; until
// then the named stand-ins that do nothing answer (no window is ever visible, the queue is empty,
// events may run), and a test fake that means to ignore calls derives from one of them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/BattlerAnimation.h"

class TCirrelBoard;
class TLcfgUnitItem;

class TMultiInput;

// The message window and the message queue.
class TMessageSeam {
 public:
  virtual ~TMessageSeam() = default;
  virtual bool IsVisible() const = 0;
  // The close animation has begun.
  virtual bool IsClosing() const = 0;
  // The close animation stands exactly at its first step.
  virtual bool IsAtFirstCloseStep() const = 0;
  // The window was opened and not released since (a new message opens without animation).
  virtual bool WasShownBefore() const = 0;
  virtual void BeginMessage() = 0;
  virtual void BeginBattleMessage() = 0;
  virtual void AddLine(const std::string& text) = 0;
  virtual int LineCount() const = 0;
  virtual void Close() = 0;
  // The queue of texts waiting for the window.
  virtual int QueuedCount() const = 0;
  // The first queued text, removed; only called while QueuedCount() > 0.
  virtual std::string TakeQueued() = 0;
  // A text put at the end of the queue.
  virtual void Queue(const std::string& text) = 0;
  // The choices and the number input of the message commands: a choice line below the lines,
  // what cancelling selects (0 nothing, n the choice n - 1), where the chosen index goes when the
  // window closes on a choice, and the digits and variable of a number input.
  virtual void AddChoice(const std::string& text) = 0;
  virtual void SetChoiceCancel(int32_t cancel) = 0;
  virtual void SetChoiceResult(std::function<void(uint8_t)> result) = 0;
  virtual void SetNumberInput(int32_t digits, int32_t variableId) = 0;
  // The inn's choice: the first choice is refused while the party's gold is below the price.
  virtual void SetGoldCheck(int32_t price) = 0;
  // The window is put away at once, without its close animation (another scene takes over).
  virtual void Release() = 0;
};

// No window: nothing is ever visible, nothing is queued, whatever is shown is dropped.
class TMessageStandIn : public TMessageSeam {
 public:
  bool IsVisible() const override { return false; }
  bool IsClosing() const override { return false; }
  bool IsAtFirstCloseStep() const override { return false; }
  bool WasShownBefore() const override { return false; }
  void BeginMessage() override {}
  void BeginBattleMessage() override {}
  void AddLine(const std::string& /*text*/) override {}
  int LineCount() const override { return 0; }
  void Close() override {}
  int QueuedCount() const override { return 0; }
  std::string TakeQueued() override { return {}; }
  void Queue(const std::string& /*text*/) override {}
  void AddChoice(const std::string& /*text*/) override {}
  void SetChoiceCancel(int32_t /*cancel*/) override {}
  void SetChoiceResult(std::function<void(uint8_t)> /*result*/) override {}
  void SetNumberInput(int32_t /*digits*/, int32_t /*variableId*/) override {}
  void SetGoldCheck(int32_t /*price*/) override {}
  void Release() override {}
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
  // The battle layout (0 to 2) a battle test asks for; -1 the database's.
  int32_t Layout = -1;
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
  virtual void RequestTeleport(int32_t mapId, int32_t x, int32_t y, int32_t facing) = 0;
  virtual void PerformTeleport() = 0;
  // An event erases the screen with a transition kind (unless it is erased already), or shows it.
  virtual void EraseScreenForEvent(int32_t transition) = 0;
  virtual void ShowScreenForEvent(int32_t transition) = 0;
  // The inn sequence after the party paid for a night.
  virtual void StayAtInn() = 0;
  // Enters the game-over scene when no party member can fight.
  virtual void CheckGameOver() = 0;
  // Starts a battle (a random encounter of the party).
  virtual void StartBattle(const TBattleRequest& request) = 0;
  // The shadow under the airship aloft, from the system graphic, its top left corner at (x, y)
  // on the board, at a strength 0..256.
  virtual void DrawAirshipShadow(TCirrelBoard& board, int32_t x, int32_t y, int32_t strength) = 0;
};

// No map scene: transfers, screens, the inn, the game-over check and battles do nothing.
class TFieldSceneStandIn : public TFieldSceneSeam {
 public:
  void RequestTeleport(int32_t /*mapId*/, int32_t /*x*/, int32_t /*y*/,
                       int32_t /*facing*/) override {}
  void PerformTeleport() override {}
  void EraseScreenForEvent(int32_t /*transition*/) override {}
  void ShowScreenForEvent(int32_t /*transition*/) override {}
  void StayAtInn() override {}
  void CheckGameOver() override {}
  void StartBattle(const TBattleRequest& /*request*/) override {}
  void DrawAirshipShadow(TCirrelBoard& /*board*/, int32_t /*x*/, int32_t /*y*/,
                         int32_t /*strength*/) override {}
};

// The battle scene.
class TBattleSceneSeam {
 public:
  virtual ~TBattleSceneSeam() = default;
  // The flag that the scene's reset sets and the force-end-battle command clears: the foreground
  // interpreter runs only while it is set.
  virtual bool EventsMayRun() const = 0;
  virtual void SetEventsMayRun(bool value) = 0;
  // The running battle's rules as its start gave them: escape allowed, the battle condition.
  virtual bool EscapeAllowed() const = 0;
  virtual int32_t Condition() const = 0;
  // A battler leaves the battle as by its escape action (an actor tries the party's escape).
  virtual void EscapeUnit(TLcfgUnitItem& unit) = 0;
  // The party leaves the battle at once, as by an escape that succeeded: an event forced it.
  virtual void PartyFlees() = 0;
  // The frames the scene waits before it looks for the battle's end again.
  virtual void SetEndDelay(int32_t frames) = 0;
  // Ends the battle at once with result 3.
  virtual void AbortBattle() = 0;
  // A new backdrop image in place of the terrain's.
  virtual void SetBackdrop(const std::string& name) = 0;
  // The target place of the action being carried out while the scene is in an action state, or
  // -1.
  virtual int32_t CurrentTargetIndex() const = 0;
  // The battle command that an actor last chose in this battle, or 0.
  virtual int32_t ChosenCommand(int32_t actorId) const = 0;
  // The ID of the actor marked acting (the battler whose action runs or ran last is an actor),
  // or 0.
  virtual int32_t ActingActorId() const = 0;
  // The party changed in battle; before holds the actor IDs of the four places beforehand (-1
  // empty).
  virtual void PartyChanged(const int32_t (&before)[4]) = 0;
  // An actor's weapon changed during the battle: its weapon graphics are loaded again.
  virtual void WeaponChanged(int32_t actorId) = 0;
  // The picture fades out (the game-over command in battle).
  virtual void FadeOut() = 0;
  // A new animation player for an actor's own poses and weapon, drawn with its battle sprite.
  virtual std::unique_ptr<TMapAnimationPlayer> MakeActorAnimationPlayer() = 0;
};

// No battle scene: events may run, nothing can escape, nothing is fought, no animation is shown.
class TBattleSceneStandIn : public TBattleSceneSeam {
 public:
  bool EventsMayRun() const override { return true; }
  void SetEventsMayRun(bool /*value*/) override {}
  bool EscapeAllowed() const override { return false; }
  int32_t Condition() const override { return 0; }
  void EscapeUnit(TLcfgUnitItem& /*unit*/) override {}
  void PartyFlees() override {}
  void SetEndDelay(int32_t /*frames*/) override {}
  void AbortBattle() override {}
  void SetBackdrop(const std::string& /*name*/) override {}
  int32_t CurrentTargetIndex() const override { return -1; }
  int32_t ChosenCommand(int32_t /*actorId*/) const override { return 0; }
  int32_t ActingActorId() const override { return 0; }
  void PartyChanged(const int32_t (&/*before*/)[4]) override {}
  void WeaponChanged(int32_t /*actorId*/) override {}
  void FadeOut() override {}
  std::unique_ptr<TMapAnimationPlayer> MakeActorAnimationPlayer() override { return nullptr; }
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
  virtual void SetUpShop(const TShopCall& call) = 0;
  virtual void SetUpNameEntry(const TNameEntryCall& call) = 0;
  // The save scene opens in save mode and goes back to the map.
  virtual void SetUpSaveScene() = 0;
  // The map fades out by the step a frame (the game-over command on the map).
  virtual void FadeOutField(double step) = 0;
  // Plays a movie file to its end into a rectangle of the screen; raises EDirectShowError for a
  // movie that cannot be decoded. The stand-in plays nothing.
  virtual void PlayMovie(const std::string& path, int32_t x, int32_t y, int32_t width,
                         int32_t height) = 0;
  // Back to the title at once: the display's reset raises the return-to-title exception, so
  // nothing after the call runs. The stand-in returns.
  virtual void ReturnToTitle() = 0;
};

// No scenes to call: their set-ups, fades, movies and the title do nothing.
class TSceneCallStandIn : public TSceneCallSeam {
 public:
  void SetUpShop(const TShopCall& /*call*/) override {}
  void SetUpNameEntry(const TNameEntryCall& /*call*/) override {}
  void SetUpSaveScene() override {}
  void FadeOutField(double /*step*/) override {}
  void PlayMovie(const std::string& /*path*/, int32_t /*x*/, int32_t /*y*/, int32_t /*width*/,
                 int32_t /*height*/) override {}
  void ReturnToTitle() override {}
};

// The program around the game.
class TProgramSeam {
 public:
  virtual ~TProgramSeam() = default;
  // The game runs as a test play from the editor.
  virtual bool IsTestPlay() const = 0;
  // The key that ends a running event in a test play is held.
  virtual bool IsEventEndKeyHeld() const = 0;
};

// Not a test play, and no key held.
class TProgramStandIn : public TProgramSeam {
 public:
  bool IsTestPlay() const override { return false; }
  bool IsEventEndKeyHeld() const override { return false; }
};

// The input as the game reads it once a frame (the poller's sets of buttons, bit = ordinal).
class TInputSeam {
 public:
  virtual ~TInputSeam() = default;
  virtual uint32_t State() const = 0;
  virtual uint32_t Trigger() const = 0;
  // 0 none, 2 down, 4 left, 6 right, 8 up.
  virtual int Direction() const = 0;
  virtual void Update() = 0;
  virtual void Flush() = 0;
};

// No input: nothing is held or pressed.
class TInputStandIn : public TInputSeam {
 public:
  uint32_t State() const override { return 0; }
  uint32_t Trigger() const override { return 0; }
  int Direction() const override { return 0; }
  void Update() override {}
  void Flush() override {}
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

// The stand-in of every seam.
const TGameSeams& StandInSeams();
// Puts the stand-ins back in every seam.
void ResetGameSeams();
// The name of the first seam that still holds its stand-in, or null when every seam holds an
// implementation (as the program makes sure before its game starts).
const char* FirstStandInSeam();

// The input as the game reads it (nothing while no poller is installed).
uint32_t InputState();
uint32_t InputTrigger();
int InputDirection();
void InputUpdate();
void InputFlush();
