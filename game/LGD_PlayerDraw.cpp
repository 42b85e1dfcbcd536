// The actor's battle look: which entry of its battle animation set a sprite state shows, the frame
// within it, the pose sheets (and their mirrored copies) built at battle start, and the drawing
// of the sprite with its afterimages.
#include <algorithm>
#include <cstring>

#include "data/DataBaseObj.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "media/CirrelBoard.h"
#include "media/RuntimeData.h"

namespace {

constexpr int32_t kPoseSize = 48;
constexpr int32_t kPoseFrames = 3;

// The frames of a sheet in reverse order, then the whole sheet mirrored: every frame stays in its
// place, mirrored.
void MirrorFrames(const TCirrelSheet& from, TCirrelSheet& to, int32_t size) {
  for (int32_t row = 0; row < from.Height() && row < to.Height(); ++row)
    for (int32_t j = 0; j < kPoseFrames; ++j) {
      int32_t src = (kPoseFrames - 1 - j) * size, dst = j * size;
      int32_t n = std::min({size, from.Width() - src, to.Width() - dst});
      if (n > 0)
        std::memcpy(to.ScanLine(row) + dst, from.ScanLine(row) + src, static_cast<size_t>(n));
    }
  to.FlipHorizontal();
}

}  // namespace

int32_t TLcfgPlayerItem::SpriteEntry() const {
  bool other = Facing == 1;
  switch (Sprite.State) {
    case 1:
      return other ? 2 : 1;
    case 2:
      return other ? 1 : 2;
    case 3:
      return 1;
    case 4:
    case 12:
      return 8;
    case 5: {
      const TLcfSkillItem* skill = LcfSkill ? LcfSkill->FindItem(Action.SkillID) : nullptr;
      const TLcfCBADataItem* setting = skill ? skill->Animations.FindItem(ID) : nullptr;
      return setting ? setting->SkillPose : 3;
    }
    case 6:
      return 11;
    case 7:
      return 4;
    case 8:
      return 5;
    case 9: {
      const TLcfStatusItem* state = FindState(GetTopState());
      return state ? state->BattlerPose : 0;
    }
    case 10:
      return 7;
    case 13:
    case 16:
      return 9;
    case 14:
      return 10;
    default:
      return 0;
  }
}

int32_t TLcfgPlayerItem::SpriteFrame() const {
  int32_t t = std::max(0, Sprite.Timer);
  switch (Sprite.State) {
    case 1:
    case 2: {
      const TLcfAnimation2Item* set =
          LcfAnimation2 ? LcfAnimation2->FindItem(GetBattleAnimationSet()) : nullptr;
      // A frame period of 0 or below would divide by zero: the set's default stands in.
      int32_t period = set && set->SetValue2 > 0 ? set->SetValue2 : 20;
      return std::min(2, t / period);
    }
    case 8: {
      static constexpr int32_t kFrames[] = {0, 1, 2, 2};
      return kFrames[(t / 20) % 4];
    }
    case 10:
      return std::min(2, t / 20);
    default: {
      static constexpr int32_t kFrames[] = {0, 1, 2, 1};
      return kFrames[(t / 20) % 4];
    }
  }
}

void TLcfgPlayerItem::LoadBattleSheets() {
  for (int32_t slot = 1; slot < kSlots; ++slot)
    AddArmorStates(Equipment[static_cast<size_t>(slot)]);
  const TLcfAnimation2Item* set =
      LcfAnimation2 ? LcfAnimation2->FindItem(GetBattleAnimationSet()) : nullptr;
  PoseSheets.clear();
  MirroredPoseSheets.clear();
  for (int32_t p = 0; p < kPoses; ++p) {
    PoseSheets.push_back(std::make_unique<TCirrelSheet>());
    MirroredPoseSheets.push_back(std::make_unique<TCirrelSheet>());
    TCirrelSheet& sheet = *PoseSheets.back();
    TCirrelSheet& mirrored = *MirroredPoseSheets.back();
    sheet.Transparent = mirrored.Transparent = true;
    sheet.SetSize(kPoseSize * kPoseFrames, kPoseSize);
    mirrored.SetSize(kPoseSize * kPoseFrames, kPoseSize);
    sheet.Clear();
    mirrored.Clear();
    const TLcfBattleMyCharacterItem* pose = set ? set->Poses.FindItem(p + 1) : nullptr;
    if (!pose || pose->FileName.empty()) continue;
    std::string file = FindAssetFile(pose->FileName, "BattleCharSet", ImageExtensions);
    sheet.LoadFromFileAt(file, TPoint{0, pose->RowIndex * kPoseSize});
    mirrored.LoadFromFileAt(file, TPoint{0, pose->RowIndex * kPoseSize});
    MirrorFrames(sheet, mirrored, kPoseSize);
  }
  int32_t top = GetTopState();
  if (top == kDeathState)
    Sprite.State = 7;
  else if (top != 0)
    Sprite.State = kSpriteState;
  else if (Sprite.FollowUp == 1 || Sprite.FollowUp == 2 || Sprite.FollowUp == 13)
    Sprite.State = Sprite.FollowUp;
  else
    Sprite.State = kSpriteSettle;
}

void TLcfgPlayerItem::DrawBattler(TCirrelBoard& board, int32_t shakeX, int32_t shakeY) {
  int32_t entry = SpriteEntry();
  if (entry < 0 || entry >= static_cast<int32_t>(PoseSheets.size())) return;
  TCirrelSheet& sheet =
      *(Facing == 1 ? MirroredPoseSheets : PoseSheets)[static_cast<size_t>(entry)];
  int32_t frame = SpriteFrame();
  TRect source = Rect(frame * kPoseSize, 0, (frame + 1) * kPoseSize, kPoseSize);
  sheet.OwnColor.SetFlash(FlashRed, FlashGreen, FlashBlue, static_cast<int>(FlashLevel));
  // The sprite takes the screen's tone; the flash on it is the battler's own.
  if (LcfgScreen)
    sheet.ScreenColor.SetTone(std::clamp(LcfgScreen->GetToneRed(), 0, 200),
                              std::clamp(LcfgScreen->GetToneGreen(), 0, 200),
                              std::clamp(LcfgScreen->GetToneBlue(), 0, 200),
                              std::clamp(LcfgScreen->GetToneSaturation(), 0, 200));
  if (Sprite.Movement > 0 && Sprite.AfterimageOn) {
    static constexpr int kOpacities[] = {64, 128, 192};
    for (int i = 0; i < 3; ++i) {
      const TPoint32& at = Sprite.Afterimages[static_cast<size_t>(2 - i)];
      sheet.Opacity = kOpacities[i];
      board.Draw(shakeX + ShakeOffset + at.X - kPoseSize / 2, shakeY + at.Y - kPoseSize / 2, sheet,
                 source);
    }
  }
  sheet.Opacity = 255;
  board.Draw(shakeX + ShakeOffset + BattleX - kPoseSize / 2, shakeY + BattleY - kPoseSize / 2,
             sheet, source);
}
