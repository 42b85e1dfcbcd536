#include "game/LGD_Effects.h"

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

// The parallax offsets count 1/32 pixel against the view's 1/16: a background that scrolls with
// the map moves at half its speed. The weather and the pictures that scroll with the map move the
// other way on the screen.
bool ScrollMapView(TMapScroll direction, int32_t amount) {
  if (!LcfgMap) return false;
  TLcfgPanorama* panorama = LcfgPanorama;
  TLcfgPicture* pictures = LcfgPicture;
  TLcfgScreen* screen = LcfgScreen;
  switch (direction) {
    case TMapScroll::Down:
      if (!LcfgMap->ScrollDown(amount)) return false;
      if (panorama) panorama->ScrollUp(amount);
      if (pictures) pictures->ScrollUp(amount);
      if (screen) screen->ScrollUp(amount);
      return true;
    case TMapScroll::Up:
      if (!LcfgMap->ScrollUp(amount)) return false;
      if (panorama) panorama->ScrollDown(amount);
      if (pictures) pictures->ScrollDown(amount);
      if (screen) screen->ScrollDown(amount);
      return true;
    case TMapScroll::Right:
      if (!LcfgMap->ScrollRight(amount)) return false;
      if (panorama) panorama->ScrollRight(amount);
      if (pictures) pictures->ScrollLeft(amount);
      if (screen) screen->ScrollLeft(amount);
      return true;
    case TMapScroll::Left:
      if (!LcfgMap->ScrollLeft(amount)) return false;
      if (panorama) panorama->ScrollLeft(amount);
      if (pictures) pictures->ScrollRight(amount);
      if (screen) screen->ScrollRight(amount);
      return true;
  }
  return false;
}

void SetParallaxImage(const std::string& name) {
  if (!LcfgMap) return;
  ConfigureParallax(LcfgMap->SetParallaxImage(name));
}
