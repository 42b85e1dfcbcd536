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
    for (int32_t Id = 1; Id <= 3; ++Id) {
      TLcfPlayerItem& A = LcfPlayer->GetOrCreateItem(Id);
      A.Name = "Actor" + std::to_string(Id);
      A.Title = "Title" + std::to_string(Id);
      A.MaxLevel = 50;
      A.ExpCurve1 = 10;
      for (int32_t Level = 1; Level <= 99; ++Level) {
        A.SetParameter(0, Level, 100 * Level);
        A.SetParameter(1, Level, 50 * Level);
        for (int32_t P = 2; P < 6; ++P) A.SetParameter(P, Level, 10 * Level + P);
      }
    }
    TLcfStatusItem& Dead = LcfStatus->GetOrCreateItem(1);
    Dead.Name = "Dead";
    Dead.Priority = 100;
    TLcfStatusItem& Poison = LcfStatus->GetOrCreateItem(kPoison);
    Poison.Name = "Poison";
    Poison.StatusType = 1;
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
    for (int32_t Id = 1; Id <= 3; ++Id) LcfgPartyInfo->AddMember(Id);
    SetPlayLogSink([this](const std::string& Event) { Log.push_back(Event); });
  }
  ~MenuWorld() override { SetPlayLogSink({}); }

  TLcfgPlayerItem& Actor(int32_t Id) { return LcfgPlayer->GetItem(Id); }

  TLcfItemItem& Item(int32_t Id, uint8_t Type) {
    for (int32_t I = 1; I <= Id; ++I) LcfItem->GetOrCreateItem(I);
    TLcfItemItem& Item = LcfItem->GetOrCreateItem(Id);
    Item.ItemType = Type;
    Item.Name = "Item" + std::to_string(Id);
    return Item;
  }
  TLcfSkillItem& Skill(int32_t Id, uint8_t Scope) {
    for (int32_t I = 1; I <= Id; ++I) LcfSkill->GetOrCreateItem(I);
    TLcfSkillItem& Skill = LcfSkill->GetOrCreateItem(Id);
    Skill.Name = "Skill" + std::to_string(Id);
    Skill.Scope = Scope;
    Skill.Variance = 0;
    return Skill;
  }

  // A key pressed for one update of a scene (or of anything with an update).
  template <class T>
  void Press(T& Target, int Key) {
    F.Devices.KeyDown(Key);
    F.Input.Update();
    Target.Update();
    F.Devices.KeyUp(Key);
    F.Input.Update();
  }
  template <class T>
  void Idle(T& Target, int Frames = 1) {
    for (int I = 0; I < Frames; ++I) {
      F.Input.Update();
      Target.Update();
    }
  }

  // How many of the logged events are this one.
  int Count(const std::string& Event) const {
    return static_cast<int>(std::count(Log.begin(), Log.end(), Event));
  }
  // Whether a window's image holds text of a colour inside a rectangle of the window.
  static bool HasText(const TLcfWindow& W, int Color, int Left, int Top, int Right, int Bottom) {
    for (int Y = std::max(Top, 0); Y < Bottom && Y < W.Image.Height(); ++Y)
      for (int X = std::max(Left, 0); X < Right && X < W.Image.Width(); ++X)
        if (W.Image.ScanLine(Y)[X] == kTextColorBase + Color) return true;
    return false;
  }

  SceneFixture F;
  std::vector<std::string> Log;
};

}  // namespace scenes_test
