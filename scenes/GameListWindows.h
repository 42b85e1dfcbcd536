#pragma once
// The shared list windows: the one-line help window that describes the selected entry, the item
// list (the party's inventory, or an actor's battle items) and an actor's skill list, each of
// which owns its help window. The menu and the battle use the lists; the save and shop scenes use
// the help window.
#include <cstdint>
#include <string>
#include <vector>

#include "scenes/GameWindows.h"

class TLcfgPlayerItem;

class TLcfHelpWindow : public TLcfWindow {
 public:
  // Spaces (outside double-byte characters) become the 3-pixel half space; a text that differs
  // from the current one is stored and drawn.
  void SetText(const std::string& text);
  void Refresh() override;
  void Release() override;
  const std::string& Text() const { return ShownText; }

 private:
  std::string ShownText;
};

class TLcfItemWindow : public TLcfWindow {
 public:
  // The party's inventory (owner 0) or an actor's battle item list, laid out for the menu or
  // for the battle.
  void SetupList(int32_t ownerActorId);
  // The item under the cursor.
  int32_t GetItemId() const;
  void UpdateHelp();
  void DrawItem(int x, int y, int index) override;
  void Update() override;
  void Draw() override;
  void Release() override;

  TLcfHelpWindow Help;
  int32_t OwnerActorId = 0;
  int32_t SetupCount = 0;

 private:
  int32_t ItemIdAt(int32_t index) const;
};

class TLcfSkillWindow : public TLcfWindow {
 public:
  // An actor's learned skills; in battle a skill-subset command at that index of the battle
  // settings' command list shows only the skills of its own type.
  void SetupList(int32_t ownerActorId, int32_t battleCommandIndex);
  int32_t GetSkillIdAt(int32_t index) const;
  int32_t GetSkillId() const { return GetSkillIdAt(Cursor); }
  void SelectSkill(int32_t skillId);
  void UpdateHelp();
  void DrawItem(int x, int y, int index) override;
  void Update() override;
  void Draw() override;
  void Release() override;

  TLcfHelpWindow Help;
  TLcfWindow Status;
  TLcfWindow SPWindow;
  int32_t OwnerActorId = 0;
  std::vector<int32_t> FilteredSkills;
  bool Filtered = false;

 private:
  TLcfgPlayerItem* Owner() const;
  void DrawStatus(TLcfgPlayerItem& actor);
};
