#include "game/LGD_Effects.h"

#include "game/LGD_Map.h"
#include "game/LGD_Panorama.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Screen.h"

void LinkEffectsToMap(TLcfgMap& map, TLcfgScreen& screen, TLcfgPicture& pictures,
                      TLcfgPanorama& panorama) {
  map.Links.ConfigureParallax = [&map, &panorama](bool loadImage) {
    // The map's own wrap flags decide whether an axis that does not scroll stays put.
    panorama.Configure(map.GetParallaxName(), map.ParallaxEnabled(), map.GetParallaxScrollH(),
                       map.GetParallaxScrollV(), map.GetParallaxAutoH(), map.GetParallaxAutoV(),
                       map.LoopsHorizontally(), map.LoopsVertically(), false, true,
                       map.GetParallaxSpeedH(), map.GetParallaxSpeedV(), map.GetWidth(),
                       map.GetHeight());
    if (loadImage) panorama.LoadImage();
  };
  // The offsets count 1/32 pixel: the view's position in 1/16 puts a background that scrolls
  // with the map where half the map's scrolling from its left and top edges leaves it.
  map.Links.ParallaxAtView = [&map, &panorama] {
    panorama.SetOffsetX(map.ViewX);
    panorama.SetOffsetY(map.ViewY);
    panorama.UpdatePosition();
  };
  map.Links.ParallaxFollowsView = [&panorama] { panorama.UpdatePosition(); };
  // The parallax offsets count 1/32 pixel against the view's 1/16: a background that scrolls
  // with the map moves at half its speed. The weather and the pictures that scroll with the map
  // move the other way on the screen.
  map.Links.ViewScrolled = [&screen, &pictures, &panorama](TMapScroll direction, int32_t amount) {
    switch (direction) {
      case TMapScroll::Down:
        panorama.ScrollUp(amount);
        pictures.ScrollUp(amount);
        screen.ScrollUp(amount);
        break;
      case TMapScroll::Up:
        panorama.ScrollDown(amount);
        pictures.ScrollDown(amount);
        screen.ScrollDown(amount);
        break;
      case TMapScroll::Right:
        panorama.ScrollRight(amount);
        pictures.ScrollLeft(amount);
        screen.ScrollLeft(amount);
        break;
      case TMapScroll::Left:
        panorama.ScrollLeft(amount);
        pictures.ScrollRight(amount);
        screen.ScrollRight(amount);
        break;
    }
  };
  map.Links.Shake = [&screen] { return screen.GetShake(); };
  map.Links.ApplyScreenTone = [&screen](TCirrelSheet& sheet) { screen.ApplyTone(sheet); };
}
