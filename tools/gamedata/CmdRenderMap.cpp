// render-map: draws a whole map of a game folder into a PNG as the map scene draws it (lower
// layer, upper layer, the events as their first pages show them) at one value of the frame
// counter, with the tile set the database gives the map and the pictures the asset lookup finds.
#include <cerrno>
#include <cstdlib>
#include <string>

#include "Command.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/MapView.h"
#include "media/FileUtils.h"
#include "media/RuntimeData.h"

namespace {

// The largest picture drawn, in pixels on a side: 512 tiles.
constexpr int32_t kMaxRenderSide = 8192;

}  // namespace

int RunRenderMap(const std::vector<std::string>& args) {
  std::vector<std::string> words;
  int32_t frame = 0;
  std::string packageDir;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw TUsageError{a + " needs a value"};
      return args[++i];
    };
    if (a == "--frame")
      frame = ParseNumber(value(), "frame", 0, INT32_MAX);
    else if (a == "--package-dir")
      packageDir = value();
    else if (a.size() > 1 && a[0] == '-' && a[1] == '-')
      throw TUsageError{"unknown option \"" + a + "\""};
    else
      words.push_back(a);
  }
  if (words.size() != 3) throw TUsageError{"a game folder, a map ID and a PNG file are expected"};
  const int32_t mapId = ParseNumber(words[1], "map ID", 1, 9999);

  GameFolder = AppendPathDelimiter(words[0]);
  if (!packageDir.empty()) OverrideRuntimePackagePath(AppendPathDelimiter(packageDir));
  TLcfDataBase database;
  database.Load(GameFolder);
  TLcfMap map(mapId);
  map.LoadByID(GameFolder, mapId);
  if (map.Width > kMaxRenderSide / 16 || map.Height > kMaxRenderSide / 16)
    throw Exception("the map is " + std::to_string(map.Width) + "x" + std::to_string(map.Height) +
                    " tiles; at most " + std::to_string(kMaxRenderSide / 16) + " a side are drawn");

  // The live map draws both pictures with index 0 left out.
  map.ChipSetGraphic.SetColorKey(true);
  map.CharSetGraphic.ColorKey = true;
  TCirrelBoard board(map.Width * 16, map.Height * 16);
  TMapViewSettings settings;
  settings.Columns = map.Width + 2;
  settings.Rows = map.Height + 2;
  settings.Tick = frame;
  const std::vector<TMapSprite> sprites = FirstPageSprites(map);
  TLcfMapView view;
  view.Draw(board, TMapViewTiles{&map.LowerLayer, &map.UpperLayer}, map.ChipSetGraphic,
            map.CharSetGraphic, settings, sprites);
  board.SaveToPngFile(words[2]);
  return 0;
}
