// The demo's vehicles: a rowing boat, a sailing ship and an airship, in the walking-sheet layout
// of the characters. The three patterns rock the hulls on the waves and turn the airship's
// propeller.
#include "DemoArt.h"

namespace demo {
namespace {

const TRgb kInk = Rgb(0x1c1814);
const TRgb kHull = Rgb(0x8a5a30);
const TRgb kHullDark = Rgb(0x5e3a1c);
const TRgb kDeck = Rgb(0xc09060);
const TRgb kSail = Rgb(0xf4f0e0);
const TRgb kSailShade = Rgb(0xc8c4b4);
const TRgb kFoam = Rgb(0xe0f0ff);
const TRgb kEnvelope = Rgb(0xc84830);
const TRgb kEnvelopeLight = Rgb(0xe88060);
const TRgb kEnvelopeSeam = Rgb(0x8c2c1c);

enum TDirection { kUp = 0, kRight = 1, kDown = 2, kLeft = 3 };

// A hull seen from the side, bow to the right: `length` long, its keel at y.
void SideHull(TCanvas& s, int x, int y, int length, int depth) {
  for (int row = 0; row < depth; ++row) {
    int inset = row;  // the hull narrows toward the keel
    s.Fill(x + inset, y - depth + row, length - 2 * inset + (row == 0 ? 2 : 0), 1,
           row == 0           ? kDeck
           : row == depth - 1 ? kHullDark
                              : kHull);
  }
}

// A hull seen from bow or stern: a narrow upright oval.
void EndHull(TCanvas& s, int cx, int y, int width, int height) {
  s.Ellipse(cx - width / 2, y - height, width, height, kHull);
  s.Fill(cx - width / 2 + 2, y - height + 2, width - 4, 2, kDeck);
}

TCanvas BoatFrame(int dir, int pattern) {
  TCanvas s(24, 32);
  const int bob = pattern == 1 ? 0 : 1;
  if (dir == kRight || dir == kLeft) {
    SideHull(s, 2, 28 + bob, 20, 5);
    // The oar across the gunwale.
    s.Line(6, 20 + bob, 18, 25 + bob, kHullDark);
  } else {
    EndHull(s, 12, 29 + bob, 12, 16);
    s.Fill(4, 21 + bob, 16, 1, kHullDark);
  }
  s.Fill(1, 30, 22, 1, pattern == 2 ? kFoam : Rgb(0xb8d8f0));
  s.Outline(0, 0, 24, 32, kInk);
  return s;
}

TCanvas ShipFrame(int dir, int pattern) {
  TCanvas s(24, 32);
  const int bob = pattern == 1 ? 0 : 1;
  if (dir == kRight || dir == kLeft) {
    SideHull(s, 1, 29 + bob, 22, 6);
    s.Fill(11, 4 + bob, 2, 19, kHullDark);
    // The sail bellies toward the bow.
    for (int row = 0; row < 14; ++row) {
      int width = 3 + row / 2;
      s.Fill(13, 5 + row + bob, width, 1, row % 4 == 3 ? kSailShade : kSail);
    }
    s.Fill(13, 3 + bob, 4, 2, Rgb(0xc03030));
  } else {
    EndHull(s, 12, 30 + bob, 14, 18);
    s.Fill(11, 3 + bob, 2, 12, kHullDark);
    s.Fill(3, 6 + bob, 18, 7, kSail);
    s.Fill(3, 12 + bob, 18, 1, kSailShade);
    s.Fill(11, 1 + bob, 4, 2, Rgb(0xc03030));
  }
  s.Fill(0, 31, 24, 1, pattern == 2 ? kFoam : Rgb(0xb8d8f0));
  s.Outline(0, 0, 24, 32, kInk);
  return s;
}

// A gas envelope over a gondola; the propeller at the stern, seen from the side, turns.
TCanvas AirshipFrame(int dir, int pattern) {
  TCanvas s(24, 32);
  const bool side = dir == kRight || dir == kLeft;
  const int width = side ? 22 : 16;
  const int left = (24 - width) / 2;
  s.Ellipse(left, 2, width, 15, kEnvelope);
  s.Ellipse(left + 3, 4, width - 8, 5, kEnvelopeLight);
  s.Fill(left + 2, 9, width - 4, 1, kEnvelopeSeam);
  // Ropes down to the gondola.
  s.Line(8, 16, 9, 21, kInk);
  s.Line(15, 16, 14, 21, kInk);
  s.Fill(7, 21, 10, 5, kHull);
  s.Fill(7, 21, 10, 1, kDeck);
  if (side) {
    const int blade = pattern == 1 ? 4 : 2;
    s.Fill(1, 9 - blade, 2, 2 * blade, kHullDark);
  } else {
    s.Fill(11, 26, 2, 2, kHullDark);
  }
  s.Outline(0, 0, 24, 32, kInk);
  return s;
}

void DrawVehicle(TCanvas& sheet, int index, TCanvas (*frame)(int, int)) {
  const int ox = (index % 4) * 72, oy = (index / 4) * 128;
  for (int dir = 0; dir < 4; ++dir)
    for (int p = 0; p < 3; ++p) {
      TCanvas f = frame(dir, p);
      // Left is right mirrored.
      sheet.Paste(f, 0, 0, 24, 32, ox + p * 24, oy + dir * 32, dir == kLeft);
    }
}

}  // namespace

TCanvas DrawVehicleCharSet() {
  TCanvas sheet(288, 256);
  DrawVehicle(sheet, 0, BoatFrame);
  DrawVehicle(sheet, 1, ShipFrame);
  DrawVehicle(sheet, 2, AirshipFrame);
  return sheet;
}

}  // namespace demo
