// The demo's chip set: water with its shores, animated tiles, twelve autotile kinds, the plain
// ground, house and interior tiles, and the objects of the upper layer.
//
// Every texture repeats every 16 pixels, so any tile fits against any other. Edged shapes (shores,
// paths, carpets) come from one routine that paints a rectangle with rounded corners, a border
// ring and optional corner notches: the same shape cut into quarters gives every autotile pattern.
#include <cmath>
#include <functional>

#include "DemoArt.h"
#include "DemoChipSet.h"
#include "data/GR_ChipSet.h"

namespace demo {
namespace {

using TTexture = std::function<TRgb(int x, int y)>;

// --- textures ---------------------------------------------------------------------------------

TRgb Speckle(int x, int y, uint32_t seed, TRgb base, TRgb dark, TRgb light, int darkCut = 40,
             int lightCut = 220) {
  // Masking with 15 folds the coordinates into one 16-pixel cell, so the grain repeats from tile
  // to tile, for negative coordinates too. Values equal to a cut count as base: with the defaults
  // 40 and 220 both stay base, 39 is dark and 221 is light. The cuts are compared as unsigned
  // numbers, so a negative cut would turn into a huge one.
  uint32_t g = Grain(x & 15, y & 15, seed);
  if (g < static_cast<uint32_t>(darkCut)) return dark;
  if (g > static_cast<uint32_t>(lightCut)) return light;
  return base;
}

TRgb Grass(int x, int y) {
  return Speckle(x, y, 1, Rgb(0x4c9a3a), Rgb(0x3b7f2e), Rgb(0x66b24c));
}
TRgb TallGrass(int x, int y) {
  // Blades: short vertical strokes in two greens over a dark base.
  int lx = x & 15, ly = y & 15;
  // The blades stand in different columns in each band of four rows. In rows 0 to 3 they fall on
  // lx 0, 3, 7, 10 and 14; in rows 4 to 7 the added 3 moves them to 1, 5, 8, 12 and 15.
  bool blade = ((lx * 5 + (ly / 4) * 3) % 7) < 2;
  if (blade) return (ly % 4) < 2 ? Rgb(0x5fae45) : Rgb(0x3f8a32);
  return Rgb(0x2f6e28);
}
TRgb Dirt(int x, int y) {
  return Speckle(x, y, 2, Rgb(0xa87c4c), Rgb(0x8c6640), Rgb(0xbf9460));
}
TRgb Sand(int x, int y) {
  return Speckle(x, y, 3, Rgb(0xe0cc8c), Rgb(0xcbb577), Rgb(0xf0e0a8));
}
TRgb Cobble(int x, int y) {
  int lx = x & 15, ly = y & 15;
  // The lower row of stones is shifted by half a stone. Its upright joints fall at lx 3 and 11
  // instead of 7 and 15, and the stone that starts at lx 12 carries on in the same colour at lx 0
  // of the next tile.
  int row = ly / 8, off = row % 2 ? 4 : 0;
  if (ly % 8 == 7 || (lx + off) % 8 == 7) return Rgb(0x6a6a70);
  return ((lx + off) / 8 + row) % 2 ? Rgb(0xa4a4aa) : Rgb(0x9696a0);
}
TRgb WoodFloor(int x, int y) {
  int lx = x & 15, ly = y & 15;
  int plank = ly / 4;
  if (ly % 4 == 3) return Rgb(0x7a5030);
  // Each plank gets a single butt joint, staggered by the factor 5: lx 0, 11, 6 and 1 for planks 0
  // to 3.
  if ((lx + plank * 5) % 16 == 0) return Rgb(0x7a5030);
  return plank % 2 ? Rgb(0xb07a48) : Rgb(0xa0703f);
}
TRgb Carpet(int x, int y) {
  int lx = x & 15, ly = y & 15;
  // The two diagonals have a period of 8, which divides 16, so the lattice runs on unbroken across
  // tile borders. Adding 16 keeps the difference positive (1 to 31) without changing its remainder
  // by 8.
  if ((lx + ly) % 8 == 0 || (lx - ly + 16) % 8 == 0) return Rgb(0xc85050);
  return Rgb(0xa02830);
}
TRgb Hedge(int x, int y) {
  return Speckle(x, y, 5, Rgb(0x2a5e24), Rgb(0x1d4719), Rgb(0x3d7a30), 70, 190);
}
TRgb Snow(int x, int y) {
  return Speckle(x, y, 6, Rgb(0xeef4fa), Rgb(0xd2dcea), Rgb(0xffffff));
}
TRgb CaveFloor(int x, int y) {
  return Speckle(x, y, 7, Rgb(0x6c6258), Rgb(0x564e46), Rgb(0x807468));
}
TRgb CliffTop(int x, int y) {
  int lx = x & 15, ly = y & 15;
  // The cracks are tested before the speckle and so lie on top of it. As 11 does not divide 16,
  // the slanting lines shift at a tile border, though each tile still looks the same.
  if ((lx * 3 + ly * 7) % 11 == 0) return Rgb(0x5a4c40);
  return Speckle(x, y, 8, Rgb(0x8a7a66), Rgb(0x76685a), Rgb(0x9c8c78));
}
TRgb Soil(int x, int y) {
  int ly = y & 15;
  // Furrows repeat every four rows: a dark line, a light ridge, then two rows of speckled earth.
  // They are horizontal, so they join between tiles side by side.
  if (ly % 4 == 0) return Rgb(0x5c3c22);
  if (ly % 4 == 1) return Rgb(0x8a5e36);
  return Speckle(x, y, 9, Rgb(0x74502e), Rgb(0x664628), Rgb(0x7e5832));
}
TRgb Swamp(int x, int y) {
  int lx = x & 15, ly = y & 15;
  if ((lx * 7 + ly * 3) % 13 == 0) return Rgb(0x7e9a48);
  return Speckle(x, y, 10, Rgb(0x4a5a34), Rgb(0x3c4a2a), Rgb(0x5a6c40));
}
TRgb BlueTiles(int x, int y) {
  int lx = x & 15, ly = y & 15;
  if (lx % 8 == 0 || ly % 8 == 0) return Rgb(0x506090);
  return ((lx / 8) + (ly / 8)) % 2 ? Rgb(0x90a8d8) : Rgb(0xb8c8ec);
}
TRgb StoneEmbankment(int x, int y) {
  int lx = x & 15, ly = y & 15;
  // Courses are five rows high with joints in rows 4, 9 and 14, which leaves row 15 as a course of
  // its own. The upright joints shift with the course: lx 0 and 8 in the first, 3 and 11 in the
  // second, 6 and 14 in the third.
  if (ly % 5 == 4 || (lx + (ly / 5) * 5) % 8 == 0) return Rgb(0x55555c);
  return Rgb(0x8a8a92);
}
TRgb Void(int, int) {
  return Rgb(0x101014);
}

// Shallow and deep water; `frame` moves the ripples.
TRgb Water(int x, int y, int frame) {
  int lx = x & 15, ly = y & 15;
  // Each frame moves a crest 5 pixels to the left, modulo 16. In row 1 it covers lx 0 to 3 in
  // frame 0, 11 to 14 in frame 1 and 6 to 9 in frame 2; going back to frame 0 is then a step of 6,
  // so the loop shows hardly any jump. The row below carries a shorter, darker trace of the same
  // crest.
  if (ly % 4 == 1 && ((lx + 5 * frame + (ly / 4) * 6) % 16) < 4) return Rgb(0x9cd0f4);
  if (ly % 4 == 2 && ((lx + 5 * frame + (ly / 4) * 6 + 1) % 16) < 2) return Rgb(0x6aa8e6);
  return Rgb(0x3c78d0);
}
TRgb DeepWater(int x, int y, int frame) {
  int lx = x & 15, ly = y & 15;
  // Only rows 3 and 11 carry a crest, half as many as in shallow water. In frame 0 they start at
  // lx 0 and lx 7.
  if (ly % 8 == 3 && ((lx + 5 * frame + (ly / 8) * 9) % 16) < 3) return Rgb(0x5a8ad8);
  return Rgb(0x244c9c);
}
// Between the two: where deep water meets shallow water.
TRgb MidWater(int x, int y, int frame) {
  // The ripples are kept and only the still water is darkened. The test compares with the base
  // colour that Water returns, so that colour must be changed in both functions together or the
  // darkening stops working.
  TRgb c = Water(x, y, frame);
  return c == Rgb(0x3c78d0) ? Rgb(0x3062b8) : c;
}

// --- edged shapes -----------------------------------------------------------------------------

struct TEdges {
  // The order of the fields matters, because the constants below and the calls in DrawWaterEdges
  // fill them by position: left, right, top, bottom, then the four notches.
  bool Left = false, Right = false, Top = false, Bottom = false;
  bool NotchTL = false, NotchTR = false, NotchBL = false, NotchBR = false;
};
constexpr TEdges kAllEdges{true, true, true, true};
constexpr TEdges kNoEdges{};
constexpr TEdges kAllNotches{false, false, false, false, true, true, true, true};

// Paints a w x h box: `inside` within a rectangle kept `margin` pixels off each side that has an
// edge (corners between two edges rounded), a border ring around it, `outside` beyond; a notch is
// a quarter circle of the outside cut into a corner that has no edge.
void DrawEdged(TCanvas& c, int ox, int oy, int w, int h, const TTexture& inside,
               const TTexture& outside, TRgb border, TEdges e) {
  // An edge that is switched off has its boundary put at `far`, so its distance is too large to
  // win the minimum below. With no edges and no notches the whole box therefore comes out as
  // `inside`.
  const double m = 3, r = 5, ring = 1.3, far = 1e9;
  double xl = e.Left ? m : -far, xr = e.Right ? w - m : far;
  double yt = e.Top ? m : -far, yb = e.Bottom ? h - m : far;
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) {
      double fx = px + 0.5, fy = py + 0.5;
      // The signed distance to the nearest edge, taken at the pixel centre: negative is outside, 0
      // up to `ring` is border. With a left edge, pixel 2 gives 2.5 - 3 = -0.5 (outside), pixel 3
      // gives 0.5 (border) and pixel 4 gives 1.5 (inside), so straight borders are one pixel
      // thick.
      double d = std::min(std::min(fx - xl, xr - fx), std::min(fy - yt, yb - fy));
      // In the square between a corner and the centre of its arc, the distance to the arc replaces
      // the straight one. Taking the straight value would leave the corner sharp: pixel (3, 3) of
      // a fully edged box has 0.5 by the edges, but 5 - 6.36 = -1.36 by the arc, and so turns to
      // outside.
      auto corner = [&](bool on, double cx, double cy, bool left, bool top) {
        if (!on) return;
        if ((left ? fx < cx : fx > cx) && (top ? fy < cy : fy > cy))
          d = r - std::hypot(fx - cx, fy - cy);
      };
      corner(e.Left && e.Top, xl + r, yt + r, true, true);
      corner(e.Right && e.Top, xr - r, yt + r, false, true);
      corner(e.Left && e.Bottom, xl + r, yb - r, true, false);
      corner(e.Right && e.Bottom, xr - r, yb - r, false, false);
      // A notch can only take away from the shape, hence the minimum. At the top left, pixel (0,
      // 0) gives 0.71 - 3 and is outside, (2, 2) gives 3.54 - 3 = 0.54 and is border, (3, 3) gives
      // 1.95 and stays inside.
      if (e.NotchTL) d = std::min(d, std::hypot(fx, fy) - m);
      if (e.NotchTR) d = std::min(d, std::hypot(w - fx, fy) - m);
      if (e.NotchBL) d = std::min(d, std::hypot(fx, h - fy) - m);
      if (e.NotchBR) d = std::min(d, std::hypot(w - fx, h - fy) - m);
      int x = ox + px, y = oy + py;
      // Textures are sampled at canvas coordinates, not box coordinates, so pieces drawn by
      // separate calls keep the same pattern phase and fit together when their quarters are mixed.
      c.Put(x, y, d < 0 ? outside(x, y) : d < ring ? border : inside(x, y));
    }
}

// An autotile block at (bx, by): the whole-tile icon, the partner probe tile, the inner corners,
// and the 3x3 patch from which the edge and corner quarters are cut.
void DrawAutoTileBlock(TCanvas& c, int bx, int by, const TTexture& inside, const TTexture& outside,
                       TRgb border) {
  // At 16 pixels the arc centres of all four corners meet at (8, 8), so this icon is a disc of
  // radius 5 rather than a rounded square.
  DrawEdged(c, bx, by, 16, 16, inside, outside, border, kAllEdges);
  DrawEdged(c, bx + 16, by, 16, 16, inside, outside, border, kNoEdges);
  DrawEdged(c, bx + 32, by, 16, 16, inside, outside, border, kAllNotches);
  // Margin plus radius is 3 + 5 = 8 pixels, so every rounded corner fits within one 8-pixel
  // quarter. Raising either constant in DrawEdged would spill the curve into the neighbouring
  // quarter and break the joins.
  DrawEdged(c, bx, by + 16, 48, 48, inside, outside, border, kAllEdges);
}

// The water columns of one kind: rows of shapes as the water patterns cut them, three frames.
void DrawWaterEdges(TCanvas& c, int col, const TTexture& shore, TRgb border) {
  for (int f = 0; f < 3; ++f) {
    // Frames lie side by side, so one kind takes three tile columns: `col` 0 fills x 0 to 47 and
    // `col` 3 fills x 48 to 95.
    int ox = col * 16 + f * 16;
    TTexture water = [f](int x, int y) { return Water(x, y, f); };
    DrawEdged(c, ox, 0, 16, 16, water, shore, border, kAllEdges);
    // Banks on the left and right make an upright channel; the next call, with top and bottom,
    // makes a level one.
    DrawEdged(c, ox, 16, 16, 16, water, shore, border, TEdges{true, true, false, false});
    DrawEdged(c, ox, 32, 16, 16, water, shore, border, TEdges{false, false, true, true});
    DrawEdged(c, ox, 48, 16, 16, water, shore, border, kAllNotches);
  }
}

void DrawWater(TCanvas& c) {
  DrawWaterEdges(c, 0, Grass, Rgb(0xd8c890));
  DrawWaterEdges(c, 3, StoneEmbankment, Rgb(0x3a3a40));
  for (int f = 0; f < 3; ++f) {
    int ox = f * 16;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // The row inside the tile is passed instead of the canvas row. Both give the same picture,
        // since these tiles start at multiples of 16 and the textures look only at the low four
        // bits.
        c.Put(ox + x, 64 + y, Water(ox + x, y, f));
        c.Put(ox + x, 80 + y, DeepWater(ox + x, y, f));
        c.Put(ox + x, 96 + y, MidWater(ox + x, y, f));
        c.Put(ox + x, 112 + y, DeepWater(ox + x, y, f));
      }
  }
}

// --- animated tiles ---------------------------------------------------------------------------

void DrawAnimatedTiles(TCanvas& c) {
  // One swing of the stems: upright, right, upright, left.
  const int sway[4] = {0, 1, 0, -1};
  for (int f = 0; f < 4; ++f) {
    // The four frames are stacked downward from y 64, in the columns at x 48, 64 and 80. This is
    // the space to the right of the open water and below the shore shapes that DrawWater paints.
    int y0 = 64 + f * 16;
    // Flowers in the wind.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) c.Put(48 + x, y0 + y, Grass(x, y));
    const int fx[3] = {3, 9, 12}, fy[3] = {5, 3, 10};
    const TRgb petals[3] = {Rgb(0xf05858), Rgb(0xf8e048), Rgb(0xf0f0ff)};
    for (int i = 0; i < 3; ++i) {
      // Adding the flower's index sets each one a step ahead of the last, so they don't swing
      // together: frame 0 gives 0, 1, 0 and frame 1 gives 1, 0, -1. Only the head and the stem's
      // upper end use the shift; the foot stays put.
      int s = sway[(f + i) % 4];
      c.Line(48 + fx[i], y0 + fy[i] + 4, 48 + fx[i] + s, y0 + fy[i] + 1, Rgb(0x2c6a22));
      c.Disc(48 + fx[i] + s, y0 + fy[i], 1, petals[i]);
      c.Put(48 + fx[i] + s, y0 + fy[i], Rgb(0xfff0a0));
    }
    // A spring: rings spreading over a pool.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // The centre lies between pixels 7 and 8, which makes the pool symmetric in a 16-pixel
        // tile.
        double d = std::hypot(x - 7.5, y - 7.5);
        TRgb col = d > 7.5 ? Grass(x, y) : d > 6.5 ? Rgb(0x8a8a92) : Water(x, y, 0);
        // The ring's radius is 1.5, 3, 4.5 and 6 over the four frames. In the last one its band
        // reaches 6.6, and the limit of 6.5 keeps it off the stone rim. The water beneath stays at
        // frame 0, so nothing but the ring moves.
        if (d <= 6.5 && std::fabs(d - (1.5 + 1.5 * f)) < 0.6) col = Rgb(0xd8f0ff);
        c.Put(64 + x, y0 + y, col);
      }
    // A fire pit: a ring of stones and flames of changing height.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) c.Put(80 + x, y0 + y, Dirt(x, y));
    c.Ellipse(80 + 1, y0 + 8, 14, 7, Rgb(0x707078));
    c.Ellipse(80 + 3, y0 + 9, 10, 5, Rgb(0x302820));
    const int heights[4] = {9, 11, 8, 10};
    int hgt = heights[f];
    for (int k = 0; k < 3; ++k) {
      // The middle flame has the full height and the outer two are 3 or 4 pixels lower, by the
      // parity of the frame: 6, 9, 6 in frame 0 and 7, 11, 7 in frame 1. Subtracting `hk` from the
      // top keeps all the feet on row 12. The yellow core is `hk` - 3 high, so `hk` must stay
      // above 3; the smallest here is 5.
      int cx = 80 + 5 + k * 3, hk = hgt - (k == 1 ? 0 : 3 + ((f + k) % 2));
      c.Ellipse(cx - 2, y0 + 12 - hk, 5, hk, Rgb(0xf06018));
      c.Ellipse(cx - 1, y0 + 12 - hk + 3, 3, hk - 3, Rgb(0xf8c030));
    }
  }
}

// --- plain lower tiles ------------------------------------------------------------------------

void Tile(TCanvas& c, int n, const TTexture& tex) {
  // Textures get canvas coordinates and many of them use the low four bits as the position in the
  // tile. Windows, doors and beams therefore land correctly only if the place is a multiple of 16
  // both ways.
  const TPoint place = TLcfChipSetGraphic::LowerTilePlace(n);
  const int ox = place.X, oy = place.Y;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) c.Put(ox + x, oy + y, tex(ox + x, oy + y));
}

TRgb Roof(int x, int y) {
  int lx = x & 15, ly = y & 15;
  // Every second row of shingles is shifted by half a shingle: joints at lx 0 and 8, then at 4 and
  // 12.
  int row = ly / 4, off = row % 2 ? 4 : 0;
  if (ly % 4 == 3) return Rgb(0x7c2820);
  if ((lx + off) % 8 == 0) return Rgb(0x8c3028);
  return row % 2 ? Rgb(0xb84434) : Rgb(0xc8503c);
}

TRgb Plaster(int x, int y) {
  // The cuts lie further out than the defaults, so plaster shows fewer specks than the ground
  // does.
  return Speckle(x, y, 11, Rgb(0xe6dcbe), Rgb(0xd6caa8), Rgb(0xf2ead2), 30, 235);
}

TRgb Wallpaper(int x, int) {
  int lx = x & 15;
  return lx % 4 < 2 ? Rgb(0xc8a882) : Rgb(0xb89872);
}

void DrawLowerTiles(TCanvas& c) {
  Tile(c, kLowGrass, Grass);
  Tile(c, kLowGrassTufts, [](int x, int y) {
    int lx = x & 15, ly = y & 15;
    // Each tuft is three pixels, two at the foot and one above between them.
    bool tuft = (ly == 5 && (lx == 3 || lx == 5)) || (ly == 4 && lx == 4) ||
                (ly == 12 && (lx == 10 || lx == 12)) || (ly == 11 && lx == 11);
    return tuft ? Rgb(0x2c6a22) : Grass(x, y);
  });
  Tile(c, kLowGrassDots, [](int x, int y) {
    int lx = x & 15, ly = y & 15;
    if ((lx == 4 && ly == 4) || (lx == 11 && ly == 9)) return Rgb(0xf8f0f0);
    if ((lx == 7 && ly == 13) || (lx == 13 && ly == 2)) return Rgb(0xf8d840);
    return Grass(x, y);
  });
  Tile(c, kLowDirt, Dirt);
  Tile(c, kLowSand, Sand);
  Tile(c, kLowStone, Cobble);
  Tile(c, kLowWoodFloor, WoodFloor);
  Tile(c, kLowTileFloor, [](int x, int y) {
    int lx = x & 15, ly = y & 15;
    if (lx % 8 == 7 || ly % 8 == 7) return Rgb(0xa89878);
    return ((lx / 8) + (ly / 8)) % 2 ? Rgb(0xe8dcc0) : Rgb(0xd8ccb0);
  });
  Tile(c, kLowVoid, Void);

  // Roof: ridge along the top row, eaves along the bottom row, darker gable edges.
  const int roofs[6] = {kLowRoofTopLeft, kLowRoofTop, kLowRoofTopRight,
                        kLowRoofLeft,    kLowRoof,    kLowRoofRight};
  for (int i = 0; i < 6; ++i) {
    // The tile's place in the roof comes from its index in `roofs`: the first three are the top
    // row, and the remainder by 3 is the column. Reordering that list would put ridges and gables
    // on the wrong tiles.
    bool top = i < 3, left = i % 3 == 0, right = i % 3 == 2;
    Tile(c, roofs[i], [=](int x, int y) {
      int lx = x & 15, ly = y & 15;
      // Ridge and eaves are tested before the gable edges, so they run through to the outer side
      // of the corner tiles.
      if (top && ly < 3) return ly == 1 ? Rgb(0xe06a50) : Rgb(0x6a2018);
      if (!top && ly >= 13) return ly == 13 ? Rgb(0x5a1a14) : Rgb(0x3c2a20);
      if ((left && lx < 2) || (right && lx > 13)) return Rgb(0x6a2018);
      return Roof(x, y);
    });
  }
  // Walls: plaster between timber beams on a stone footing.
  auto wall = [](bool left, bool right, bool footing = true) {
    // The flags must be captured by value, because the returned texture outlives the call that
    // made it.
    return [=](int x, int y) {
      int lx = x & 15, ly = y & 15;
      // The footing comes before the beams, so the corner posts end on the stone at row 13 instead
      // of running through it.
      if (footing && ly >= 13) return ly == 13 ? Rgb(0x5a5a60) : Rgb(0x8a8a90);
      if (ly < 2 || (left && lx < 2) || (right && lx > 13)) return Rgb(0x6e4a2c);
      return Plaster(x, y);
    };
  };
  Tile(c, kLowWallLeft, wall(true, false));
  Tile(c, kLowWall, wall(false, false));
  Tile(c, kLowWallRight, wall(false, true));
  // Without the footing the plaster and posts go down to the last row, so this tile can stand
  // directly above another wall tile.
  Tile(c, kLowWallHighLeft, wall(true, false, false));
  Tile(c, kLowWallHigh, wall(false, false, false));
  Tile(c, kLowWallHighRight, wall(false, true, false));
  Tile(c, kLowWallWindow, [wall](int x, int y) {
    int lx = x & 15, ly = y & 15;
    if (lx >= 3 && lx <= 12 && ly >= 3 && ly <= 11) {
      // The frame, the two-pixel upright at lx 7 and 8 and the crossbar at ly 7 split the glass
      // into four panes.
      if (lx == 3 || lx == 12 || ly == 3 || ly == 11 || lx == 7 || lx == 8 || ly == 7)
        return Rgb(0x6e4a2c);
      return (lx + ly) % 5 == 0 ? Rgb(0xd8f0ff) : Rgb(0x78b0e0);
    }
    return wall(false, false, false)(x, y);
  });
  Tile(c, kLowDoor, [wall](int x, int y) {
    int lx = x & 15, ly = y & 15;
    // There is no lower limit on ly, so the door reaches the ground and interrupts the stone
    // footing, which shows only beside it.
    if (lx >= 3 && lx <= 12 && ly >= 2) {
      if (lx == 3 || lx == 12 || ly == 2) return Rgb(0x4a3018);
      // The knob has to be tested before the planks, which would otherwise paint over it.
      if (lx == 10 && ly == 9) return Rgb(0xf0d040);
      return lx % 3 == 0 ? Rgb(0x7a5030) : Rgb(0x946238);
    }
    return wall(false, false)(x, y);
  });
  // Inside walls: a dark top seen from above, wallpaper with a skirting board.
  Tile(c, kLowInnerWallTop, [](int x, int y) {
    int ly = y & 15;
    if (ly >= 14) return Rgb(0xa07850);
    return Speckle(x, y, 12, Rgb(0x4a3828), Rgb(0x3e2e20), Rgb(0x56422e));
  });
  Tile(c, kLowInnerWall, [](int x, int y) {
    int ly = y & 15;
    // The skirting board is tested first and takes rows 13 to 15; the wallpaper gets what is left.
    // The window tile below repeats the same rows, so the board runs on between the two.
    if (ly >= 13) return ly == 13 ? Rgb(0x4a3018) : Rgb(0x6e4a2c);
    return Wallpaper(x, y);
  });
  Tile(c, kLowInnerWallWindow, [](int x, int y) {
    int lx = x & 15, ly = y & 15;
    if (ly >= 13) return ly == 13 ? Rgb(0x4a3018) : Rgb(0x6e4a2c);
    if (lx >= 3 && lx <= 12 && ly >= 2 && ly <= 10) {
      if (lx == 3 || lx == 12 || ly == 2 || ly == 10 || lx == 7 || lx == 8) return Rgb(0x6e4a2c);
      return ly < 6 ? Rgb(0xa8d8f8) : Rgb(0x78b0e0);
    }
    return Wallpaper(x, y);
  });
  Tile(c, kLowDoorMat, [](int x, int y) {
    int lx = x & 15, ly = y & 15;
    if (lx >= 2 && lx <= 13 && ly >= 3 && ly <= 12)
      return (lx == 2 || lx == 13 || ly == 3 || ly == 12) ? Rgb(0xd8b048) : Rgb(0x3c6a9c);
    return WoodFloor(x, y);
  });
  Tile(c, kLowStoneWall, [](int x, int y) {
    int lx = x & 15, ly = y & 15;
    // The same half-stone shift as on the roof, but with joints at lx 7 and 15, then at 3 and 11.
    int row = ly / 4, off = row % 2 ? 4 : 0;
    if (ly % 4 == 3 || (lx + off) % 8 == 7) return Rgb(0x404048);
    return Speckle(x, y, 13, Rgb(0x7c7c86), Rgb(0x6c6c76), Rgb(0x8c8c96));
  });
}

// --- upper tiles ------------------------------------------------------------------------------

const TRgb kInk = Rgb(0x20201c);

// Paints an object of one or more tiles in height on a scratch canvas, outlines it, and cuts it
// into the upper tiles u, u + 1, ... from the top down.
void Sprite(TCanvas& c, int u, const std::function<void(TCanvas&)>& paint, int tilesHigh = 1) {
  // The painters work in the object's own coordinates, with y from 0 to 31 for an object two tiles
  // high, and need not know where its tiles lie in the chip set.
  TCanvas s(16, 16 * tilesHigh);
  paint(s);
  // The outline is drawn while the object is still whole. Outlining the cut tiles one by one would
  // treat the cut as an edge of the object.
  s.Outline(0, 0, 16, 16 * tilesHigh, kInk);
  for (int t = 0; t < tilesHigh; ++t) {
    // The place is looked up for each tile, so the parts need not be neighbours in the chip set.
    // Their numbers must follow one another, though, with the top part first.
    const TPoint place = TLcfChipSetGraphic::UpperTilePlace(u + t);
    c.Paste(s, 0, 16 * t, 16, 16, place.X, place.Y);
  }
}

void DrawUpperTiles(TCanvas& c) {
  // A round tree two tiles high: the canopy covers the top tile and the top of the trunk tile.
  Sprite(
      c, kUpTreeTop,
      [](TCanvas& s) {
        // Painted from back to front: the canopy reaches down to row 24 and hides the upper end of
        // the trunk, which starts at row 20.
        s.Fill(6, 20, 4, 11, Rgb(0x6a4424));
        s.Fill(6, 20, 1, 11, Rgb(0x4e3018));
        s.Ellipse(0, 1, 16, 24, Rgb(0x2e6e26));
        s.Ellipse(1, 2, 13, 19, Rgb(0x3e8a32));
        s.Ellipse(3, 4, 8, 10, Rgb(0x5aa844));
        s.Disc(5, 7, 1, Rgb(0x7cc45c));
      },
      2);
  Sprite(c, kUpBush, [](TCanvas& s) {
    s.Ellipse(1, 5, 14, 11, Rgb(0x2e6e26));
    s.Ellipse(2, 6, 11, 8, Rgb(0x3e8a32));
    s.Disc(5, 8, 1, Rgb(0x6ab850));
  });
  Sprite(c, kUpRock, [](TCanvas& s) {
    s.Ellipse(1, 6, 14, 10, Rgb(0x6a6a72));
    s.Ellipse(2, 6, 10, 7, Rgb(0x8c8c96));
    s.Disc(5, 8, 1, Rgb(0xb0b0ba));
  });
  Sprite(c, kUpFlowers, [](TCanvas& s) {
    const int px[4] = {3, 8, 12, 6}, py[4] = {6, 4, 9, 11};
    const TRgb col[4] = {Rgb(0xe84848), Rgb(0xf0d040), Rgb(0xe070d0), Rgb(0xf8f8f8)};
    for (int i = 0; i < 4; ++i) {
      s.Line(px[i], py[i] + 1, px[i], py[i] + 4, Rgb(0x2c6a22));
      s.Disc(px[i], py[i], 1, col[i]);
    }
  });
  Sprite(c, kUpFence, [](TCanvas& s) {
    // The rails span the full 16 pixels, so fences placed side by side join up; the posts come
    // later and stand in front of them.
    s.Fill(0, 6, 16, 2, Rgb(0xb08050));
    s.Fill(0, 11, 16, 2, Rgb(0xb08050));
    s.Fill(2, 3, 3, 13, Rgb(0xc89460));
    s.Fill(11, 3, 3, 13, Rgb(0xc89460));
  });
  Sprite(c, kUpSign, [](TCanvas& s) {
    s.Fill(7, 9, 2, 7, Rgb(0x6a4424));
    s.Fill(1, 2, 14, 8, Rgb(0xc8965a));
    s.Fill(3, 4, 10, 1, Rgb(0x5a3a1a));
    s.Fill(3, 6, 8, 1, Rgb(0x5a3a1a));
  });
  auto chest = [](bool open) {
    // `open` is captured by value, as the painter is used after `chest` has returned.
    return [open](TCanvas& s) {
      s.Fill(1, 6, 14, 9, Rgb(0x8a5428));
      s.Fill(1, 10, 14, 1, Rgb(0xd8b040));
      if (open) {
        s.Fill(2, 2, 12, 5, Rgb(0x6e4220));
        s.Fill(3, 6, 10, 3, Rgb(0x281810));
      } else {
        s.Fill(1, 3, 14, 4, Rgb(0xa06434));
        s.Fill(7, 8, 2, 3, Rgb(0xf0d050));
      }
      // The metal bands come last so that they lie over both the box and the closed lid.
      s.Fill(1, 3, 1, 12, Rgb(0xd8b040));
      s.Fill(14, 3, 1, 12, Rgb(0xd8b040));
    };
  };
  Sprite(c, kUpChestClosed, chest(false));
  Sprite(c, kUpChestOpen, chest(true));
  Sprite(c, kUpBarrel, [](TCanvas& s) {
    s.Ellipse(2, 2, 12, 14, Rgb(0x94602e));
    s.Fill(2, 5, 12, 1, Rgb(0x505058));
    s.Fill(2, 12, 12, 1, Rgb(0x505058));
    s.Ellipse(4, 2, 8, 3, Rgb(0xb47c44));
  });
  Sprite(c, kUpCrate, [](TCanvas& s) {
    s.Fill(1, 3, 14, 13, Rgb(0xb88a50));
    s.Frame(1, 3, 14, 13, Rgb(0x7a5630));
    s.Line(2, 4, 13, 14, Rgb(0x8a6238));
    s.Line(13, 4, 2, 14, Rgb(0x8a6238));
  });
  Sprite(c, kUpPot, [](TCanvas& s) {
    s.Ellipse(2, 5, 12, 11, Rgb(0xb05c34));
    s.Fill(5, 3, 6, 3, Rgb(0xb05c34));
    s.Fill(5, 3, 6, 1, Rgb(0x5a2a14));
    s.Disc(5, 9, 1, Rgb(0xd88458));
  });
  Sprite(c, kUpWell, [](TCanvas& s) {
    s.Ellipse(0, 3, 16, 13, Rgb(0x8a8a92));
    s.Ellipse(3, 5, 10, 7, Rgb(0x244c9c));
    s.Fill(0, 11, 16, 1, Rgb(0x606068));
  });
  Sprite(c, kUpTable, [](TCanvas& s) {
    // Top and front use the full width, so several tables in a row read as one long table. The
    // counter below does the same.
    s.Fill(0, 3, 16, 8, Rgb(0xb07a48));
    s.Fill(0, 10, 16, 2, Rgb(0x7a5030));
    s.Fill(1, 12, 2, 4, Rgb(0x6a4424));
    s.Fill(13, 12, 2, 4, Rgb(0x6a4424));
  });
  Sprite(c, kUpCounter, [](TCanvas& s) {
    s.Fill(0, 2, 16, 6, Rgb(0xc89460));
    s.Fill(0, 8, 16, 8, Rgb(0x7a5030));
    s.Fill(0, 8, 16, 1, Rgb(0x5a3a1a));
    s.Fill(4, 10, 8, 4, Rgb(0x8a5e36));
  });
  Sprite(
      c, kUpBedTop,
      [](TCanvas& s) {
        s.Fill(1, 1, 14, 31, Rgb(0x7a5030));
        s.Fill(2, 3, 12, 28, Rgb(0xf0f0f0));
        s.Ellipse(3, 4, 10, 6, Rgb(0xffffff));
        // The blanket covers rows 12 to 29 and so crosses the cut at row 16; both bed tiles must
        // be placed together.
        s.Fill(2, 12, 12, 18, Rgb(0x4070c0));
        s.Fill(2, 12, 12, 2, Rgb(0x88a8e0));
      },
      2);
  Sprite(
      c, kUpShelfTop,
      [](TCanvas& s) {
        s.Fill(0, 0, 16, 32, Rgb(0x6a4424));
        const TRgb books[5] = {Rgb(0xc03030), Rgb(0x3050b0), Rgb(0x30a050), Rgb(0xd0a030),
                               Rgb(0x8040a0)};
        // Shelves start at rows 3, 12 and 21, and each holds six books two pixels wide. The
        // colours begin two places further on each shelf: 0, 2, then 4, so no column repeats a
        // colour.
        for (int shelf = 0; shelf < 3; ++shelf)
          for (int b = 0; b < 6; ++b)
            s.Fill(2 + b * 2, 3 + shelf * 9, 2, 6, books[(b + shelf * 2) % 5]);
      },
      2);
  Sprite(c, kUpStool, [](TCanvas& s) {
    s.Ellipse(3, 6, 10, 5, Rgb(0xb07a48));
    s.Fill(4, 10, 2, 5, Rgb(0x6a4424));
    s.Fill(10, 10, 2, 5, Rgb(0x6a4424));
  });
  Sprite(
      c, kUpLampTop,
      [](TCanvas& s) {
        s.Fill(7, 14, 2, 18, Rgb(0x303038));
        s.Fill(4, 4, 8, 10, Rgb(0x303038));
        s.Fill(5, 5, 6, 8, Rgb(0xf8e070));
        s.Fill(6, 6, 2, 3, Rgb(0xffffe0));
        s.Fill(5, 29, 6, 3, Rgb(0x303038));
      },
      2);
  Sprite(c, kUpShopSign, [](TCanvas& s) {
    s.Fill(1, 2, 14, 12, Rgb(0xd8b070));
    s.Fill(6, 4, 4, 2, Rgb(0x8a8a92));
    s.Ellipse(4, 6, 8, 7, Rgb(0x3878e0));
    s.Disc(6, 8, 1, Rgb(0xb0d8ff));
  });
  Sprite(c, kUpInnSign, [](TCanvas& s) {
    s.Fill(1, 2, 14, 12, Rgb(0xd8b070));
    s.Text(2, 4, "Z", Rgb(0x3050a0));
    s.Fill(9, 8, 5, 1, Rgb(0x3050a0));
    s.Fill(11, 5, 1, 1, Rgb(0x3050a0));
  });
  Sprite(
      c, kUpPineTop,
      [](TCanvas& s) {
        s.Fill(7, 24, 3, 7, Rgb(0x6a4424));
        for (int layer = 0; layer < 3; ++layer) {
          // Layers start at rows 1, 8 and 15 and are nine rows high, so each covers the last two
          // rows of the one above. The light rows at its tip then stand out against the dark lower
          // rim, and the lowest layer ends at row 23, just above the trunk.
          int top = 1 + layer * 7, wid = 8 + layer * 3;
          for (int j = 0; j < 9; ++j) {
            // The half width grows with the row. In the top layer, 8 * (j + 1) / 9 rounds down to
            // 0 at the tip, then 1, and reaches 8 in the last row.
            int half = (wid * (j + 1)) / 9;
            s.Fill(8 - half, top + j, 2 * half, 1, j < 3 ? Rgb(0x2e7a48) : Rgb(0x1e5e36));
          }
        }
      },
      2);
  Sprite(c, kUpMushroom, [](TCanvas& s) {
    s.Fill(6, 10, 4, 5, Rgb(0xf0e8d8));
    s.Ellipse(2, 5, 12, 7, Rgb(0xd03030));
    s.Disc(5, 7, 1, Rgb(0xffffff));
    s.Put(10, 8, Rgb(0xffffff));
  });
  Sprite(c, kUpStump, [](TCanvas& s) {
    s.Fill(3, 8, 10, 7, Rgb(0x7a5030));
    s.Ellipse(3, 5, 10, 6, Rgb(0xc8a068));
    s.Ellipse(6, 7, 4, 2, Rgb(0x9a7448));
  });
  Sprite(c, kUpPlant, [](TCanvas& s) {
    s.Fill(5, 10, 6, 6, Rgb(0xb05c34));
    s.Ellipse(2, 1, 12, 10, Rgb(0x3e8a32));
    s.Disc(6, 4, 1, Rgb(0x6ab850));
  });
  // A tall mirror in a gold frame on two feet, its glass showing a sky.
  Sprite(c, kUpMirror, [](TCanvas& s) {
    s.Fill(3, 14, 2, 2, Rgb(0x8a6a20));
    s.Fill(11, 14, 2, 2, Rgb(0x8a6a20));
    // The gold oval is painted first and the smaller glass over it, which leaves the frame as the
    // rim between them.
    s.Ellipse(2, 0, 12, 15, Rgb(0xe0b030));
    s.Ellipse(4, 2, 8, 11, Rgb(0x9cc8f0));
    s.Line(6, 4, 8, 4, Rgb(0xf8f8ff));
  });
  // The gilt edge of a wall of mirrors along the left and top of its tile.
  Sprite(c, kUpMirrorFrame, [](TCanvas& s) {
    s.Fill(0, 0, 16, 3, Rgb(0xe0b030));
    s.Fill(0, 0, 3, 16, Rgb(0xe0b030));
    s.Fill(1, 1, 14, 1, Rgb(0xf8e078));
    s.Fill(1, 1, 1, 14, Rgb(0xf8e078));
  });
}

}  // namespace

// Builds the whole chip set on one canvas and returns it by value. The painters share nothing but
// this canvas, each writing to its own tiles.
TCanvas DrawChipSet() {
  TCanvas c(480, 256);
  DrawWater(c);
  DrawAnimatedTiles(c);
  const TTexture outsideGrass = Grass, outsideWood = WoodFloor, outsideVoid = Void;
  struct TKindArt {
    TTexture Inside, Outside;
    TRgb Border;
  };
  // The order is part of the data: entry k is drawn into the block of autotile kAutoPath + k. A
  // new or moved entry must match those numbers, and the loop's 12 must match the array's length.
  const TKindArt kinds[12] = {
      {Dirt, outsideGrass, Rgb(0x7a5a38)},     {TallGrass, outsideGrass, Rgb(0x24561e)},
      {Sand, outsideGrass, Rgb(0xb8a468)},     {Cobble, outsideGrass, Rgb(0x55555c)},
      {Carpet, outsideWood, Rgb(0xe0b848)},    {Hedge, outsideGrass, Rgb(0x143810)},
      {Snow, outsideGrass, Rgb(0xa8b4c4)},     {CaveFloor, outsideVoid, Rgb(0x3a3430)},
      {CliffTop, outsideGrass, Rgb(0x4a3e32)}, {Soil, outsideGrass, Rgb(0x4a3018)},
      {Swamp, outsideGrass, Rgb(0x2e3a1c)},    {BlueTiles, outsideWood, Rgb(0x384468)},
  };
  for (int k = 0; k < 12; ++k) {
    const TPoint block = TLcfChipSetGraphic::AutoTileBlockPlace(kAutoPath + k);
    DrawAutoTileBlock(c, block.X, block.Y, kinds[k].Inside, kinds[k].Outside, kinds[k].Border);
  }
  DrawLowerTiles(c);
  DrawUpperTiles(c);
  return c;
}

}  // namespace demo
