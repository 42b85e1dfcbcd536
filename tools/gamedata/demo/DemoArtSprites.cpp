// The demo's characters: walking sheets of the heroes, villagers and monsters, their faces, the
// heroes' battle poses and the enemies' battle pictures.
#include <cmath>

#include "DemoArt.h"

namespace demo {
namespace {

const TRgb kInk = Rgb(0x1c1814);

// The values are also the row numbers of a walking sheet, since DrawCharacter and the two monster
// painters put a direction's frames at dir * 32. Reordering them moves the rows of every sheet
// drawn here.
enum TDirection { kUp = 0, kRight = 1, kDown = 2, kLeft = 3 };

// How a person looks.
struct TLook {
  // The defaults stand for whatever a look function leaves unset; AlexLook, for example, keeps
  // this skin and these shoes.
  TRgb Skin = Rgb(0xf0c8a0);
  TRgb Hair = Rgb(0x6a4020);
  // Also the colour of the robe, which PersonFrame paints in place of the legs.
  TRgb Shirt = Rgb(0x3868c0);
  TRgb Pants = Rgb(0x50504c);
  TRgb Shoes = Rgb(0x4a3020);
  bool LongHair = false;
  bool Beard = false;   // white beard, bald crown
  // Wins over Beard and LongHair: both PersonFrame and DrawFace test it first, and their long
  // strands are either skipped or painted under it.
  bool Helmet = false;  // a steel helmet over the hair
  bool Robe = false;    // a long robe down to the feet
  bool Apron = false;
  bool Hat = false;  // a pointed hat in the hair colour
};

// One 24x32 walking frame on a scratch canvas: feet at the bottom, facing `dir`, step `pattern`
// (0 and 2 the two strides, 1 standing).
TCanvas PersonFrame(const TLook& k, int dir, int pattern) {
  TCanvas s(24, 32);
  bool side = dir == kLeft || dir == kRight;
  // Signed step: -1 and 1 mirror each other, 0 stands still. Limb offsets below are multiples of
  // it or tests of its sign.
  int stride = pattern == 0 ? -1 : pattern == 2 ? 1 : 0;
  // Both strides lift the body by one pixel while the shoes keep their own rows, which gives the
  // walk its bounce.
  int bob = pattern == 1 ? 0 : -1;
  // Legs and shoes.
  if (!k.Robe) {
    if (side) {
      // The two legs move in opposite directions. With stride -1 the first starts at column 8 and
      // the darker second at 14; standing they start at 10 and 12 and overlap by one column.
      s.Fill(10 + stride * 2, 25 + bob, 3, 5, k.Pants);
      s.Fill(12 - stride * 2, 25 + bob, 3, 5, Shade(k.Pants, 0.8));
      s.Fill(9 + stride * 2, 29, 4, 2, k.Shoes);
      s.Fill(11 - stride * 2, 29, 4, 2, Shade(k.Shoes, 0.8));
    } else {
      // Seen from the front or back, a step shortens one leg by a pixel and raises its shoe to row
      // 28, while the other shoe stays on row 29.
      s.Fill(8, 25 + bob, 3, 5 + (stride < 0 ? -1 : 0), k.Pants);
      s.Fill(13, 25 + bob, 3, 5 + (stride > 0 ? -1 : 0), k.Pants);
      s.Fill(8, stride < 0 ? 28 : 29, 3, 2, k.Shoes);
      s.Fill(13, stride > 0 ? 28 : 29, 3, 2, k.Shoes);
    }
  } else {
    s.Fill(7, 24 + bob, 10, 6, k.Shirt);
    s.Fill(8 + stride, 30, 3, 1, k.Shoes);
    s.Fill(13 - stride, 30, 3, 1, k.Shoes);
  }
  // Body and arms.
  int top = 16 + bob;
  if (side) {
    s.Fill(8, top, 8, 10, k.Shirt);
    s.Fill(8, top, 8, 1, Shade(k.Shirt, 1.2));
    if (k.Apron) s.Fill(dir == kLeft ? 8 : 13, top + 3, 3, 7, Rgb(0xf0f0e8));
    int arm = 11 + stride * 2;
    s.Fill(arm, top + 1, 3, 7, Shade(k.Shirt, 0.8));
    s.Fill(arm, top + 8, 3, 2, k.Skin);
  } else {
    s.Fill(7, top, 10, 10, k.Shirt);
    s.Fill(7, top, 10, 1, Shade(k.Shirt, 1.2));
    if (k.Apron && dir == kDown) s.Fill(9, top + 3, 6, 7, Rgb(0xf0f0e8));
    // The arm that hangs a pixel lower is on the side opposite the raised foot: stride 1 lowers
    // this one and lifts the shoe at column 13.
    s.Fill(5, top + 1 + (stride > 0 ? 1 : 0), 2, 7, Shade(k.Shirt, 0.8));
    s.Fill(17, top + 1 + (stride < 0 ? 1 : 0), 2, 7, Shade(k.Shirt, 0.8));
    s.Fill(5, top + 8 + (stride > 0 ? 1 : 0), 2, 2, k.Skin);
    s.Fill(17, top + 8 + (stride < 0 ? 1 : 0), 2, 2, k.Skin);
  }
  // Head.
  int hy = 4 + bob;
  s.Ellipse(6, hy, 12, 13, k.Skin);
  // A beard turns the hair white, but k.Hair itself stays as it is because the hat is still
  // painted with it.
  TRgb hair = k.Beard ? Rgb(0xe8e8e8) : k.Hair;
  if (k.Helmet) {
    s.Ellipse(5, hy - 1, 14, 9, Rgb(0xa8a8b4));
    s.Fill(5, hy + 4, 14, 2, Rgb(0x80808c));
    // From behind, steel fills the same ellipse as the skin, so no bare head shows under the
    // helmet.
    if (dir == kUp) s.Ellipse(6, hy, 12, 13, Rgb(0xa8a8b4));
  } else if (k.Beard) {
    s.Fill(6, hy + 5, 2, 4, hair);
    s.Fill(16, hy + 5, 2, 4, hair);
    // Starts three rows below the top of the head, which leaves the crown bald from behind too.
    if (dir == kUp) s.Ellipse(6, hy + 3, 12, 10, hair);
  } else {
    s.Ellipse(5, hy - 1, 14, 8, hair);
    if (dir == kUp) s.Ellipse(5, hy - 1, 14, 14, hair);
    // In profile the extra hair goes to the back of the head: columns 13 to 18 facing left, 5 to
    // 10 facing right.
    if (side) s.Fill(dir == kLeft ? 13 : 5, hy + 2, 6, 6, hair);
    if (k.LongHair && dir != kUp) {
      s.Fill(5, hy + 3, 2, 11, hair);
      s.Fill(17, hy + 3, 2, 11, hair);
    }
    if (k.LongHair && dir == kUp) s.Fill(6, hy + 8, 12, 7, hair);
  }
  if (k.Hat) {
    // Each row is two pixels wider than the one above, from 1 to 15, and the last row ends just
    // above the brim at hy.
    for (int j = 0; j < 8; ++j) s.Fill(12 - j, hy - 8 + j, 2 * j + 1, 1, k.Hair);
    s.Fill(3, hy, 18, 2, k.Hair);
  }
  // Face.
  if (dir == kDown) {
    s.Fill(9, hy + 6, 2, 2, kInk);
    s.Fill(14, hy + 6, 2, 2, kInk);
    if (k.Beard)
      s.Ellipse(8, hy + 8, 8, 7, hair);
    else
      s.Fill(11, hy + 10, 3, 1, Shade(k.Skin, 0.75));
  } else if (side) {
    int ex = dir == kLeft ? 8 : 15;
    s.Fill(ex, hy + 6, 2, 2, kInk);
    s.Put(dir == kLeft ? 6 : 17, hy + 8, Shade(k.Skin, 0.8));
    if (k.Beard) s.Ellipse(dir == kLeft ? 6 : 11, hy + 8, 7, 6, hair);
  }
  // Comes after all the parts: anything painted below this line would be left without its dark
  // edge.
  s.Outline(0, 0, 24, 32, kInk);
  return s;
}

// A person's twelve frames into character slot `index` of a 288x256 sheet.
void DrawCharacter(TCanvas& sheet, int index, const TLook& look) {
  // Four characters a row, each 3 * 24 = 72 wide and 4 * 32 = 128 high. Index 6 lands at (144,
  // 128); the sheet has room for 0 to 7.
  int ox = (index % 4) * 72, oy = (index / 4) * 128;
  for (int dir = 0; dir < 4; ++dir)
    for (int p = 0; p < 3; ++p) {
      TCanvas f = PersonFrame(look, dir, p);
      sheet.Paste(f, 0, 0, 24, 32, ox + p * 24, oy + dir * 32);
    }
}

// The walking sheet, the face and the battle poses all take their colours from here, so one change
// keeps the three alike.
TLook AlexLook() {
  TLook k;
  k.Hair = Rgb(0x7a4a22);
  k.Shirt = Rgb(0x3c6cc8);
  k.Pants = Rgb(0x5a4a3a);
  return k;
}
// Pants is left at its default because a robe replaces the legs and the colour would not show.
TLook BrynLook() {
  TLook k;
  k.Hair = Rgb(0xe8c860);
  k.Shirt = Rgb(0x8048b0);
  k.LongHair = true;
  k.Robe = true;
  return k;
}
TLook ElderLook() {
  TLook k;
  k.Skin = Rgb(0xe8bc94);
  k.Shirt = Rgb(0x6a7a50);
  k.Beard = true;
  k.Robe = true;
  return k;
}
TLook GirlLook() {
  TLook k;
  k.Hair = Rgb(0xc04a2a);
  k.Shirt = Rgb(0xe07890);
  k.LongHair = true;
  k.Robe = true;
  return k;
}
// Hair is not set, since the helmet takes the place of the hair on both the map and the face.
TLook GuardLook() {
  TLook k;
  k.Shirt = Rgb(0x8c2a2a);
  k.Pants = Rgb(0x404048);
  k.Helmet = true;
  return k;
}
TLook ShopkeeperLook() {
  TLook k;
  k.Hair = Rgb(0x302418);
  k.Shirt = Rgb(0x3a8a58);
  k.Apron = true;
  return k;
}
TLook InnkeeperLook() {
  TLook k;
  k.Hair = Rgb(0x8a8a8a);
  k.Shirt = Rgb(0xc08030);
  k.Apron = true;
  k.LongHair = true;
  return k;
}
TLook BoyLook() {
  TLook k;
  k.Hair = Rgb(0x202020);
  k.Shirt = Rgb(0xd8c040);
  k.Pants = Rgb(0x3a5a9a);
  return k;
}
// Hair colours just the hat here; the beard forces the hair itself to white.
TLook ScholarLook() {
  TLook k;
  k.Hair = Rgb(0x283c78);
  k.Shirt = Rgb(0x34489a);
  k.Beard = true;
  k.Robe = true;
  k.Hat = true;
  return k;
}
TLook FarmerLook() {
  TLook k;
  k.Hair = Rgb(0xc8a048);
  k.Shirt = Rgb(0x7a9a40);
  k.Pants = Rgb(0x5a4a30);
  k.Apron = true;
  return k;
}

// A slime on the map: a jelly blob that squashes as it hops.
void DrawSlimeFrames(TCanvas& sheet, int index) {
  int ox = (index % 4) * 72, oy = (index / 4) * 128;
  for (int dir = 0; dir < 4; ++dir)
    for (int p = 0; p < 3; ++p) {
      TCanvas s(24, 32);
      // The standing pattern is wide and low (20 x 13), the other two narrower and taller (17 x
      // 15).
      int h = p == 1 ? 13 : 15, w = p == 1 ? 20 : 17;
      // Measured up from row 31, so the lowest row is 30 in each pattern and the blob changes
      // shape without leaving the ground. The squashed one starts at (2, 18), the others at (4,
      // 16).
      int x = 12 - w / 2, y = 31 - h;
      s.Ellipse(x, y, w, h, Rgb(0x48b848));
      s.Ellipse(x + 2, y + 2, w - 8, h / 2, Rgb(0x88e078));
      s.Put(x + 4, y + 3, Rgb(0xf0fff0));
      if (dir != kUp) {
        // A side view has one eye, shifted towards the way it faces; the front view adds a second
        // five pixels to the right.
        int ex = dir == kLeft ? 7 : dir == kRight ? 13 : 9;
        s.Fill(ex, y + h / 2, 2, 3, kInk);
        if (dir == kDown) s.Fill(ex + 5, y + h / 2, 2, 3, kInk);
      }
      s.Outline(0, 0, 24, 32, Rgb(0x1c4a1c));
      sheet.Paste(s, 0, 0, 24, 32, ox + p * 24, oy + dir * 32);
    }
}

// A bat on the map: wings up, level and down.
void DrawBatFrames(TCanvas& sheet, int index) {
  int ox = (index % 4) * 72, oy = (index / 4) * 128;
  for (int dir = 0; dir < 4; ++dir)
    for (int p = 0; p < 3; ++p) {
      TCanvas s(24, 32);
      // Vertical offset of the wing tip. The offset grows with i, so for -4 the wing runs from row
      // 16 at the body to row 12 at the tip.
      int wing = p == 0 ? -4 : p == 1 ? 0 : 4;
      for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 9; ++i) {
          int x = 12 + side * (3 + i);
          int y = 16 + (wing * i) / 8;
          // Every third column hangs two pixels lower, which makes the wing's edge ragged.
          s.Fill(x, y - 1, 1, 3 + (i % 3 == 0 ? 2 : 0), Rgb(0x503870));
        }
      // Painted after the wings so that it hides where they join.
      s.Ellipse(8, 12, 8, 9, Rgb(0x604080));
      s.Fill(8, 10, 2, 3, Rgb(0x604080));
      s.Fill(14, 10, 2, 3, Rgb(0x604080));
      if (dir != kUp) {
        s.Put(10, 15, Rgb(0xf8e040));
        s.Put(13, 15, Rgb(0xf8e040));
      }
      s.Outline(0, 0, 24, 32, kInk);
      sheet.Paste(s, 0, 0, 24, 32, ox + p * 24, oy + dir * 32);
    }
}

// A 48x48 face: background, shoulders, head, hair and features.
void DrawFace(TCanvas& sheet, int index, const TLook& k, TRgb background) {
  int ox = (index % 4) * 48, oy = (index / 4) * 48;
  // The background goes straight onto the sheet and the figure onto a canvas of its own, so that
  // Outline finds the edge of the figure and not a cell already filled with colour.
  sheet.Gradient(ox, oy, 48, 48, Shade(background, 1.15), Shade(background, 0.85));
  TCanvas s(48, 48);
  // The ellipse reaches row 59 of a 48-row cell; its upper part forms the shoulders.
  s.Ellipse(6, 36, 36, 24, k.Shirt);
  if (k.Apron) s.Fill(18, 40, 12, 8, Rgb(0xf0f0e8));
  s.Fill(20, 30, 8, 8, Shade(k.Skin, 0.9));
  TRgb hair = k.Beard ? Rgb(0xe8e8e8) : k.Hair;
  // Long hair must come before the skin: the face then covers its middle and leaves hair on both
  // sides.
  if (k.LongHair) s.Ellipse(8, 8, 32, 36, hair);
  s.Ellipse(12, 8, 24, 28, k.Skin);
  if (k.Helmet) {
    s.Ellipse(10, 3, 28, 18, Rgb(0xa8a8b4));
    s.Fill(10, 13, 28, 3, Rgb(0x80808c));
  } else if (k.Beard) {
    s.Ellipse(14, 24, 20, 16, hair);
    s.Fill(12, 14, 3, 8, hair);
    s.Fill(33, 14, 3, 8, hair);
    s.Fill(17, 15, 6, 1, hair);
    s.Fill(25, 15, 6, 1, hair);
  } else {
    s.Ellipse(10, 4, 28, 14, hair);
    s.Fill(11, 10, 4, 8, hair);
    s.Fill(33, 10, 4, 8, hair);
  }
  if (k.Hat) {
    for (int j = 0; j < 10; ++j) s.Fill(24 - j * 2, j, 4 * j + 1, 1, k.Hair);
    s.Fill(6, 9, 36, 3, k.Hair);
  }
  // Eyes, nose, mouth.
  s.Fill(17, 18, 5, 4, Rgb(0xffffff));
  s.Fill(26, 18, 5, 4, Rgb(0xffffff));
  s.Fill(19, 18, 2, 4, Rgb(0x30405a));
  s.Fill(28, 18, 2, 4, Rgb(0x30405a));
  s.Fill(23, 23, 2, 3, Shade(k.Skin, 0.8));
  // The beard covers this area, so a bearded face gets no mouth. The two single pixels one row
  // higher turn up the corners into a smile.
  if (!k.Beard) {
    s.Fill(21, 28, 6, 1, Rgb(0xa04040));
    s.Put(20, 27, Rgb(0xa04040));
    s.Put(27, 27, Rgb(0xa04040));
  }
  s.Outline(0, 0, 48, 48, kInk);
  sheet.Paste(s, 0, 0, 48, 48, ox, oy);
}

// Battle poses: a walking frame placed in a 48x48 cell, turned or moved as the pose asks.
void PlaceFrame(TCanvas& sheet, const TCanvas& frame, int cellX, int cellY, int dx, int dy,
                bool lying = false) {
  if (!lying) {
    // An offset of 12 centres the 24-pixel frame in the cell, and 14 puts it on rows 14 to 45.
    // That leaves two rows below, so a dy above 2 would run into the next pose.
    sheet.Paste(frame, 0, 0, 24, 32, cellX + 12 + dx, cellY + 14 + dy);
    return;
  }
  // Lying on the ground: the frame turned a quarter, head to the left.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 24; ++x)
      if (!frame.IsKey(x, y))
        sheet.Put(cellX + 8 + y + dx, cellY + 40 - x + dy, frame.ColorAt(x, y));
}

}  // namespace

TCanvas DrawHeroCharSet() {
  TCanvas sheet(288, 256);
  DrawCharacter(sheet, 0, AlexLook());
  DrawCharacter(sheet, 1, BrynLook());
  return sheet;
}

// The first six slots follow the order of the faces, two places on: slot 0, the elder, goes with
// kFaceElder, which is 2.
TCanvas DrawVillagerCharSet() {
  TCanvas sheet(288, 256);
  DrawCharacter(sheet, 0, ElderLook());
  DrawCharacter(sheet, 1, GirlLook());
  DrawCharacter(sheet, 2, GuardLook());
  DrawCharacter(sheet, 3, ShopkeeperLook());
  DrawCharacter(sheet, 4, InnkeeperLook());
  DrawCharacter(sheet, 5, BoyLook());
  DrawCharacter(sheet, kVillagerScholar, ScholarLook());
  DrawCharacter(sheet, kVillagerFarmer, FarmerLook());
  return sheet;
}

TCanvas DrawMonsterCharSet() {
  TCanvas sheet(288, 256);
  DrawSlimeFrames(sheet, 0);
  DrawBatFrames(sheet, 1);
  return sheet;
}

TCanvas DrawFaceSet() {
  TCanvas sheet(192, 192);
  DrawFace(sheet, kFaceAlex, AlexLook(), Rgb(0x7090c0));
  DrawFace(sheet, kFaceBryn, BrynLook(), Rgb(0x9070b0));
  DrawFace(sheet, kFaceElder, ElderLook(), Rgb(0x80906a));
  DrawFace(sheet, kFaceGirl, GirlLook(), Rgb(0xd090a0));
  DrawFace(sheet, kFaceGuard, GuardLook(), Rgb(0xa06060));
  DrawFace(sheet, kFaceShopkeeper, ShopkeeperLook(), Rgb(0x60a078));
  DrawFace(sheet, kFaceInnkeeper, InnkeeperLook(), Rgb(0xc0a060));
  DrawFace(sheet, kFaceBoy, BoyLook(), Rgb(0xc0b060));
  return sheet;
}

TCanvas DrawBattlerSheet(int character) {
  // Any number other than 0 gives Bryn.
  TLook look = character == 0 ? AlexLook() : BrynLook();
  TCanvas sheet(144, 48 * kBattlerPoses);
  for (int pose = 0; pose < kBattlerPoses; ++pose)
    for (int f = 0; f < 3; ++f) {
      int cx = f * 48, cy = pose * 48;
      // The row is the pose number. The default case serves pose 11 alone; with a larger
      // kBattlerPoses, the added rows would repeat it until they get cases of their own.
      switch (pose) {
        case 0:  // ready
          PlaceFrame(sheet, PersonFrame(look, kLeft, 1), cx, cy, 0, f == 1 ? 1 : 0);
          break;
        case 1:    // strike with the right hand
        case 2: {  // strike with the left hand
          PlaceFrame(sheet, PersonFrame(look, kLeft, f), cx, cy, -4 * f, 0);
          // The hand moves forward with the body, from column 14 to 10 to 6, while the blade's tip
          // stays at column 6 and drops from row 20 to 26 to 32. The blade thus swings from raised
          // to lowered.
          int hx = cx + 14 - 4 * f, hy = cy + 30;
          sheet.Line(hx, hy, hx - 8 + 4 * f, hy - 10 + 6 * f, Rgb(0xd8d8e8));
          break;
        }
        case 3:  // casting a skill
          PlaceFrame(sheet, PersonFrame(look, kDown, 1), cx, cy, 0, 0);
          // One more spark each frame, at columns 10, 22 and 34, the middle one four pixels lower.
          for (int i = 0; i <= f; ++i)
            sheet.Disc(cx + 10 + i * 12, cy + 8 + (i % 2) * 4, 1, Rgb(0xf8f0a0));
          break;
        case 4:  // down
          PlaceFrame(sheet, PersonFrame(look, kLeft, 1), cx, cy, 0, 0, true);
          break;
        case 5:  // hurt
          // The hero faces left, so a growing dx pushes him backwards, by 2, 3 and 4 pixels.
          PlaceFrame(sheet, PersonFrame(look, kLeft, 1), cx, cy, 2 + f, 0);
          break;
        case 6:  // weakened by a condition
          PlaceFrame(sheet, PersonFrame(look, kLeft, 1), cx, cy, 0, 2);
          break;
        case 7:  // defending
          PlaceFrame(sheet, PersonFrame(look, kLeft, 1), cx, cy, 0, 0);
          // The shield is painted over the placed frame, in front of the body on the side the hero
          // faces.
          sheet.Fill(cx + 9, cy + 26, 6, 12, Rgb(0x8a8a96));
          sheet.Frame(cx + 9, cy + 26, 6, 12, kInk);
          break;
        case 8:  // walking left
          PlaceFrame(sheet, PersonFrame(look, kLeft, f), cx, cy, 0, 0);
          break;
        case 9:  // walking right
          PlaceFrame(sheet, PersonFrame(look, kRight, f), cx, cy, 0, 0);
          break;
        case 10:  // victory
          PlaceFrame(sheet, PersonFrame(look, kDown, f), cx, cy, 0, f == 1 ? -3 : 0);
          break;
        default:  // using an item
          PlaceFrame(sheet, PersonFrame(look, kDown, 1), cx, cy, 0, 0);
          sheet.Fill(cx + 30, cy + 26 - f * 2, 4, 6, Rgb(0x3878e0));
          sheet.Frame(cx + 30, cy + 26 - f * 2, 4, 6, kInk);
          break;
      }
    }
  return sheet;
}

TCanvas DrawSlime() {
  TCanvas s(64, 48);
  s.Ellipse(4, 8, 56, 40, Rgb(0x48b848));
  s.Ellipse(10, 12, 30, 16, Rgb(0x78d868));
  s.Ellipse(14, 14, 8, 5, Rgb(0xe0ffe0));
  s.Ellipse(20, 24, 7, 9, Rgb(0xffffff));
  s.Ellipse(36, 24, 7, 9, Rgb(0xffffff));
  s.Fill(23, 27, 3, 5, kInk);
  s.Fill(39, 27, 3, 5, kInk);
  s.Fill(27, 37, 10, 2, Rgb(0x1c5a1c));
  s.Outline(0, 0, 64, 48, Rgb(0x184818));
  return s;
}

TCanvas DrawBat() {
  TCanvas s(80, 48);
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < 30; ++i) {
      int x = 40 + side * (6 + i);
      // The upper edge sinks towards the tip while the lower one rises and steps by six pixels
      // every six columns. Near the tip they cross: at i = 24 top is 23 and bottom 22, and the
      // minimum height of 2 keeps the wing visible.
      int top = 14 + (i * i) / 60, bottom = 26 + ((i / 6) % 2 ? 6 : 0) - i / 6;
      s.Fill(x, top, 1, std::max(2, bottom - top), Rgb(0x503870));
    }
  s.Ellipse(30, 12, 20, 24, Rgb(0x684888));
  s.Fill(31, 6, 5, 9, Rgb(0x684888));
  s.Fill(44, 6, 5, 9, Rgb(0x684888));
  s.Fill(35, 20, 3, 3, Rgb(0xf8e040));
  s.Fill(42, 20, 3, 3, Rgb(0xf8e040));
  s.Fill(37, 29, 2, 3, Rgb(0xffffff));
  s.Fill(41, 29, 2, 3, Rgb(0xffffff));
  s.Outline(0, 0, 80, 48, kInk);
  return s;
}

TCanvas DrawGoblin() {
  TCanvas s(56, 72);
  TRgb skin = Rgb(0x78a040);
  s.Fill(18, 56, 8, 14, Rgb(0x5a4030));
  s.Fill(30, 56, 8, 14, Rgb(0x5a4030));
  s.Ellipse(12, 30, 32, 32, Rgb(0x8a6a40));
  s.Fill(6, 34, 8, 20, skin);
  s.Fill(42, 34, 8, 20, skin);
  // The club's handle follows the arm so that it lies over the hand; the head and ear come later
  // and overlap the club's thick end.
  s.Fill(46, 12, 3, 40, Rgb(0x7a5a38));
  s.Ellipse(41, 6, 13, 12, Rgb(0x6a4a2a));
  s.Ellipse(14, 4, 28, 28, skin);
  s.Fill(6, 12, 9, 4, skin);
  s.Fill(41, 12, 9, 4, skin);
  s.Fill(19, 13, 6, 5, Rgb(0xf8f040));
  s.Fill(31, 13, 6, 5, Rgb(0xf8f040));
  s.Fill(21, 14, 2, 3, kInk);
  s.Fill(33, 14, 2, 3, kInk);
  s.Fill(22, 24, 12, 2, Rgb(0x402018));
  s.Put(24, 23, Rgb(0xffffff));
  s.Put(31, 23, Rgb(0xffffff));
  s.Outline(0, 0, 56, 72, kInk);
  return s;
}

}  // namespace demo
