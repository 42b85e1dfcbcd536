#pragma once
// The battle scene: a side-view battle of the party against the troop, with turn gauges that fill
// by agility. It sets a battle up from what the map (or the battle test) asked for, runs one
// battle frame at a time (the command states, the gauges and the ready and action queues, the
// troop's battle events), carries out the actions of actors and enemies, and ends the battle in
// victory, defeat, escape or abort, writing the outcome to the event that started it.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/ActorBattleSprite.h"
#include "game/LGD_BattleRules.h"
#include "game/LGD_Monster.h"
#include "game/LGD_Panorama.h"
#include "game/ScriptSeams.h"
#include "media/CirrelSheet.h"
#include "scenes/GameListWindows.h"
#include "scenes/LS_Base.h"
#include "scenes/LS_BattleWindows.h"

class TLcfAnimationGraphic;
class TLcfgPlayerItem;
class TLcfSkillItem;

// Ends a battle: raised by EndBattle, caught by the scene's update.
class ELcfBattleEnd : public std::exception {
 public:
  const char* what() const noexcept override { return "battle ended"; }
};

// Command states.
enum : uint8_t {
  kBattlePartyCommand = 0,
  kBattleChooseActor = 1,
  kBattleActorCommand = 2,
  kBattleEscaped = 4,
};

// Modes.
enum : uint8_t { kBattleFighting = 0, kBattleDefeat = 1, kBattleVictory = 2, kBattleEnded = 3 };

// Battle outcomes.
enum : uint8_t {
  kResultVictory = 0,
  kResultEscape = 1,
  kResultDefeat = 2,
  kResultAborted = 3,
};

class TLcfBattleScene : public TLcfScene,
                        public TBattleSceneSink,
                        public TActorBattleScene,
                        public TTroopScreen,
                        public TBattleSceneSeam {
 public:
  static constexpr int kReadySlots = 5;

  TLcfBattleScene();
  ~TLcfBattleScene() override;

  void Reset() override;
  void Update() override;
  void Draw() override;

  // ---- Set-up and end ----
  // The battle to fight next: troop, backdrop, terrain and rules; the map hands it over when it
  // starts a battle (and the battle test at start-up).
  void SetRequest(const TBattleRequest& request) { Request = request; }
  void Receive(const TSceneRequest& request) override;
  void StartBattle();
  [[noreturn]] void EndBattle(uint8_t result);
  void LoadBackground();

  // ---- Frames ----
  void UpdateFrame();
  // Whole battle frames: input, update, draw; after minFrames the decision key ends the wait.
  void WaitFrames(int minFrames, int maxFrames);
  // One battle frame with input.
  void BattleFrame();
  void ShowQueuedMessages();
  void RunBattleEvents(TLcfgUnitItem* battler, int32_t moment);

  // ---- Queues and turns ----
  void SetCommandState(uint8_t state);
  void SetReadySlot(int slot, int32_t partyIndex);
  int32_t GetReadySlot(int slot) const;
  void QueueActorAction(int32_t partyIndex);
  void QueueEnemyAction(int32_t troopIndex);
  void ExecuteQueueHead();
  bool PerformAction(TLcfgUnitItem& battler);
  void CheckBattleEnd();
  void AdvanceGauges();
  void Victory();
  void Defeat();
  bool CanPartyEscape() const;
  bool CanCommandEscape() const;
  void BeginEscape();
  bool TryEscape();
  void FinishEscape();

  // ---- Actions ----
  void RunAction(TLcfgUnitItem& battler);
  void BasicAction(TLcfgUnitItem& battler);
  void NormalAttack(TLcfgUnitItem& battler);
  void AttackTarget(TLcfgUnitItem& attacker, TLcfgUnitItem& target);
  void SelfDestruct(TLcfgMonsterItem& enemy);
  void UseSkill(TLcfgUnitItem& battler);
  void PerformSkill(TLcfgUnitItem& user);
  void ApplySkillToTarget(TLcfgUnitItem& user, TLcfgUnitItem& target, const TLcfSkillItem& skill);
  // The miss word over a target nothing reached (and the evasion sound of a dodged skill), and
  // the log line of the outcome.
  void ShowSkillOutcome(TLcfgUnitItem& target, const TLcfSkillItem& skill, int32_t hpBefore,
                        bool effect);
  void UseItem(TLcfgUnitItem& battler);
  void UseMedicine(TLcfgUnitItem& user, TLcfgUnitItem& target);
  void ShowEnemyText(TLcfgUnitItem& battler, int32_t resourceId);
  void ClearMessageLines();
  bool AnyAnimationRuns() const;
  void WaitForAnimations();

  // ---- Actor input ----
  void OpenPartyCommand();
  void OpenActorCommand(int32_t partyIndex);
  void UpdateActorSelection();
  void UpdateActorCommand();
  void CompleteActorCommand();
  bool ChooseSkill(TLcfgPlayerItem& actor, int32_t commandIndex);
  bool ChooseItem(TLcfgPlayerItem& actor);
  bool ChooseTargetOfScope(TLcfgPlayerItem& actor, int32_t scope);
  bool ChooseEnemyTarget(TLcfgPlayerItem& actor);
  bool ChooseAllyTarget(TLcfgPlayerItem& actor);
  // Battle frames with a list active until cancel (false), the battle's end, or a decision that
  // take() accepts (true); a refused decision leaves the list active again.
  bool RunChoice(TLcfWindow& list, bool endWhenEmpty, const std::function<bool()>& take);
  void AbortBattle() override;

  // ---- What the rules ask (TBattleSceneSink) ----
  void PlayBattleSound(TBattleSound sound) override;
  void FlashScreen(int32_t r, int32_t g, int32_t b, int32_t level, int32_t frames) override;
  void ShowActorDamage(TLcfgUnitItem& actor) override;

  // ---- What actors' strike sequences ask (TActorBattleScene) ----
  void StrikeTarget(TLcfgPlayerItem& actor, TLcfgUnitItem& target) override;
  void CheckActionTarget(TLcfgPlayerItem& actor) override;
  bool ReflectSkill(TLcfgPlayerItem& actor) override;
  void ApplySkillEffects(TLcfgPlayerItem& actor) override;
  void StartSkillAnimation(TLcfgPlayerItem& actor) override;
  void RunBattleEvents(TLcfgPlayerItem& actor) override;
  int32_t ComboFactor(TLcfgPlayerItem& actor) override;
  bool EventsBusy() const override;
  bool EscapeAllowed() const override { return Request.EscapeAllowed; }

  // ---- What the troop's animation asks (TTroopScreen) ----
  void PlayEnemyAttackSound() override;
  void ApplyScreenFlash(const TTroopAnimationPlayer::TFlash& flash) override;
  void ShakeScreen(int32_t strength, int32_t speed, int32_t frames) override;

  // ---- What the event commands ask (TBattleSceneSeam) ----
  bool EventsMayRun() const override { return EventsMayRunFlag; }
  void SetEventsMayRun(bool value) override { EventsMayRunFlag = value; }
  int32_t Condition() const override { return BattleCondition; }
  void EscapeUnit(TLcfgUnitItem& unit) override;
  void PartyFlees() override;
  void WeaponChanged(int32_t actorId) override;
  void SetEndDelay(int32_t frames) override { EndDelay = frames; }
  void SetBackdrop(const std::string& name) override;
  int32_t CurrentTargetIndex() const override;
  int32_t ChosenCommand(int32_t actorId) const override;
  int32_t ActingActorId() const override;
  void PartyChanged(const int32_t (&before)[4]) override;
  void FadeOut() override { TLcfScene::FadeOut(3); }
  std::unique_ptr<TMapAnimationPlayer> MakeActorAnimationPlayer() override;

  // ---- State ----
  TBattleRequest Request;
  bool Started = false;
  uint8_t CommandState = kBattlePartyCommand;
  uint8_t Mode = kBattleFighting;
  int32_t BattleCondition = 0;
  int32_t BattleLayout = 0;
  bool FirstStrike = false;
  int32_t EscapeChance = 0;
  bool DefeatPending = false;
  bool VictoryPending = false;
  int32_t PendingCounter = 0;
  int32_t EndDelay = 0;
  bool AutoBattle = false;
  bool CheckEvents = false;
  bool EnemyActionsEnabled = true;
  bool CancelPause = false;
  bool EventsMayRunFlag = true;
  // The target kind an actor's skill was turned back on (none while nothing is reflected).
  uint8_t ReflectedKind = 0;
  int32_t MessageLine = 0;
  std::array<int32_t, kReadySlots> ReadySlots{};
  std::deque<TLcfgUnitItem*> ActionQueue;
  // The actor being commanded: party index (-1 none).
  int32_t CommandedIndex = -1;
  // The battle command each actor chose last, by actor ID.
  std::map<int32_t, int32_t> ChosenCommands;
  // The skill and item each actor chose last in this battle.
  std::map<int32_t, int32_t> LastSkill;
  std::map<int32_t, int32_t> LastItem;
  // The battler whose action is being carried out.
  TLcfgUnitItem* Acting = nullptr;
  std::string BackdropName;
  TCirrelSheet Background;
  // A terrain's scrolling background and its foreground, drawn in 16-pixel cells.
  TLcfgPanorama BackPanorama;
  TLcfgPanorama FrontPanorama;
  bool PanoramaBackground = false;

  // Windows.
  TLcfBattleStatusWindow StatusWindow;
  TLcfWindow PartyCommandWindow;
  TLcfCommandWindow2 ActorCommandWindow;
  TLcfSkillWindow SkillWindow;
  TLcfItemWindow ItemWindow;
  TLcfBattleStatusWindow AllyTargetWindow;
  TLcfBattleMonsterWindow EnemyTargetWindow;
  TLcfBattleMessageWindow MessageWindow;
  bool ChoosingEnemy = false;
  // Modal choices open now (skill, item, enemy, ally): actor input waits for them.
  int ChoiceDepth = 0;

  TBattleRules Rules;

 private:
  void UpdateWindows();
  // A shown enemy or a member with its drawing key (enemies by their draw order, actors by
  // their battle y + 24) and its troop or party index.
  struct TOrder {
    int32_t Index;
    int32_t Key;
    bool IsActor;
  };
  // The battlers in the order they are drawn: keys ascending, equal keys higher index first.
  std::vector<TOrder> DrawingOrder() const;
  void DrawBattlers(TCirrelBoard& board);
  void DrawAnimations(TCirrelBoard& board, const std::vector<TOrder>& order);
  // The screen's sideways shake, in pixels: the whole battle moves with it.
  int32_t ShakeX() const;
  void SetupPartyCommandWindow();
  void SlideWindows(bool out);
  TLcfgPlayerItem* MemberAt(int32_t index) const;
  int32_t PartyIndexOf(const TLcfgUnitItem& unit) const;
  bool IsAnyActorActing() const;
  bool InterpreterBusy() const;
  bool MessagesShown() const;
  void LogAction(TLcfgUnitItem& battler, const char* kind);
  std::string UnitName(const TLcfgUnitItem& unit) const;

  TLcfAnimationGraphic* TroopPlayer = nullptr;
  TLcfAnimationGraphic* PartyPlayer = nullptr;
  TBattleSceneSeam* ReplacedSeam = nullptr;
  int ModalDepth = 0;
};

// The one battle scene, while it exists.
extern TLcfBattleScene* LcfBattleScene;
