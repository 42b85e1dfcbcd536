#include "game/LGD_Effects.h"

#include <iterator>

#include "game/LGD_Panorama.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Screen.h"

void ConfigureParallax(bool loadImage) {
  if (!LcfgMap || !LcfgPanorama) return;
  const TLcfgMap& map = *LcfgMap;
  // The map's own wrap flags decide whether an axis that does not scroll stays put.
  LcfgPanorama->Configure(map.GetParallaxName(), map.ParallaxEnabled(), map.GetParallaxScrollH(),
                          map.GetParallaxScrollV(), map.GetParallaxAutoH(), map.GetParallaxAutoV(),
                          map.LoopsHorizontally(), map.LoopsVertically(), false, true,
                          map.GetParallaxSpeedH(), map.GetParallaxSpeedV(), map.GetWidth(),
                          map.GetHeight());
  if (loadImage) LcfgPanorama->LoadImage();
}

// The offsets count 1/32 pixel: the view's position in 1/16 puts a background that scrolls with
// the map where half the map's scrolling from its left and top edges leaves it.
void ParallaxAtView() {
  if (!LcfgMap || !LcfgPanorama) return;
  LcfgPanorama->SetOffsetX(LcfgMap->ViewX);
  LcfgPanorama->SetOffsetY(LcfgMap->ViewY);
  LcfgPanorama->UpdatePosition();
}

void ParallaxFollowsView() {
  if (LcfgMap && LcfgPanorama) LcfgPanorama->UpdatePosition();
}

namespace {

// Per way the view moves, in the order of TMapScroll: how the map's view moves, then how the
// parallax background, the pictures that scroll with the map and the weather follow it. The
// parallax offsets count 1/32 pixel against the view's 1/16: a background that scrolls with the
// map moves at half its speed. The weather and the pictures move the other way on the screen.
struct TViewFollowers {
  bool (TLcfgMap::*View)(int32_t);
  void (TLcfgPanorama::*Parallax)(int32_t);
  void (TLcfgPicture::*Pictures)(int32_t);
  int32_t (TLcfgScreen::*Weather)(int32_t);
};
constexpr TViewFollowers kFollowers[] = {
    {&TLcfgMap::ScrollDown, &TLcfgPanorama::ScrollUp, &TLcfgPicture::ScrollUp,
     &TLcfgScreen::ScrollUp},
    {&TLcfgMap::ScrollLeft, &TLcfgPanorama::ScrollLeft, &TLcfgPicture::ScrollRight,
     &TLcfgScreen::ScrollRight},
    {&TLcfgMap::ScrollRight, &TLcfgPanorama::ScrollRight, &TLcfgPicture::ScrollLeft,
     &TLcfgScreen::ScrollLeft},
    {&TLcfgMap::ScrollUp, &TLcfgPanorama::ScrollDown, &TLcfgPicture::ScrollDown,
     &TLcfgScreen::ScrollDown},
};
static_assert(std::size(kFollowers) == static_cast<size_t>(TMapScroll::Up) + 1);

}  // namespace

bool ScrollMapView(TMapScroll direction, int32_t amount) {
  if (!LcfgMap) return false;
  const TViewFollowers& follow = kFollowers[static_cast<size_t>(direction)];
  if (!(LcfgMap->*follow.View)(amount)) return false;
  if (LcfgPanorama) (LcfgPanorama->*follow.Parallax)(amount);
  if (LcfgPicture) (LcfgPicture->*follow.Pictures)(amount);
  if (LcfgScreen) (LcfgScreen->*follow.Weather)(amount);
  return true;
}

void SetParallaxImage(const std::string& name) {
  if (!LcfgMap) return;
  ConfigureParallax(LcfgMap->SetParallaxImage(name));
}
