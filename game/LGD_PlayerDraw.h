#pragma once
// The actor's battle look, drawn from the sprite's state that the rules of game/LGD_PlayerSprite
// keep: the pose and weapon sheets built at battle start and the drawing of the sprite (members
// of TLcfgPlayerItem, in game/LGD_PlayerDraw.cpp), and what a weapon's animation setting says
// about its look.
#include <cstdint>

class TLcfCBADataItem;

// What an actor's animation setting of a weapon says about its look in battle. The setting keeps
// these in chunks the editor never names; WeaponLookOf reads them, the one place that says which
// chunk is which.
struct TWeaponLook {
  // The weapon is drawn as its own battle animation rather than as a picture.
  bool UsesAnimation = false;
  // Places (0-based) of its picture and of its missile's among the set's 32 weapon graphics.
  int32_t Graphic = 0;
  int32_t Missile = 0;
  // Its own battle animation.
  int32_t Animation = 1;
};
// The look a setting gives (the defaults of an empty setting without one).
TWeaponLook WeaponLookOf(const TLcfCBADataItem* setting);
