#pragma once
// The main menu the party opens on the map: the command list of the database with the gold and
// the party, leading to items, skills, equipment, saving, status, rows, order, the battle wait
// mode and the end of the game. Items and skills are used on the party here, outside battle;
// one that helps nobody is kept and the buzzer sounds.
#include <cstdint>
#include <vector>

#include "scenes/GameListWindows.h"
#include "scenes/GameWindows.h"
#include "scenes/LS_Base.h"
#include "scenes/MenuEquipWindows.h"
#include "scenes/MenuWindows.h"

class TLcfSkillItem;
class TLcfgPlayerItem;
// The rows of the menu's tables of sub-screens and commands (LS_Menu.cpp).
struct TMenuStateRow;
struct TMenuCommandRow;

class TLcfMenuScene : public TLcfScene {
 public:
  // The sub-screens; each change between them fades out and in.
  enum TState : int {
    kCommand = 0,
    kItemList = 1,
    kItemTarget = 2,
    kSkillList = 3,
    kSkillTarget = 4,
    kTeleport = 5,
    kEquipment = 6,
    kEnd = 7,
    kStatus = 8,
    kOrder = 9,
  };
  // Command kinds of the database's menu list; the end entry always follows them.
  enum TCommand : int32_t {
    kCommandItem = 1,
    kCommandSkill = 2,
    kCommandEquipment = 3,
    kCommandSave = 4,
    kCommandStatus = 5,
    kCommandRow = 6,
    kCommandOrder = 7,
    kCommandWaitMode = 8,
  };

  // Every window released; the next update lays the menu out again.
  void Reset() override;
  void Update() override;
  void Draw() override;
  // The save scene it opened tells it that the game goes back to it.
  void Receive(const TSceneRequest& request) override;

  bool Prepared = false;
  int State = kCommand;
  std::vector<int32_t> Commands;

  TLcfWindow CommandWindow;
  TLcfGoldWindow GoldWindow;
  TLcfMenuStatusWindow1 PartyWindow;
  TLcfMenuStatusWindow2 TargetWindow;
  TLcfItemWindow ItemWindow;
  TLcfSkillWindow SkillWindow;
  TLcfTeleportWindow TeleportWindow;
  TLcfEquipWindow EquipWindow;
  TLcfEndWindow EndWindow;
  TLcfStatusViewWindow StatusWindow;
  TLcfSortWindow SortWindow;

  // Where the command list, the item list and the skill list stood, to come back to the same
  // place.
  int CommandCursor = 0;
  int ItemTop = 0, ItemCursor = 0;
  int SkillTop = 0, SkillCursor = 0;
  // The item in use (0 while a skill of a member is used), the skill in use, and the place of
  // the member who uses it.
  int32_t UsedItem = 0;
  int32_t UsedSkill = 0;
  int32_t UserIndex = 0;
  // Opened again by the save scene: the command cursor starts at the top.
  bool BackFromSave = false;

 private:
  // The row of a sub-screen, or of a command kind; null for one the menu does not know.
  static const TMenuStateRow* FindState(int state);
  static const TMenuCommandRow* FindCommand(int32_t kind);
  void Prepare();
  void DrawCommands();
  // The fade out, the board cleared, every window released, and the map scene chosen.
  void LeaveToMap(double fadeStep);
  // A change of sub-screen between fades.
  void ChangeState(int newState);
  void LayOut(int newState);
  void ReleaseAll();

  void UpdateCommand();
  void UpdateParty();
  void UpdateItemList();
  void UpdateTarget();
  void UpdateSkillList();
  void UpdateTeleport();
  void UpdateEnd();

  // A skill chosen from the list, or cast by an item, that needs no target of the party.
  void DispatchSkill(const TLcfSkillItem& skill);
  // The skill in use on the target window's choice.
  void UseSkill();
  // The item loses a use, or the user pays the skill's SP.
  void PayForSkill(const TLcfSkillItem& skill);
  // After an escape or a teleport: the map's events look again and the map fades in.
  void ArriveOnMap();
  const TLcfSkillItem* SkillInUse() const;
};
