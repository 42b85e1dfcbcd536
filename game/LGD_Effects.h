#pragma once
// What ties the screen effects, the pictures and the parallax background to the live map: the
// parallax takes the map's settings, all three follow the view when it moves, and the map's
// characters take the screen's shake and tone.
class TLcfgMap;
class TLcfgScreen;
class TLcfgPicture;
class TLcfgPanorama;

void LinkEffectsToMap(TLcfgMap& map, TLcfgScreen& screen, TLcfgPicture& pictures,
                      TLcfgPanorama& panorama);
