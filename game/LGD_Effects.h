#pragma once
// What follows the live map: the parallax background takes the map's settings and its view, and
// the parallax, the pictures that scroll with the map and the weather follow the view when it
// moves. Each works on the program's live records (LcfgMap, LcfgPanorama, LcfgPicture,
// LcfgScreen) and leaves out those that do not exist. The party, the save data and the event
// commands call these after they change the map.
#include <cstdint>
#include <string>

#include "game/LGD_Map.h"

// The parallax background takes the map's effective settings, its wrap flags and size; its image
// is loaded when asked.
void ConfigureParallax(bool loadImage);
// Entering a map: the background's offsets start at the view's position, then the axes that
// follow the map take their place.
void ParallaxAtView();
// The view jumped within the map (a transfer on it): the axes that follow the map take the place
// that goes with the new view.
void ParallaxFollowsView();
// Scrolls the live map's view by an amount in 1/16 pixel; when it moved, the parallax
// background, the pictures that follow the map and the weather follow it. Whether it moved.
bool ScrollMapView(TMapScroll direction, int32_t amount);
// The map's parallax image set by name, and the background configured again, its image reloaded
// when the name changed.
void SetParallaxImage(const std::string& name);
