#pragma once
// A party of three actors for the menu's tests, with the test's own skin, named system sounds
// whose plays the play log writes down, a death state and a poison state, and helpers that make
// items and skills and press keys into a scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "SkinFixture.h"
#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "media/PlayLog.h"
#include "scenes/GR_System.h"
#include "scenes/GameWindows.h"

namespace scenes_test {

class MenuWorld : public ::testing::Test {
 protected:
  static constexpr int32_t kPoison = 2;

  MenuWorld() {
    MakeSkin(SystemGraphic().Skin);
    for (int32_t id = 1; id <= 3; ++id) {
      TLcfPlayerItem& a = LcfPlayer->GetOrCreateItem(id);
      a.Name = "Actor" + std::to_string(id);
      a.Title = "Title" + std::to_string(id);
      a.MaxLevel = 50;
      a.ExpCurve1 = 10;
      for (int32_t level = 1; level <= 99; ++level) {
        a.SetParameter(0, level, 100 * level);
        a.SetParameter(1, level, 50 * level);
        for (int32_t p = 2; p < 6; ++p) a.SetParameter(p, level, 10 * level + p);
      }
    }
    TLcfStatusItem& dead = LcfStatus->GetOrCreateItem(1);
    dead.Name = "Dead";
    dead.Priority = 100;
    TLcfStatusItem& poison = LcfStatus->GetOrCreateItem(kPoison);
    poison.Name = "Poison";
    poison.StatusType = 1;
    LcfSystem->CursorSound.Name = "Cursor";
    LcfSystem->DecisionSound.Name = "Decision";
    LcfSystem->CancelSound.Name = "Cancel";
    LcfSystem->BuzzerSound.Name = "Buzzer";
    LcfSystem->ItemUseSound.Name = "ItemUse";
    LcfVocabulary->LevelShort = "L";
    LcfVocabulary->HPShort = "H";
    LcfVocabulary->SPShort = "S";
    LcfVocabulary->Possessed = "Held";
    LcfVocabulary->SPCost = "Cost";
    LcfgPlayer->Reset();
    for (int32_t id = 1; id <= 3; ++id) LcfgPartyInfo->AddMember(id);
    SetPlayLogSink([this](const std::string& event) { Log.push_back(event); });
  }
  ~MenuWorld() override { SetPlayLogSink({}); }

  TLcfgPlayerItem& Actor(int32_t id) { return LcfgPlayer->GetItem(id); }

  TLcfItemItem& Item(int32_t id, uint8_t type) {
    for (int32_t i = 1; i <= id; ++i) LcfItem->GetOrCreateItem(i);
    TLcfItemItem& item = LcfItem->GetOrCreateItem(id);
    item.ItemType = type;
    item.Name = "Item" + std::to_string(id);
    return item;
  }
  TLcfSkillItem& Skill(int32_t id, uint8_t scope) {
    for (int32_t i = 1; i <= id; ++i) LcfSkill->GetOrCreateItem(i);
    TLcfSkillItem& skill = LcfSkill->GetOrCreateItem(id);
    skill.Name = "Skill" + std::to_string(id);
    skill.Scope = scope;
    skill.Variance = 0;
    return skill;
  }

  // A key pressed for one update of a scene (or of anything with an update).
  template <class T>
  void Press(T& target, int key) {
    F.Devices.KeyDown(key);
    F.Input.Update();
    target.Update();
    F.Devices.KeyUp(key);
    F.Input.Update();
  }
  template <class T>
  void Idle(T& target, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      F.Input.Update();
      target.Update();
    }
  }

  // How many of the logged events are this one.
  int Count(const std::string& event) const {
    return static_cast<int>(std::count(Log.begin(), Log.end(), event));
  }
  // Whether a window's image holds text of a colour inside a rectangle of the window.
  static bool HasText(const TLcfWindow& w, int color, int left, int top, int right, int bottom) {
    for (int y = std::max(top, 0); y < bottom && y < w.Image.Height(); ++y)
      for (int x = std::max(left, 0); x < right && x < w.Image.Width(); ++x)
        if (w.Image.ScanLine(y)[x] == kTextColorBase + color) return true;
    return false;
  }

  TSceneFixture F;
  std::vector<std::string> Log;
};

}  // namespace scenes_test
