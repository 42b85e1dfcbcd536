/*
 * Holds pictures of 8-bit palette indices with a table of 16-bit colours for them, and draws
 * between them with clipping. Loading copies a bitmap's indices and palette, after which
 * UpdateColors derives the 256 entries of Colors from the palette, the sheet's own and the
 * screen's colour control, and Brightness. Tone and flash thus change the table, not the pixels or
 * the palette, and an edited palette entry reaches Colors when UpdateColors next runs. FillRect
 * and Draw rely on the clipping functions at the end, which can also be called on their own.
 */
#include "media/CirrelSheet.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <sstream>

#include "media/CirrelImage.h"
#include "media/CirrelXyz.h"

// ---------------------------------------------------------------------------------------------
// Colour control

TCirrelColorControl::TCirrelColorControl(TCirrelSheet* sheet) : Sheet(sheet) {}

void TCirrelColorControl::Reset(bool update) {
  SetAll(100, 100, 100, 100, 0, 0, 0, 0, update);
}

void TCirrelColorControl::SetTone(int red, int green, int blue, int saturation, bool update) {
  SetAll(red, green, blue, saturation, FlashRedLevel, FlashGreenLevel, FlashBlueLevel,
         FlashStrength, update);
}

void TCirrelColorControl::SetFlash(int red, int green, int blue, int level, bool update) {
  SetAll(ToneRed, ToneGreen, ToneBlue, ToneSaturation, red, green, blue, level, update);
}

void TCirrelColorControl::SetAll(int red, int green, int blue, int saturation, int flashRed,
                                 int flashGreen, int flashBlue, int flashLevel, bool update) {
  // Scenes call the setters every frame: nothing is recomputed when nothing changes.
  if (red == ToneRed && green == ToneGreen && blue == ToneBlue && saturation == ToneSaturation &&
      flashRed == FlashRedLevel && flashGreen == FlashGreenLevel && flashBlue == FlashBlueLevel &&
      flashLevel == FlashStrength)
    return;
  ToneRed = red;
  ToneGreen = green;
  ToneBlue = blue;
  ToneSaturation = saturation;
  FlashRedLevel = flashRed;
  FlashGreenLevel = flashGreen;
  FlashBlueLevel = flashBlue;
  FlashStrength = flashLevel;
  // With update false the values are stored and Colors stays behind. Passing the same values again
  // returns early, even with update true, so UpdateColors must then be called directly.
  if (update && Sheet) Sheet->UpdateColors();
}

// ---------------------------------------------------------------------------------------------
// Sheet

TCirrelSheet::TCirrelSheet() : OwnColor(this), ScreenColor(this) {}

void TCirrelSheet::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == PixelWidth && height == PixelHeight) return;
  PixelData.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  PixelWidth = width;
  PixelHeight = height;
}

void TCirrelSheet::Clear() {
  std::fill(PixelData.begin(), PixelData.end(), 0);
  Palette.fill(TPaletteEntry{});
  Colors.fill(0);
}

void TCirrelSheet::FreeImage() {
  PixelData.clear();
  PixelData.shrink_to_fit();
  PixelWidth = 0;
  PixelHeight = 0;
}

void TCirrelSheet::SetPaletteColor(int index, uint8_t red, uint8_t green, uint8_t blue) {
  if (index < 0 || index > 255) return;
  Palette[static_cast<size_t>(index)].Red = red;
  Palette[static_cast<size_t>(index)].Green = green;
  Palette[static_cast<size_t>(index)].Blue = blue;
}

namespace {

int Clamp(int value, int low, int high) {
  return std::max(low, std::min(value, high));
}

// A channel c of maximum m moved towards m (Level > 100) or towards 0 (Level < 100).
int ScaleChannel(int c, int level, int max) {
  // At 200 the channel reaches max, at 0 it is 0. For c 10 and max 31, level 150 gives 10 + 50 *
  // 21 / 100 = 20 and level 50 gives 5.
  if (level > 100) return c + (level - 100) * (max - c) / 100;
  if (level < 100) return level * c / 100;
  return c;
}

void ApplyFlash(const TCirrelColorControl& control, int& r, int& g, int& b) {
  // Levels and colours outside their ranges are held to them: a flash never leaves the 5- and
  // 6-bit channels.
  int level = Clamp(control.FlashLevel(), 0, 32);
  if (level <= 0) return;
  int fr = Clamp(control.FlashRed(), 0, 31);
  int fg = Clamp(control.FlashGreen(), 0, 31);
  int fb = Clamp(control.FlashBlue(), 0, 31);
  // The level is the flash's share in 32nds: level 8 of red 31 over r 15 gives (248 + 360) / 32 =
  // 19. Green is doubled because flash colours have 5 bits and the green channel has 6.
  r = (level * fr + (32 - level) * r) / 32;
  g = (level * 2 * fg + (32 - level) * g) / 32;
  b = (level * fb + (32 - level) * b) / 32;
}

}  // namespace

// Works on each palette entry in a fixed order: saturation, tone, own flash, screen flash,
// brightness. Brightness comes last and so darkens the flashes too.
void TCirrelSheet::UpdateColors() {
  const int toneR = Clamp(OwnColor.Red() + ScreenColor.Red() - 100, 0, 200);
  const int toneG = Clamp(OwnColor.Green() + ScreenColor.Green() - 100, 0, 200);
  const int toneB = Clamp(OwnColor.Blue() + ScreenColor.Blue() - 100, 0, 200);
  const int sat = Clamp(OwnColor.Saturation() + ScreenColor.Saturation() - 100, 0, 200);
  for (size_t i = 0; i < 256; ++i) {
    int r = Palette[i].Red >> 3;
    int g = Palette[i].Green >> 2;
    int b = Palette[i].Blue >> 3;
    if (sat < 100) {
      // A 5-bit grey: green has twice the range of the others, so its weight of 3 counts as 6 and
      // the weights add up to 10. White gives (93 + 189 + 31) / 10 = 31. Green is then blended
      // with 2 * gray to get back to 6 bits.
      int gray = (3 * r + 3 * g + b) / 10;
      r = ((100 - sat) * gray + sat * r) / 100;
      g = ((100 - sat) * 2 * gray + sat * g) / 100;
      b = ((100 - sat) * gray + sat * b) / 100;
    } else if (sat > 100) {
      int gray = (3 * r + 3 * g + b) / 10;
      // From 100 to 200 the colour slides from r to 3 * r - 2 * gray, away from grey. With r 20
      // and gray 15, 200 gives 30; with r 5 it gives -15, hence the clamp.
      r = Clamp(((200 - sat) * r + (sat - 100) * (3 * r - 2 * gray)) / 100, 0, 31);
      g = Clamp(((200 - sat) * g + (sat - 100) * (3 * g - 4 * gray)) / 100, 0, 63);
      b = Clamp(((200 - sat) * b + (sat - 100) * (3 * b - 2 * gray)) / 100, 0, 31);
    }
    r = ScaleChannel(r, toneR, 31);
    g = ScaleChannel(g, toneG, 63);
    b = ScaleChannel(b, toneB, 31);
    ApplyFlash(OwnColor, r, g, b);
    ApplyFlash(ScreenColor, r, g, b);
    r = ScaleChannel(r, Brightness, 31);
    g = ScaleChannel(g, Brightness, 63);
    b = ScaleChannel(b, Brightness, 31);
    // A brightness outside 0..200 would push channels out of their bits.
    r = Clamp(r, 0, 31);
    g = Clamp(g, 0, 63);
    b = Clamp(b, 0, 31);
    Colors[i] = static_cast<uint16_t>((r << 11) | (g << 5) | b);
  }
}

namespace {

uint8_t RoundToByte(double v) {
  return static_cast<uint8_t>(Clamp(static_cast<int>(std::nearbyint(v)), 0, 255));
}

}  // namespace

// Turns the palette itself, so the turns of several calls add up. Entry 0, which Draw can treat as
// transparent, keeps its colour. Pure red turned by 120 gets hue 120, sector 2, and comes out as
// pure green.
void TCirrelSheet::RotateHue(int degrees) {
  if (degrees != 0) {
    for (size_t i = 1; i < 256; ++i) {
      const int r = Palette[i].Red, g = Palette[i].Green, b = Palette[i].Blue;
      const int v = std::max({r, g, b});
      const int delta = v - std::min({r, g, b});
      const int s = v == 0 ? 0 : delta * 255 / v;
      double h = 0;
      // s is 0 just when delta is 0, as v is at most 255, so this also keeps the divisions by
      // delta from dividing by zero.
      if (s != 0) {
        if (r == v)
          h = 60.0 * (static_cast<double>(g - b) / delta);
        else if (g == v)
          h = 60.0 * (static_cast<double>(b - r) / delta + 2);
        else
          h = 60.0 * (static_cast<double>(r - g) / delta + 4);
        if (h < 0) h += 360;
      }
      // Floor modulo: a negative turn lands in 0..359 like a positive one.
      long long turned = static_cast<long long>(std::nearbyint(h + degrees));
      int hue = static_cast<int>(((turned % 360) + 360) % 360);
      if (s == 0) {
        Palette[i].Red = Palette[i].Green = Palette[i].Blue = static_cast<uint8_t>(v);
        continue;
      }
      const int sector = hue / 60;
      const double f = hue / 60.0 - sector;
      const double c = static_cast<double>(s) * v / 255;
      // One channel stays at v, one at low, and the third moves between them by m. With v and c
      // 200 and hue 90, f is 0.5 and m 100, and sector 1 gives 100, 200, 0.
      const double m = std::nearbyint(f * c);
      const double low = v - c;
      double nr, ng, nb;
      switch (sector) {
        case 0:
          nr = v;
          ng = low + m;
          nb = low;
          break;
        case 1:
          nr = v - m;
          ng = v;
          nb = low;
          break;
        case 2:
          nr = low;
          ng = v;
          nb = low + m;
          break;
        case 3:
          nr = low;
          ng = v - m;
          nb = v;
          break;
        case 4:
          nr = low + m;
          ng = low;
          nb = v;
          break;
        default:
          nr = v;
          ng = low;
          nb = v - m;
          break;
      }
      Palette[i].Red = RoundToByte(nr);
      Palette[i].Green = RoundToByte(ng);
      Palette[i].Blue = RoundToByte(nb);
    }
  }
  UpdateColors();
}

void TCirrelSheet::LoadFromBitmap(const TBitmap& bitmap, TPoint origin) {
  if (bitmap.PixelFormat() != TPixelFormat::pf8bit) throw EInvalidGraphic(SInvalidImageFormat);
  if (AutoSize) SetSize(bitmap.Width(), bitmap.Height());
  // An origin before the bitmap's first pixel would read before its rows.
  const int ox = std::max(origin.X, 0);
  const int oy = std::max(origin.Y, 0);
  // A bitmap 320 wide read from column 300 fills 20 columns of a sheet 32 wide. An origin past the
  // edge makes this negative, which the loop condition catches before the cast to size_t.
  const int columns = std::min(bitmap.Width() - ox, PixelWidth);
  const int rows = std::min(bitmap.Height() - oy, PixelHeight);
  for (int y = 0; y < rows && columns > 0; ++y)
    std::memcpy(ScanLine(y), bitmap.ScanLine(oy + y) + ox, static_cast<size_t>(columns));
  Palette = bitmap.Palette;
  UpdateColors();
}

// The sheet is cleared first, so an empty name gives a blank sheet without an error. After a
// failure it is blank again, whether or not the error is passed on.
void TCirrelSheet::LoadFromFileAt(const std::string& fileName, TPoint origin, bool raiseErrors) {
  Clear();
  if (fileName.empty()) return;
  try {
    TBitmap bitmap;
    LoadImageFile(bitmap, fileName);
    LoadFromBitmap(bitmap, origin);
  } catch (const std::exception&) {
    Clear();
    if (raiseErrors) throw;
  }
}

void TCirrelSheet::LoadFromFile(const std::string& fileName, bool raiseErrors) {
  LoadFromFileAt(fileName, Point(0, 0), raiseErrors);
}

void TCirrelSheet::LoadFromStream(std::span<const uint8_t> data, bool xyz, bool raiseErrors) {
  Clear();
  try {
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data.data()), data.size()));
    TBitmap bitmap;
    if (xyz)
      ReadXyzImage(bitmap, stream);
    else
      ReadBmpImage(bitmap, stream);
    LoadFromBitmap(bitmap, Point(0, 0));
  } catch (const std::exception&) {
    Clear();
    if (raiseErrors) throw;
  }
}

void TCirrelSheet::LoadFromResourceName(std::span<const uint8_t> data, bool raiseErrors) {
  LoadFromStream(data, false, raiseErrors);
}

void TCirrelSheet::LoadFromXyzResource(std::span<const uint8_t> data, bool raiseErrors) {
  LoadFromStream(data, true, raiseErrors);
}

void TCirrelSheet::FlipHorizontal() {
  for (int y = 0; y < PixelHeight; ++y) std::reverse(ScanLine(y), ScanLine(y) + PixelWidth);
}

namespace {

TRect Intersect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

}  // namespace

// Compares palette indices, not colours, after cutting both rectangles to the sheet. If one loses
// more at an edge than the other, their sizes differ and they count as unequal.
bool TCirrelSheet::CompareRects(const TRect& rectA, const TRect& rectB) const {
  const TRect a = Intersect(rectA, GetBoundsRect());
  const TRect b = Intersect(rectB, GetBoundsRect());
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  if (a.Width() == 0) return true;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(ScanLine(a.Top + y) + a.Left, ScanLine(b.Top + y) + b.Left,
                    static_cast<size_t>(a.Width())) != 0)
      return false;
  return true;
}

// Blank means index 0 throughout. Parts outside the sheet are not looked at, so an area wholly
// outside is blank, and for IsAreaSolid solid as well.
bool TCirrelSheet::IsAreaBlank(const TRect& area) const {
  const TRect a = Intersect(area, GetBoundsRect());
  for (int y = a.Top; y < a.Bottom; ++y) {
    const uint8_t* row = ScanLine(y);
    if (std::any_of(row + a.Left, row + a.Right, [](uint8_t p) { return p != 0; })) return false;
  }
  return true;
}

bool TCirrelSheet::IsAreaSolid(const TRect& area) const {
  const TRect a = Intersect(area, GetBoundsRect());
  for (int y = a.Top; y < a.Bottom; ++y) {
    const uint8_t* row = ScanLine(y);
    if (std::find(row + a.Left, row + a.Right, 0) != row + a.Right) return false;
  }
  return true;
}

void TCirrelSheet::FillRect(const TRect& area, uint8_t index) {
  int x = area.Left, w = area.Width();
  int y = area.Top, h = area.Height();
  ClipSpan(x, w, PixelWidth);
  ClipSpan(y, h, PixelHeight);
  if (w <= 0 || h <= 0) return;
  for (int row = y; row < y + h; ++row)
    std::memset(ScanLine(row) + x, index, static_cast<size_t>(w));
}

void TCirrelSheet::Draw(int x, int y, const TCirrelSheet& source, const TRect& srcRect) {
  int sx = srcRect.Left, sy = srcRect.Top;
  int w = srcRect.Width(), h = srcRect.Height();
  if (!ClipBlitRect(x, y, sx, sy, w, h, source.PixelWidth, source.PixelHeight, PixelWidth,
                    PixelHeight))
    return;
  for (int row = 0; row < h; ++row) {
    const uint8_t* src = source.ScanLine(sy + row) + sx;
    uint8_t* dest = ScanLine(y + row) + x;
    if (!source.Transparent) {
      // memmove, since a sheet may be drawn onto itself with overlapping spans.
      std::memmove(dest, src, static_cast<size_t>(w));
    } else {
      for (int i = 0; i < w; ++i)
        if (src[i] != 0) dest[i] = src[i];
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Sine and cosine tables

namespace {

// A full turn has 256 steps, so 64 is a quarter: Sin[64] is 1. A uint8_t angle wraps by itself at
// a full turn and cannot index past the tables.
struct TTrigTables {
  std::array<double, 256> Sin;
  std::array<double, 256> Cos;
  TTrigTables() {
    for (int i = 0; i < 256; ++i) {
      Sin[static_cast<size_t>(i)] = std::sin(i * M_PI / 128);
      Cos[static_cast<size_t>(i)] = std::cos(i * M_PI / 128);
    }
  }
};

const TTrigTables& Trig() {
  static const TTrigTables tables;
  return tables;
}

}  // namespace

double TableSin(uint8_t angle) {
  return Trig().Sin[angle];
}
double TableCos(uint8_t angle) {
  return Trig().Cos[angle];
}

// ---------------------------------------------------------------------------------------------
// Clipping. Sums are taken in 64 bits so that no rectangle, however far out, overflows.

namespace {

int ToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

// Position -5, length 20, limit 10 becomes 0 and 10. A span past the limit, such as 12 and 5,
// keeps its position and gets length -2, so callers must test for 0 or less.
void ClipSpan(int& pos, int& len, int limit) {
  int64_t at = pos, span = len;
  if (at < 0) {
    span += at;
    at = 0;
  }
  if (at + span > limit) span = limit - at;
  pos = ToInt(at);
  len = ToInt(span);
}

void ClipBlitAxis(int& pos, int& otherPos, int& len, int limit) {
  if (pos < 0) otherPos = ToInt(static_cast<int64_t>(otherPos) - pos);
  ClipSpan(pos, len, limit);
}

bool ClipBlitRect(int& destX, int& destY, int& srcX, int& srcY, int& width, int& height,
                  int srcWidth, int srcHeight, int destWidth, int destHeight) {
  // The source is cut first, then the target, each moving the other's start along. Target -3 with
  // source 0 and width 16 ends as target 0, source 3, width 13.
  ClipBlitAxis(srcX, destX, width, srcWidth);
  ClipBlitAxis(srcY, destY, height, srcHeight);
  ClipBlitAxis(destX, srcX, width, destWidth);
  ClipBlitAxis(destY, srcY, height, destHeight);
  return width > 0 && height > 0;
}

bool ClipScaledAxis(int& pos, int& otherPos, int& len, int limit, int& otherLen) {
  int64_t at = pos, otherAt = otherPos, span = len, otherSpan = otherLen;
  bool visible = span > 0 && otherSpan > 0;
  if (visible && at < 0) {
    int64_t newSpan = span + at;
    if (newSpan > 0) {
      // The other side shrinks in the same ratio and its start moves by the scaled cut. Position
      // -4, length 16 against 100, length 32: 12 remain, the other length is 24 and its start 100
      // + 24 * 4 / 12 = 108, so its end stays at 132.
      otherSpan = otherSpan * newSpan / span;
      otherAt -= otherSpan * at / newSpan;
      at = 0;
    }
    span = newSpan;
    visible = span > 0;
  }
  // A span wholly past the limit leaves nothing, not one column.
  if (visible && at + span > limit) {
    if (limit - at <= 0) {
      visible = false;
      span = limit - at;
    } else {
      // Held to 1, as a strong reduction would round to nothing: 3 * 2 / 10 is 0 though 2 of 10
      // are still visible.
      otherSpan = std::max<int64_t>(1, otherSpan * (limit - at) / span);
      span = limit - at;
    }
  }
  pos = ToInt(at);
  otherPos = ToInt(otherAt);
  len = ToInt(span);
  otherLen = ToInt(otherSpan);
  return visible && otherSpan > 0;
}

bool ClipScaledBlitRect(int& srcX, int& srcY, int& srcWidth, int& srcHeight, int srcLimitX,
                        int srcLimitY, int& destX, int& destY, int& destWidth, int& destHeight,
                        int destLimitX, int destLimitY) {
  bool visible = ClipScaledAxis(srcX, destX, srcWidth, srcLimitX, destWidth);
  // The call stands before && visible so that it runs, and clips its values, even when an earlier
  // axis is out of sight.
  visible = ClipScaledAxis(srcY, destY, srcHeight, srcLimitY, destHeight) && visible;
  visible = ClipScaledAxis(destX, srcX, destWidth, destLimitX, srcWidth) && visible;
  visible = ClipScaledAxis(destY, srcY, destHeight, destLimitY, srcHeight) && visible;
  return visible;
}

// The vertical half of ClipScaledBlitRect, source before target, with the columns left to the
// caller.
bool ClipScaledBlitRectY(int& srcY, int& srcHeight, int srcLimitY, int& destY, int& destHeight,
                         int destLimitY) {
  bool visible = ClipScaledAxis(srcY, destY, srcHeight, srcLimitY, destHeight);
  return ClipScaledAxis(destY, srcY, destHeight, destLimitY, srcHeight) && visible;
}
