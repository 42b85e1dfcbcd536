// The actor's battle look: the frame within the entry of its battle animation set that its sprite
// state shows, the pose and weapon sheets (and their mirrored copies) built at battle start, and
// the drawing of the sprite with its afterimages, the weapon of the striking hand and its
// missiles; a pose or a weapon that is a battle animation is played on the actor instead.
#include "game/LGD_PlayerDraw.h"

#include <algorithm>
#include <cstring>

#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "media/AssetReport.h"
#include "media/CirrelBoard.h"
#include "media/RuntimeData.h"

namespace {

constexpr int32_t kPoseSize = 48;
constexpr int32_t kWeaponSize = 64;
constexpr int32_t kPoseFrames = 3;

const TLcfAnimation2Item* BattleSet(const TLcfgPlayerItem& actor) {
  return LcfAnimation2 ? LcfAnimation2->FindItem(actor.GetBattleAnimationSet()) : nullptr;
}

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

// A row of three square frames of a picture, and the same frames mirrored in place; both empty
// for a picture without a file.
void LoadFrames(TCirrelSheet& sheet, TCirrelSheet& mirrored, const std::string& name,
                const char* folder, int32_t row, int32_t size) {
  for (TCirrelSheet* s : {&sheet, &mirrored}) {
    s->Transparent = true;
    s->FreeImage();
  }
  if (name.empty()) return;
  sheet.SetSize(size * kPoseFrames, size);
  mirrored.SetSize(size * kPoseFrames, size);
  const std::string file = FindAssetFile(name, folder, ImageExtensions);
  LoadPictureOrReport(sheet, file, TPoint{0, row * size});
  mirrored.LoadFromFileAt(file, TPoint{0, row * size});
  MirrorFrames(sheet, mirrored, size);
}

// Binds the animation a player should show (and its mirroring) when it shows another.
void BindPlayer(TMapAnimationPlayer& player, int32_t& boundId, bool& boundMirror,
                int32_t animationId, bool mirrored) {
  if (boundId == animationId && boundMirror == mirrored) return;
  boundId = animationId;
  boundMirror = mirrored;
  // The actor's own animations give no flashes or shakes: no timing tables.
  player.SetAnimation(animationId, mirrored, true);
}

// The frame of an animation of `frames` frames after `ticks` ticks: one every 2 ticks, held on
// its last one or looping.
int32_t AnimationFrameAt(int32_t ticks, int32_t frames, bool hold) {
  if (frames <= 0) return 0;
  const int32_t frame = std::max(0, ticks) / 2;
  return hold ? std::min(frame, frames - 1) : frame % frames;
}

int32_t PatternCount(int32_t animationId) {
  const TLcfAnimationItem* a = LcfAnimation ? LcfAnimation->FindItem(animationId) : nullptr;
  return a ? a->GetPatternCount() : 0;
}

bool LargeCells(int32_t animationId) {
  const TLcfAnimationItem* a = LcfAnimation ? LcfAnimation->FindItem(animationId) : nullptr;
  return a && a->AnimationFlag3 != 0;
}

}  // namespace

TWeaponLook WeaponLookOf(const TLcfCBADataItem* setting) {
  TWeaponLook look;
  if (!setting) return look;
  // Chunk 3 switches the weapon between its picture (0) and its own battle animation, chunk 4
  // is the picture's place among the set's weapon graphics. Both are read when the sprite is
  // drawn; swapping the two lines swaps the reading.
  look.UsesAnimation = setting->CbaValue3 != 0;
  look.Graphic = setting->CbaValue4;
  look.Missile = setting->CbaValue9;
  look.Animation = setting->CbaValue13;
  return look;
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
  const TLcfAnimation2Item* set = BattleSet(*this);
  PoseSheets.clear();
  MirroredPoseSheets.clear();
  for (int32_t p = 0; p < kPoses; ++p) {
    PoseSheets.push_back(std::make_unique<TCirrelSheet>());
    MirroredPoseSheets.push_back(std::make_unique<TCirrelSheet>());
    const TLcfBattleMyCharacterItem* pose = set ? set->Poses.FindItem(p + 1) : nullptr;
    if (pose)
      LoadFrames(*PoseSheets.back(), *MirroredPoseSheets.back(), pose->FileName, "BattleCharSet",
                 pose->RowIndex, kPoseSize);
  }
  LoadWeaponSheets();
  if (LcfgPlayer) {
    if (!PosePlayer) PosePlayer = LcfgPlayer->MakeActorPlayer();
    if (!WeaponPlayer) WeaponPlayer = LcfgPlayer->MakeActorPlayer();
  }
  PoseBound = WeaponBound = -1;
}

void TLcfgPlayerItem::LoadWeaponSheets() {
  const TLcfAnimation2Item* set = BattleSet(*this);
  for (int32_t hand = 0; hand < 2; ++hand) {
    auto& sheets = WeaponSheets[static_cast<size_t>(hand)];
    if (!sheets) sheets = std::make_unique<TWeaponSheets>();
    const TLcfItemItem* weapon = EquippedItem(hand);
    if (weapon && !weapon->IsWeapon()) weapon = nullptr;
    const TLcfCBADataItem* setting = weapon ? weapon->Animations.FindItem(ID) : nullptr;
    const TWeaponLook look = WeaponLookOf(setting);
    auto graphic = [set](int32_t index) -> const TLcfCBAWeaponItem* {
      return set && index >= 0 && index < set->Weapons.Count() ? set->Weapons.ItemAt(index)
                                                               : nullptr;
    };
    const TLcfCBAWeaponItem* picture =
        weapon && !look.UsesAnimation ? graphic(look.Graphic) : nullptr;
    LoadFrames(sheets->Weapon, sheets->MirroredWeapon, picture ? picture->FileName : "",
               "BattleWeapon", picture ? picture->RowIndex : 0, kWeaponSize);
    const TLcfCBAWeaponItem* missile = setting && setting->Ranged ? graphic(look.Missile) : nullptr;
    LoadFrames(sheets->Missile, sheets->MirroredMissile, missile ? missile->FileName : "",
               "BattleWeapon", missile ? missile->RowIndex : 0, kWeaponSize);
  }
}

int32_t TLcfgPlayerItem::PoseAnimationFrame(int32_t frames) const {
  switch (Sprite.State) {
    case kSpriteHand0:
    case kSpriteHand1:
    case kSpriteSkill:
    case 7:
    case kSpriteDefend:
      return AnimationFrameAt(Sprite.PoseFrame, frames, true);
    default:
      return AnimationFrameAt(Sprite.PoseFrame, frames, false);
  }
}

int32_t TLcfgPlayerItem::AnimationY(int32_t placement) const {
  if (placement == 0) return BattleY - kPoseSize / 2;
  if (placement == 2) return BattleY + kPoseSize / 2;
  return BattleY;
}

void TLcfgPlayerItem::DrawBattler(TCirrelBoard& board, int32_t shakeX, int32_t shakeY) {
  if (HiddenByBlink()) return;
  const int32_t entry = SpriteEntry();
  if (entry < 0 || entry >= static_cast<int32_t>(PoseSheets.size())) return;
  const bool mirrored = Facing == 1;
  const int32_t x = shakeX + ShakeOffset + BattleX, y = shakeY + BattleY;
  const int32_t frame = SpriteFrame();
  const int32_t level = static_cast<int32_t>(FlashLevel);

  // The weapon of the striking hand: its picture, or its own battle animation.
  const bool hand = Sprite.State == kSpriteHand0 || Sprite.State == kSpriteHand1;
  const TLcfItemItem* weapon = hand ? EquippedItem(CurrentHand) : nullptr;
  if (weapon && !weapon->IsWeapon()) weapon = nullptr;
  auto drawWeapon = [&] {
    if (!weapon) return;
    const TWeaponLook look = WeaponLookOf(weapon->Animations.FindItem(ID));
    if (look.UsesAnimation) {
      if (!WeaponPlayer || look.Animation <= 0) return;
      BindPlayer(*WeaponPlayer, WeaponBound, WeaponMirror, look.Animation, mirrored);
      const int32_t frames = PatternCount(look.Animation);
      WeaponPlayer->DrawFrameTinted(board, x, y, AnimationFrameAt(Sprite.PoseFrame, frames, true),
                                    FlashRed, FlashGreen, FlashBlue, level,
                                    LargeCells(look.Animation));
      return;
    }
    const auto& sheets = WeaponSheets[static_cast<size_t>(CurrentHand & 1)];
    if (!sheets) return;
    TCirrelSheet& sheet = mirrored ? sheets->MirroredWeapon : sheets->Weapon;
    if (sheet.Width() == 0) return;
    sheet.OwnColor.SetFlash(FlashRed, FlashGreen, FlashBlue, level);
    board.Draw(x - kWeaponSize / 2, y - kWeaponSize / 2, sheet,
               Rect(frame * kWeaponSize, 0, (frame + 1) * kWeaponSize, kWeaponSize));
  };
  const bool weaponBehind =
      (Sprite.State == kSpriteHand1 && !mirrored) || (Sprite.State == kSpriteHand0 && mirrored);
  if (weaponBehind) drawWeapon();

  if (const int32_t animation = PoseAnimationID(); animation > 0) {
    // The pose is a battle animation, played on the actor in place of a sheet.
    if (PosePlayer) {
      BindPlayer(*PosePlayer, PoseBound, PoseMirror, animation, mirrored);
      PosePlayer->DrawFrameTinted(board, x, y, PoseAnimationFrame(PatternCount(animation)),
                                  FlashRed, FlashGreen, FlashBlue, level, LargeCells(animation));
    }
  } else {
    TCirrelSheet& sheet = *(mirrored ? MirroredPoseSheets : PoseSheets)[static_cast<size_t>(entry)];
    TRect source = Rect(frame * kPoseSize, 0, (frame + 1) * kPoseSize, kPoseSize);
    sheet.OwnColor.SetFlash(FlashRed, FlashGreen, FlashBlue, level);
    // The sprite takes the screen's tone; the flash on it is the battler's own.
    if (LcfgScreen)
      sheet.ScreenColor.SetTone(std::clamp(LcfgScreen->GetToneRed(), 0, 200),
                                std::clamp(LcfgScreen->GetToneGreen(), 0, 200),
                                std::clamp(LcfgScreen->GetToneBlue(), 0, 200),
                                std::clamp(LcfgScreen->GetToneSaturation(), 0, 200));
    if (Sprite.Movement > 0 && Sprite.AfterimageOn) {
      static constexpr int kOpacities[] = {64, 128, 192};
      for (int i = 0; i < 3; ++i) {
        const TPoint& at = Sprite.Afterimages[static_cast<size_t>(2 - i)];
        sheet.Opacity = kOpacities[i];
        board.Draw(shakeX + ShakeOffset + at.X - kPoseSize / 2, shakeY + at.Y - kPoseSize / 2,
                   sheet, source);
      }
    }
    sheet.Opacity = 255;
    board.Draw(x - kPoseSize / 2, y - kPoseSize / 2, sheet, source);
  }

  if (!weaponBehind) drawWeapon();

  // The missiles in flight, while the striking hand is ranged and its missile is on its way.
  if (hand && Sprite.Ranged && Sprite.Timer > 1 && Sprite.Timer < Sprite.MissilePeriod &&
      !IsConfused()) {
    const auto& sheets = WeaponSheets[static_cast<size_t>(CurrentHand & 1)];
    if (!sheets) return;
    TCirrelSheet& sheet = mirrored ? sheets->MirroredMissile : sheets->Missile;
    if (sheet.Width() == 0) return;
    for (const TPoint& at : Sprite.Missiles)
      board.Draw(shakeX + at.X - kWeaponSize / 2, shakeY + at.Y - kWeaponSize / 2, sheet,
                 Rect(frame * kWeaponSize, 0, (frame + 1) * kWeaponSize, kWeaponSize));
  }
}
