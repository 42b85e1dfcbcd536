#pragma once
// The windows that only the menu uses: the party window beside the command list, the target
// window that items and skills are aimed with, the teleport list, the order window and the
// end-game question. Each lays itself out at its fixed place on the 320x240 board without the
// open animation; a window with companions owns them, releases them with itself and draws them
// after itself.
#include <array>
#include <cstdint>
#include <string>

#include "scenes/GameWindows.h"

class TLcfgPlayerItem;
class TLcfItemItem;
class TLcfSkillItem;

// The EXP pair "%7d/%7d" of an actor, or dashes once the actor stands at the maximum level.
std::string MenuExpText(const TLcfgPlayerItem& actor);

// The party, one member per row of 58 pixels, with the faces drawn after the window. The cursor
// covers a 48-pixel row from CursorLeft, CursorWidth wide.
class TLcfMenuPartyRows : public TLcfWindow {
 public:
  static constexpr int kRowHeight = 58;
  static constexpr int kCursorHeight = 48;

  TRect GetCursorRect(int index) const override;
  TRect GetItemRect(int index) const override;
  void Refresh() override;
  void Draw() override;

 protected:
  // Lays the window out for the party as it is now.
  void SetupRows(int theX, int theWidth, int theCursorWidth);
  // Draws one member's texts with the row top at T.
  virtual void DrawMember(TLcfgPlayerItem& actor, int t) = 0;
  // Where the member's face goes, relative to the window.
  virtual int FaceLeft(const TLcfgPlayerItem& actor) const = 0;

  int CursorLeft = 64;
  int CursorWidth = 160;
  // The cursor covers every member as one item.
  bool CursorAll = false;
  // The cursor stands on this row whatever its index (-1: on its index).
  int FixedRow = -1;
};

// The party window of the command screen.
class TLcfMenuStatusWindow1 : public TLcfMenuPartyRows {
 public:
  void SetupParty();

 protected:
  void DrawMember(TLcfgPlayerItem& actor, int t) override;
  int FaceLeft(const TLcfgPlayerItem& actor) const override;
};

// The target window: the party, and above it the name of the item or skill being used and its
// held count or SP cost.
class TLcfMenuStatusWindow2 : public TLcfMenuPartyRows {
 public:
  // For an item: the cursor covers everybody when the item works on the whole party.
  void SetupForItem(int32_t itemId);
  // For a skill of a user: scope 4 covers everybody, scope 2 stands on the user.
  void SetupForSkill(int32_t skillId, int32_t userIndex);
  // Where the cursor stands for a scope: 4 covers everybody, 2 stands on the user's row, other
  // scopes move over the members.
  void CoverScope(int scope, int32_t theUserIndex);
  // The name and the count or cost drawn again (after a use).
  void RefreshHeader();
  void Draw() override;
  void Release() override;

  TLcfWindow NameWindow;
  TLcfWindow CountWindow;
  int32_t ItemId = 0;
  int32_t SkillId = 0;
  int32_t UserIndex = 0;

 protected:
  void DrawMember(TLcfgPlayerItem& actor, int t) override;
  int FaceLeft(const TLcfgPlayerItem& actor) const override;

 private:
  void SetupWindow();
};

// The cost of a skill as the target window shows it: "%3d" of a fixed cost, or the share of the
// user's maximum SP followed by a percent sign.
std::string MenuSkillCostText(const TLcfgPlayerItem& user, const TLcfSkillItem& skill, int& x);

// The places of the teleport list, in two columns (entry 0, the escape point, is not shown).
class TLcfTeleportWindow : public TLcfWindow {
 public:
  void SetupList();
  void DrawItem(int x, int y, int index) override;
};

// The end-game question and its two answers, centred.
class TLcfEndWindow : public TLcfWindow {
 public:
  void SetupQuestion();
  void Draw() override;
  void Release() override;

  TLcfWindow QuestionWindow;
};

// The order window: the members in their old order on the left, the new order built one by one
// on the right, then a confirm window.
class TLcfSortWindow : public TLcfWindow {
 public:
  static constexpr int kMaxMembers = 4;

  void SetupOrder();
  // Once a frame: the names, the decision and cancel of the order and confirm windows.
  void Update() override;
  void Draw() override;
  void Release() override;
  // Whether the player finished: confirmed, or cancelled with nothing placed.
  bool IsDone() const { return Done; }

  TLcfWindow NewOrderWindow;
  TLcfWindow ConfirmWindow;
  std::array<int32_t, kMaxMembers> OldOrder{};
  std::array<int32_t, kMaxMembers> NewOrder{};
  std::array<int32_t, kMaxMembers> CameFrom{};
  int32_t Placed = 0;
  bool Done = false;

 private:
  void DrawNames();
  void StartOver();
  void Confirm();
  int32_t MemberCount = 0;
};
