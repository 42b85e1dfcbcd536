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

TCirrelColorControl::TCirrelColorControl(TCirrelSheet* Sheet) : Sheet_(Sheet) {}

void TCirrelColorControl::Reset(bool Update) {
  SetAll(100, 100, 100, 100, 0, 0, 0, 0, Update);
}

void TCirrelColorControl::SetTone(int Red, int Green, int Blue, int Saturation, bool Update) {
  SetAll(Red, Green, Blue, Saturation, FlashRed_, FlashGreen_, FlashBlue_, FlashLevel_, Update);
}

void TCirrelColorControl::SetFlash(int Red, int Green, int Blue, int Level, bool Update) {
  SetAll(Red_, Green_, Blue_, Saturation_, Red, Green, Blue, Level, Update);
}

void TCirrelColorControl::SetAll(int Red, int Green, int Blue, int Saturation, int FlashRed,
                                 int FlashGreen, int FlashBlue, int FlashLevel, bool Update) {
  // Scenes call the setters every frame: nothing is recomputed when nothing changes.
  if (Red == Red_ && Green == Green_ && Blue == Blue_ && Saturation == Saturation_ &&
      FlashRed == FlashRed_ && FlashGreen == FlashGreen_ && FlashBlue == FlashBlue_ &&
      FlashLevel == FlashLevel_)
    return;
  Red_ = Red;
  Green_ = Green;
  Blue_ = Blue;
  Saturation_ = Saturation;
  FlashRed_ = FlashRed;
  FlashGreen_ = FlashGreen;
  FlashBlue_ = FlashBlue;
  FlashLevel_ = FlashLevel;
  if (Update && Sheet_) Sheet_->UpdateColors();
}

// ---------------------------------------------------------------------------------------------
// Sheet

TCirrelSheet::TCirrelSheet() : OwnColor(this), ScreenColor(this) {}

void TCirrelSheet::SetSize(int Width, int Height) {
  Width = std::max(Width, 0);
  Height = std::max(Height, 0);
  if (Width == Width_ && Height == Height_) return;
  Pixels_.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height), 0);
  Width_ = Width;
  Height_ = Height;
}

void TCirrelSheet::Clear() {
  std::fill(Pixels_.begin(), Pixels_.end(), 0);
  Palette.fill(TPaletteEntry{});
  Colors.fill(0);
}

void TCirrelSheet::FreeImage() {
  Pixels_.clear();
  Pixels_.shrink_to_fit();
  Width_ = 0;
  Height_ = 0;
}

void TCirrelSheet::SetPaletteColor(int Index, uint8_t Red, uint8_t Green, uint8_t Blue) {
  if (Index < 0 || Index > 255) return;
  Palette[static_cast<size_t>(Index)].Red = Red;
  Palette[static_cast<size_t>(Index)].Green = Green;
  Palette[static_cast<size_t>(Index)].Blue = Blue;
}

namespace {

int Clamp(int Value, int Low, int High) {
  return std::max(Low, std::min(Value, High));
}

// A channel c of maximum m moved towards m (Level > 100) or towards 0 (Level < 100).
int ScaleChannel(int c, int Level, int Max) {
  if (Level > 100) return c + (Level - 100) * (Max - c) / 100;
  if (Level < 100) return Level * c / 100;
  return c;
}

void ApplyFlash(const TCirrelColorControl& Control, int& R, int& G, int& B) {
  // Levels and colours outside their ranges are held to them: a flash never leaves the 5- and
  // 6-bit channels.
  int level = Clamp(Control.FlashLevel(), 0, 32);
  if (level <= 0) return;
  int fr = Clamp(Control.FlashRed(), 0, 31);
  int fg = Clamp(Control.FlashGreen(), 0, 31);
  int fb = Clamp(Control.FlashBlue(), 0, 31);
  R = (level * fr + (32 - level) * R) / 32;
  G = (level * 2 * fg + (32 - level) * G) / 32;
  B = (level * fb + (32 - level) * B) / 32;
}

}  // namespace

void TCirrelSheet::UpdateColors() {
  const int toneR = Clamp(OwnColor.Red() + ScreenColor.Red() - 100, 0, 200);
  const int toneG = Clamp(OwnColor.Green() + ScreenColor.Green() - 100, 0, 200);
  const int toneB = Clamp(OwnColor.Blue() + ScreenColor.Blue() - 100, 0, 200);
  const int sat = Clamp(OwnColor.Saturation() + ScreenColor.Saturation() - 100, 0, 200);
  for (size_t i = 0; i < 256; ++i) {
    int R = Palette[i].Red >> 3;
    int G = Palette[i].Green >> 2;
    int B = Palette[i].Blue >> 3;
    if (sat < 100) {
      int gray = (3 * R + 3 * G + B) / 10;
      R = ((100 - sat) * gray + sat * R) / 100;
      G = ((100 - sat) * 2 * gray + sat * G) / 100;
      B = ((100 - sat) * gray + sat * B) / 100;
    } else if (sat > 100) {
      int gray = (3 * R + 3 * G + B) / 10;
      R = Clamp(((200 - sat) * R + (sat - 100) * (3 * R - 2 * gray)) / 100, 0, 31);
      G = Clamp(((200 - sat) * G + (sat - 100) * (3 * G - 4 * gray)) / 100, 0, 63);
      B = Clamp(((200 - sat) * B + (sat - 100) * (3 * B - 2 * gray)) / 100, 0, 31);
    }
    R = ScaleChannel(R, toneR, 31);
    G = ScaleChannel(G, toneG, 63);
    B = ScaleChannel(B, toneB, 31);
    ApplyFlash(OwnColor, R, G, B);
    ApplyFlash(ScreenColor, R, G, B);
    R = ScaleChannel(R, Brightness, 31);
    G = ScaleChannel(G, Brightness, 63);
    B = ScaleChannel(B, Brightness, 31);
    // A brightness outside 0..200 would push channels out of their bits.
    R = Clamp(R, 0, 31);
    G = Clamp(G, 0, 63);
    B = Clamp(B, 0, 31);
    Colors[i] = static_cast<uint16_t>((R << 11) | (G << 5) | B);
  }
}

namespace {

uint8_t RoundToByte(double v) {
  return static_cast<uint8_t>(Clamp(static_cast<int>(std::nearbyint(v)), 0, 255));
}

}  // namespace

void TCirrelSheet::RotateHue(int Degrees) {
  if (Degrees != 0) {
    for (size_t i = 1; i < 256; ++i) {
      const int r = Palette[i].Red, g = Palette[i].Green, b = Palette[i].Blue;
      const int v = std::max({r, g, b});
      const int delta = v - std::min({r, g, b});
      const int s = v == 0 ? 0 : delta * 255 / v;
      double h = 0;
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
      long long turned = static_cast<long long>(std::nearbyint(h + Degrees));
      int hue = static_cast<int>(((turned % 360) + 360) % 360);
      if (s == 0) {
        Palette[i].Red = Palette[i].Green = Palette[i].Blue = static_cast<uint8_t>(v);
        continue;
      }
      const int sector = hue / 60;
      const double f = hue / 60.0 - sector;
      const double c = static_cast<double>(s) * v / 255;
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

void TCirrelSheet::LoadFromBitmap(const TBitmap& Bitmap, TPoint Origin) {
  if (Bitmap.PixelFormat() != TPixelFormat::pf8bit) throw EInvalidGraphic(SInvalidImageFormat);
  if (AutoSize) SetSize(Bitmap.Width(), Bitmap.Height());
  // An origin before the bitmap's first pixel would read before its rows.
  const int ox = std::max(Origin.X, 0);
  const int oy = std::max(Origin.Y, 0);
  const int columns = std::min(Bitmap.Width() - ox, Width_);
  const int rows = std::min(Bitmap.Height() - oy, Height_);
  for (int y = 0; y < rows && columns > 0; ++y)
    std::memcpy(ScanLine(y), Bitmap.ScanLine(oy + y) + ox, static_cast<size_t>(columns));
  Palette = Bitmap.Palette;
  UpdateColors();
}

void TCirrelSheet::LoadFromFileAt(const std::string& FileName, TPoint Origin, bool RaiseErrors) {
  Clear();
  if (FileName.empty()) return;
  try {
    TBitmap bitmap;
    LoadImageFile(bitmap, FileName);
    LoadFromBitmap(bitmap, Origin);
  } catch (const std::exception&) {
    Clear();
    if (RaiseErrors) throw;
  }
}

void TCirrelSheet::LoadFromFile(const std::string& FileName, bool RaiseErrors) {
  LoadFromFileAt(FileName, Point(0, 0), RaiseErrors);
}

void TCirrelSheet::LoadFromStream(std::span<const uint8_t> Data, bool Xyz, bool RaiseErrors) {
  Clear();
  try {
    std::istringstream stream(std::string(reinterpret_cast<const char*>(Data.data()), Data.size()));
    TBitmap bitmap;
    if (Xyz)
      ReadXyzImage(bitmap, stream);
    else
      ReadBmpImage(bitmap, stream);
    LoadFromBitmap(bitmap, Point(0, 0));
  } catch (const std::exception&) {
    Clear();
    if (RaiseErrors) throw;
  }
}

void TCirrelSheet::LoadFromResourceName(std::span<const uint8_t> Data, bool RaiseErrors) {
  LoadFromStream(Data, false, RaiseErrors);
}

void TCirrelSheet::LoadFromXyzResource(std::span<const uint8_t> Data, bool RaiseErrors) {
  LoadFromStream(Data, true, RaiseErrors);
}

void TCirrelSheet::FlipHorizontal() {
  for (int y = 0; y < Height_; ++y) std::reverse(ScanLine(y), ScanLine(y) + Width_);
}

namespace {

TRect Intersect(const TRect& A, const TRect& B) {
  TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

}  // namespace

bool TCirrelSheet::CompareRects(const TRect& RectA, const TRect& RectB) const {
  const TRect a = Intersect(RectA, GetBoundsRect());
  const TRect b = Intersect(RectB, GetBoundsRect());
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  if (a.Width() == 0) return true;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(ScanLine(a.Top + y) + a.Left, ScanLine(b.Top + y) + b.Left,
                    static_cast<size_t>(a.Width())) != 0)
      return false;
  return true;
}

bool TCirrelSheet::IsAreaBlank(const TRect& Area) const {
  const TRect a = Intersect(Area, GetBoundsRect());
  for (int y = a.Top; y < a.Bottom; ++y) {
    const uint8_t* row = ScanLine(y);
    if (std::any_of(row + a.Left, row + a.Right, [](uint8_t p) { return p != 0; })) return false;
  }
  return true;
}

bool TCirrelSheet::IsAreaSolid(const TRect& Area) const {
  const TRect a = Intersect(Area, GetBoundsRect());
  for (int y = a.Top; y < a.Bottom; ++y) {
    const uint8_t* row = ScanLine(y);
    if (std::find(row + a.Left, row + a.Right, 0) != row + a.Right) return false;
  }
  return true;
}

void TCirrelSheet::FillRect(const TRect& Area, uint8_t Index) {
  int x = Area.Left, w = Area.Width();
  int y = Area.Top, h = Area.Height();
  ClipSpan(x, w, Width_);
  ClipSpan(y, h, Height_);
  if (w <= 0 || h <= 0) return;
  for (int row = y; row < y + h; ++row)
    std::memset(ScanLine(row) + x, Index, static_cast<size_t>(w));
}

void TCirrelSheet::Draw(int X, int Y, const TCirrelSheet& Source, const TRect& SrcRect) {
  int sx = SrcRect.Left, sy = SrcRect.Top;
  int w = SrcRect.Width(), h = SrcRect.Height();
  if (!ClipBlitRect(X, Y, sx, sy, w, h, Source.Width_, Source.Height_, Width_, Height_)) return;
  for (int row = 0; row < h; ++row) {
    const uint8_t* src = Source.ScanLine(sy + row) + sx;
    uint8_t* dest = ScanLine(Y + row) + X;
    if (!Source.Transparent) {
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

double TableSin(uint8_t Angle) {
  return Trig().Sin[Angle];
}
double TableCos(uint8_t Angle) {
  return Trig().Cos[Angle];
}

// ---------------------------------------------------------------------------------------------
// Clipping. Sums are taken in 64 bits so that no rectangle, however far out, overflows.

namespace {

int ToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

void ClipSpan(int& Pos, int& Len, int Limit) {
  int64_t pos = Pos, len = Len;
  if (pos < 0) {
    len += pos;
    pos = 0;
  }
  if (pos + len > Limit) len = Limit - pos;
  Pos = ToInt(pos);
  Len = ToInt(len);
}

void ClipBlitAxis(int& Pos, int& OtherPos, int& Len, int Limit) {
  if (Pos < 0) OtherPos = ToInt(static_cast<int64_t>(OtherPos) - Pos);
  ClipSpan(Pos, Len, Limit);
}

bool ClipBlitRect(int& DestX, int& DestY, int& SrcX, int& SrcY, int& Width, int& Height,
                  int SrcWidth, int SrcHeight, int DestWidth, int DestHeight) {
  ClipBlitAxis(SrcX, DestX, Width, SrcWidth);
  ClipBlitAxis(SrcY, DestY, Height, SrcHeight);
  ClipBlitAxis(DestX, SrcX, Width, DestWidth);
  ClipBlitAxis(DestY, SrcY, Height, DestHeight);
  return Width > 0 && Height > 0;
}

bool ClipScaledAxis(int& Pos, int& OtherPos, int& Len, int Limit, int& OtherLen) {
  int64_t pos = Pos, other = OtherPos, len = Len, otherLen = OtherLen;
  bool visible = len > 0 && otherLen > 0;
  if (visible && pos < 0) {
    int64_t newLen = len + pos;
    if (newLen > 0) {
      otherLen = otherLen * newLen / len;
      other -= otherLen * pos / newLen;
      pos = 0;
    }
    len = newLen;
    visible = len > 0;
  }
  // A span wholly past the limit leaves nothing, not one column.
  if (visible && pos + len > Limit) {
    if (Limit - pos <= 0) {
      visible = false;
      len = Limit - pos;
    } else {
      otherLen = std::max<int64_t>(1, otherLen * (Limit - pos) / len);
      len = Limit - pos;
    }
  }
  Pos = ToInt(pos);
  OtherPos = ToInt(other);
  Len = ToInt(len);
  OtherLen = ToInt(otherLen);
  return visible && otherLen > 0;
}

bool ClipScaledBlitRect(int& SrcX, int& SrcY, int& SrcWidth, int& SrcHeight, int SrcLimitX,
                        int SrcLimitY, int& DestX, int& DestY, int& DestWidth, int& DestHeight,
                        int DestLimitX, int DestLimitY) {
  bool visible = ClipScaledAxis(SrcX, DestX, SrcWidth, SrcLimitX, DestWidth);
  visible = ClipScaledAxis(SrcY, DestY, SrcHeight, SrcLimitY, DestHeight) && visible;
  visible = ClipScaledAxis(DestX, SrcX, DestWidth, DestLimitX, SrcWidth) && visible;
  visible = ClipScaledAxis(DestY, SrcY, DestHeight, DestLimitY, SrcHeight) && visible;
  return visible;
}

bool ClipScaledBlitRectY(int& SrcY, int& SrcHeight, int SrcLimitY, int& DestY, int& DestHeight,
                         int DestLimitY) {
  bool visible = ClipScaledAxis(SrcY, DestY, SrcHeight, SrcLimitY, DestHeight);
  return ClipScaledAxis(DestY, SrcY, DestHeight, DestLimitY, SrcHeight) && visible;
}
