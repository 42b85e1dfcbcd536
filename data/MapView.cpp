#include "data/MapView.h"

#include <algorithm>
#include <cstring>

#include "data/DataBaseObj.h"
#include "data/LD_Ground.h"
#include "data/TileIds.h"

namespace {

int32_t FloorDiv(int32_t a, int32_t b) {
  const int32_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

int32_t FloorMod(int32_t a, int32_t b) {
  const int32_t m = a % b;
  return m < 0 ? m + b : m;
}

int32_t Substitute(int32_t id, int32_t base, const uint8_t* table) {
  if (table && id >= base && id < base + 144) return base + table[id - base];
  return id;
}

// The order of a list of characters: layer, then anchor row, the party after the others at the
// same row, then anchor column.
bool DrawnBefore(const TMapSprite* a, const TMapSprite* b) {
  const int32_t la = a->Layer & 0x7F, lb = b->Layer & 0x7F;
  if (la != lb) return la < lb;
  if (a->ScreenY != b->ScreenY) return a->ScreenY < b->ScreenY;
  if (a->IsParty != b->IsParty) return b->IsParty;
  return a->ScreenX < b->ScreenX;
}

}  // namespace

int32_t TMapViewTiles::LowerTile(int32_t x, int32_t y) const {
  if (!Lower) return -1;
  return Substitute(Lower->GetTile(x, y), kLowerTileFirst, LowerSubstitution);
}

int32_t TMapViewTiles::UpperTile(int32_t x, int32_t y) const {
  if (!Upper) return -1;
  return Substitute(Upper->GetTile(x, y), kUpperTileFirst, UpperSubstitution);
}

void TLcfMapView::DrawSprite(TCirrelBoard& board, const TMapViewTiles& tiles,
                             TLcfChipSetGraphic& chips, TLcfCharSetGraphic& chars,
                             const TMapSprite& sprite, int32_t shakeX, int32_t shakeY,
                             int32_t tick) {
  auto drawAt = [&](int32_t x, int32_t y) {
    if (sprite.SheetName.empty()) {
      chips.SetTransparency(sprite.Transparency);
      chips.DrawTile(board, x - 8, y - 16, kUpperTileFirst + sprite.Index, tick);
      chips.SetTransparency(0);
      return;
    }
    int index = chars.IndexOfSheet(sprite.SheetName);
    if (index < 0) index = chars.AcquireSheet(sprite.SheetName);
    chars.TransparencyLevel = sprite.Transparency;
    chars.DrawCharacter(board, x, y, index, sprite.Index, sprite.Pattern, sprite.Facing,
                        sprite.BushDepth);
  };
  const int32_t x = sprite.ScreenX + shakeX;
  const int32_t y = sprite.ScreenY + shakeY - sprite.JumpHeight;
  drawAt(x, y);
  // On a small looping map the character also shows where the map repeats.
  const TLcfMapLayer* layer = tiles.Lower;
  if (!layer) return;
  const bool loopX = layer->WrapX && layer->Width <= 21;
  const bool loopY = layer->WrapY && layer->Height <= 16;
  if (loopX) {
    drawAt(x + layer->Width * 16, y);
    if (loopY) drawAt(x + layer->Width * 16, y + layer->Height * 16);
  }
  if (loopY) drawAt(x, y + layer->Height * 16);
}

void TLcfMapView::StartComposition(TCirrelSheet& sheet, int32_t columns, int32_t rows) {
  sheet.SetSize(16 * columns, 16 * rows);
  std::memset(sheet.Pixels(), 0,
              static_cast<size_t>(sheet.Width()) * static_cast<size_t>(sheet.Height()));
}

void TLcfMapView::DrawComposition(TCirrelBoard& board, TLcfChipSetGraphic& chips,
                                  TCirrelSheet& sheet, int32_t offsetX, int32_t offsetY) {
  // The composed indices take the tile set's colours as the board would give them to it.
  if (chips.Sheet.Brightness != board.Brightness) {
    chips.Sheet.Brightness = board.Brightness;
    chips.Sheet.UpdateColors();
  }
  sheet.Colors = chips.Sheet.Colors;
  sheet.Brightness = board.Brightness;
  sheet.Transparent = true;
  sheet.Opacity = 255;
  // The grid begins one cell above and left of the top-left tile.
  board.Draw(-16 - offsetX, -16 - offsetY, sheet, sheet.GetBoundsRect());
}

void TLcfMapView::Draw(TCirrelBoard& board, const TMapViewTiles& tiles, TLcfChipSetGraphic& chips,
                       TLcfCharSetGraphic& chars, const TMapViewSettings& settings,
                       std::span<const TMapSprite> sprites,
                       const std::function<void(int x, int y)>& drawUnderCell,
                       const std::function<void(const TMapSprite& sprite)>& drawSprite) {
  const int32_t columns = std::max(settings.Columns, 0), rows = std::max(settings.Rows, 0);
  const int32_t tileX = FloorDiv(settings.OriginX, 256), tileY = FloorDiv(settings.OriginY, 256);
  const int32_t offsetX = FloorMod(FloorDiv(settings.OriginX, 16), 16);
  const int32_t offsetY = FloorMod(FloorDiv(settings.OriginY, 16), 16);
  const TLcfChipSetItem* chipSet = chips.ChipSet;
  const int32_t tick = settings.Tick;

  // The tiles of the grid and their above-characters flags, read once for both passes.
  Cells.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
  size_t aboveCells = 0;
  auto cellAt = [&](int32_t i, int32_t j) -> TCell& {
    return Cells[static_cast<size_t>(i) * static_cast<size_t>(columns) + static_cast<size_t>(j)];
  };
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t j = 0; j < columns; ++j) {
      TCell& cell = cellAt(i, j);
      cell.Lower = tiles.LowerTile(tileX + j - 1, tileY + i - 1);
      cell.Upper = tiles.UpperTile(tileX + j - 1, tileY + i - 1);
      cell.LowerAbove =
          cell.Lower >= 0 && chipSet && (chipSet->GetTileLowerFlags(cell.Lower) & kChipAbove);
      cell.UpperAbove =
          cell.Upper >= 0 && chipSet && (chipSet->GetTileUpperFlags(cell.Upper) & kChipAbove);
      aboveCells += cell.LowerAbove || cell.UpperAbove;
    }
  auto cellX = [&](int32_t j) { return 16 * (j - 1) - offsetX; };
  auto cellY = [&](int32_t i) { return 16 * (i - 1) - offsetY; };

  // With the colour key on and full opacity, tiles drawn one over the other give the picture
  // that their indices put one over the other give when drawn once: a pass that covers much of
  // the grid is composed on a sheet of indices first, which spares a blit per tile and quarter.
  // The above-characters pass is mostly a few tiles, drawn one by one.
  const bool canCompose = chips.Sheet.Transparent && chips.Sheet.Opacity >= 255;
  bool compose = canCompose;
  auto tile = [&](int32_t i, int32_t j, int32_t id) {
    if (compose)
      chips.ComposeTile(Composed, 16 * j, 16 * i, id, tick);
    else
      chips.DrawTile(board, cellX(j), cellY(i), id, tick);
  };

  if (compose) StartComposition(Composed, columns, rows);
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t j = 0; j < columns; ++j) {
      const TCell& cell = cellAt(i, j);
      if (cell.Lower < 0) continue;
      if (drawUnderCell && !chips.IsTileOpaque(cell.Lower)) drawUnderCell(cellX(j), cellY(i));
      if (!cell.LowerAbove) tile(i, j, cell.Lower);
      if (cell.Upper >= 0 && !cell.UpperAbove) tile(i, j, cell.Upper);
    }
  if (compose) DrawComposition(board, chips, Composed, offsetX, offsetY);

  for (auto& list : Lists) list.clear();
  for (const TMapSprite& sprite : sprites)
    Lists[std::clamp(sprite.Layer & 0x7F, 0, 2)].push_back(&sprite);
  for (auto& list : Lists) std::stable_sort(list.begin(), list.end(), DrawnBefore);
  auto drawOne = [&](const TMapSprite& sprite) {
    if (drawSprite)
      drawSprite(sprite);
    else
      DrawSprite(board, tiles, chips, chars, sprite, settings.ShakeX, settings.ShakeY, tick);
  };

  for (const TMapSprite* sprite : Lists[0]) drawOne(*sprite);
  // The party's layer band by band of 16 rows, top to bottom, so that a character lower on the
  // screen covers the one above it. The list is sorted by anchor row already, so the bands come
  // one after another in one walk over it: the anchors from the top of band -1 to the bottom of
  // band rows - 1.
  const int32_t bandsTop = -16 - offsetY, bandsBottom = 16 * rows - offsetY;
  for (const TMapSprite* sprite : Lists[1])
    if (sprite->ScreenY > bandsTop && sprite->ScreenY <= bandsBottom) drawOne(*sprite);

  if (aboveCells > 0) {
    compose = canCompose && aboveCells * 4 >= Cells.size();
    if (compose) StartComposition(Composed, columns, rows);
    for (int32_t i = 0; i < rows; ++i)
      for (int32_t j = 0; j < columns; ++j) {
        const TCell& cell = cellAt(i, j);
        if (cell.LowerAbove) tile(i, j, cell.Lower);
        if (cell.UpperAbove) tile(i, j, cell.Upper);
      }
    if (compose) DrawComposition(board, chips, Composed, offsetX, offsetY);
  }
  for (const TMapSprite* sprite : Lists[2]) drawOne(*sprite);
}

std::vector<TMapSprite> FirstPageSprites(const TLcfMap& map) {
  std::vector<TMapSprite> sprites;
  for (int32_t e = 0; e < map.Events.Count(); ++e) {
    const TLcfEventItem& event = *map.Events.ItemAt(e);
    const TLcfEventPageItem* page = event.Pages.ItemAt(0);
    if (!page) continue;
    TMapSprite sprite;
    sprite.ScreenX = event.X * 16 + 8;
    sprite.ScreenY = event.Y * 16 + 16;
    sprite.Layer = page->Layer;
    sprite.SheetName = page->CharSetName;
    sprite.Index = page->CharIndex;
    sprite.Facing = page->Direction;
    if (page->AnimationType == 4 || page->AnimationType == 5) sprite.Pattern = page->Pattern;
    sprite.Transparency = page->Translucent ? 3 : 0;
    const int32_t tile = map.LowerLayer.GetTile(event.X, event.Y);
    if (sprite.Layer == 1 && tile >= 0 && map.ChipSet && LcfGround) {
      const TLcfGroundItem* ground = LcfGround->FindItem(map.ChipSet->GetTileTerrain(tile));
      if (ground) sprite.BushDepth = ground->BushDepth;
    }
    sprites.push_back(std::move(sprite));
  }
  return sprites;
}
