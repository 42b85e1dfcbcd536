/*
 * Keeps each event picture's current and target values, glides the one toward the other and draws
 * the result. Show sets both sides alike and loads the image; Move sets new targets and a frame
 * count; Update, meant to run once per frame, takes one step of the glide and of the rotation or
 * wave; Draw reads only current values. The image lives in sheets that are not saved, so it is
 * built again from the name after loading. The list class keeps pictures 1 to 50 in existence,
 * passes the screen's flash and shake to them and shifts those that scroll with the map.
 */
#include "game/LGD_Picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/EffectMath.h"
#include "game/LGD_Screen.h"
#include "media/AssetReport.h"
#include "media/CirrelBoard.h"
#include "media/RuntimeData.h"

TLcfgPicture* LcfgPicture = nullptr;

namespace {

// The schema binds a chunk to something that yields a reference, so one element of the tone array
// is reached through a function made for its index.
template <size_t I>
double& ToneAt(TLcfgPictureItem& r) {
  return r.Tone[I];
}
template <size_t I>
int32_t& TargetToneAt(TLcfgPictureItem& r) {
  return r.TargetTone[I];
}

// One glide step toward the target over the frames left plus one.
void Glide(double& value, double target, int32_t divisor) {
  // Dividing by the steps still to go gives even steps: from 0 to 100 with divisors 4, 3, 2, 1 the
  // value goes 25, 50, 75, 100. Divisor 1 lands on the target, and the divisor must not be 0.
  value += (target - value) / divisor;
}

// Opacity of a transparency in percent.
int32_t OpacityOf(double transparency) {
  // 0 percent gives 255, 20 percent gives 204 and 100 percent gives 0. The clamp holds percentages
  // outside 0 to 100, which a loaded record may carry.
  return std::clamp(RoundHalfEven(255 - transparency * 255 / 100), 0, 255);
}

}  // namespace

// The sheets are not listed here, so the image itself is not part of the record; AfterLoad
// rebuilds it from Name and Transparent.
const TRecordSchema& TLcfgPictureItem::Schema() {
  using R = TLcfgPictureItem;
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", chunk::kOmitIfEmpty),
      chunk::Double<&R::StartX>(2, "StartX", 0.0, 0.0),
      chunk::Double<&R::StartY>(3, "StartY", 0.0, 0.0),
      chunk::Double<&R::X>(4, "X", 0.0, 0.0),
      chunk::Double<&R::Y>(5, "Y", 0.0, 0.0),
      chunk::Flag<&R::Scrolls>(6, "Scrolls", 0, 0),
      chunk::Double<&R::Zoom>(7, "Zoom", 100.0, 100.0),
      chunk::Double<&R::UpperTransparency>(8, "UpperTransparency", 0.0, 0.0),
      chunk::Flag<&R::Transparent>(9, "Transparent", 0, 0),
      chunk::Double<&ToneAt<0>>(11, "Red", 100.0, 100.0),
      chunk::Double<&ToneAt<1>>(12, "Green", 100.0, 100.0),
      chunk::Double<&ToneAt<2>>(13, "Blue", 100.0, 100.0),
      chunk::Double<&ToneAt<3>>(14, "Saturation", 100.0, 100.0),
      chunk::Int<&R::Effect>(15, "Effect", 0, 0),
      chunk::Double<&R::EffectStrength>(16, "EffectStrength", 0.0, 0.0),
      chunk::Double<&R::LowerTransparency>(18, "LowerTransparency", 0.0, 0.0),
      chunk::Double<&R::TargetX>(31, "TargetX", 0.0, 0.0),
      chunk::Double<&R::TargetY>(32, "TargetY", 0.0, 0.0),
      chunk::Int<&R::TargetZoom>(33, "TargetZoom", 100, 100),
      chunk::Int<&R::TargetUpperTransparency>(34, "TargetUpperTransparency", 0, 0),
      chunk::Int<&R::TargetLowerTransparency>(35, "TargetLowerTransparency", 0, 0),
      chunk::Int<&TargetToneAt<0>>(41, "TargetRed", 100, 100),
      chunk::Int<&TargetToneAt<1>>(42, "TargetGreen", 100, 100),
      chunk::Int<&TargetToneAt<2>>(43, "TargetBlue", 100, 100),
      chunk::Int<&TargetToneAt<3>>(44, "TargetSaturation", 100, 100),
      chunk::Int<&R::TargetEffectStrength>(46, "TargetEffectStrength", 0, 0),
      chunk::Int<&R::Frames>(51, "Frames", 0, 0),
      chunk::Double<&R::Angle>(52, "Angle", 0.0, 0.0),
      chunk::Int<&R::WavePhase>(53, "WavePhase", 0, 0),
  };
  return s;
}

TLcfgPictureItem::TLcfgPictureItem(int32_t id) : TCatalogItem(id) {
  Reset();
}

// The sheets stand outside the schema, so they are freed here beside the fields; otherwise the old
// image would still be drawn.
void TLcfgPictureItem::Reset() {
  ResetFields();
  UpperSheet.FreeImage();
  LowerSheet.FreeImage();
  WholeSheet.FreeImage();
}

void TLcfgPictureItem::AfterLoad() {
  // Values that no command gives are made harmless: no real that is not a number, no negative
  // frame count.
  for (double* v :
       {&StartX, &StartY, &X, &Y, &Zoom, &UpperTransparency, &LowerTransparency, &EffectStrength,
        &TargetX, &TargetY, &Angle, &Tone[0], &Tone[1], &Tone[2], &Tone[3]})
    if (!std::isfinite(*v)) *v = 0;
  // Update divides by Frames + 1, so a loaded -1 would divide by zero. With 0 the next update goes
  // straight to the targets.
  Frames = std::max(Frames, 0);
  LoadImage();
}

void TLcfgPictureItem::LoadImage() {
  UpperSheet.FreeImage();
  LowerSheet.FreeImage();
  WholeSheet.FreeImage();
  // With an empty name the sheets stay empty, which Draw takes as nothing to draw.
  if (Name.empty()) return;
  const std::string file = FindAssetFile(Name, "Picture", ImageExtensions);
  UpperSheet.AutoSize = LowerSheet.AutoSize = true;
  // Only the first load of the file goes through the reporting loader; the further loads of the
  // same file use the plain one.
  LoadPictureOrReport(UpperSheet, file);
  LowerSheet.LoadFromFile(file, false);
  UpperSheet.Transparent = LowerSheet.Transparent = Transparent != 0;
  // Without the flag the upper sheet keeps the whole image. The lower sheet has been loaded all
  // the same, because Draw looks at its size to tell whether there is an image.
  if (!Transparent) return;
  WholeSheet.AutoSize = true;
  WholeSheet.LoadFromFile(file, false);
  WholeSheet.Transparent = true;
  // The upper sheet keeps the top rows, the lower sheet the bottom rows.
  const int32_t height = UpperSheet.Height(), width = UpperSheet.Width(), half = height / 2;
  // A row is blanked by filling it with colour index 0, one byte a pixel, which the transparent
  // flag leaves undrawn. With an odd height of 5, half is 2: the upper sheet keeps rows 0 and 1,
  // the lower one rows 2 to 4.
  for (int32_t row = half; row < height; ++row)
    std::memset(UpperSheet.ScanLine(row), 0, static_cast<size_t>(width));
  for (int32_t row = 0; row < half && row < LowerSheet.Height(); ++row)
    std::memset(LowerSheet.ScanLine(row), 0, static_cast<size_t>(LowerSheet.Width()));
}

void TLcfgPictureItem::Show(const std::string& name, double x, double y, bool scrolls, int32_t zoom,
                            int32_t upperTransparency, int32_t lowerTransparency, bool transparent,
                            int32_t red, int32_t green, int32_t blue, int32_t saturation,
                            int32_t effect, int32_t strength) {
  Name = name;
  StartX = X = x;
  StartY = Y = y;
  Scrolls = scrolls ? 1 : 0;
  Zoom = zoom;
  UpperTransparency = upperTransparency;
  LowerTransparency = lowerTransparency;
  Transparent = transparent ? 1 : 0;
  Tone = {static_cast<double>(red), static_cast<double>(green), static_cast<double>(blue),
          static_cast<double>(saturation)};
  Effect = effect;
  // Without an effect, Update treats a strength other than 0 as a rotation winding down, so it has
  // to be 0 here or a still picture could begin to turn.
  EffectStrength = effect == kNoEffect ? 0 : strength;
  TargetX = X;
  TargetY = Y;
  TargetZoom = zoom;
  TargetUpperTransparency = upperTransparency;
  TargetLowerTransparency = lowerTransparency;
  TargetTone = {red, green, blue, saturation};
  TargetEffectStrength = static_cast<int32_t>(EffectStrength);
  // Targets equal the current values and no frames are left, so updates hold the picture where it
  // is until a Move.
  Frames = 0;
  Angle = 0;
  WavePhase = 0;
  // Loading comes last because it reads Name and Transparent.
  LoadImage();
}

void TLcfgPictureItem::Move(double x, double y, int32_t zoom, int32_t upperTransparency,
                            int32_t lowerTransparency, int32_t red, int32_t green, int32_t blue,
                            int32_t saturation, int32_t effect, int32_t strength, int32_t frames) {
  if (Scrolls) {
    // The glide still to go is kept on top of the new place: the map may have moved it.
    const double oldTargetX = TargetX, oldTargetY = TargetY;
    // StartX and StartY are set first because the sums below use them. A picture at 100 on its way
    // to 140 that is sent to 200 gets the target 200 + (140 - 100) = 240.
    StartX = X;
    StartY = Y;
    TargetX = x + (oldTargetX - StartX);
    TargetY = y + (oldTargetY - StartY);
  } else {
    TargetX = x;
    TargetY = y;
  }
  TargetZoom = zoom;
  TargetUpperTransparency = upperTransparency;
  TargetLowerTransparency = lowerTransparency;
  TargetTone = {red, green, blue, saturation};
  // The same effect glides to its new strength. A wave that is switched off stays a wave and fades
  // to strength 0. A different effect starts at full strength at once, without a glide.
  if (effect != kNoEffect && effect == Effect) {
    TargetEffectStrength = strength;
  } else if (effect == kNoEffect && Effect == kWave) {
    TargetEffectStrength = 0;
  } else if (effect == kNoEffect && Effect == kRotation) {
    // The rotation winds down: it finishes its turn upright.
    Effect = kNoEffect;
  } else if (effect != kNoEffect) {
    Effect = effect;
    EffectStrength = strength;
    TargetEffectStrength = strength;
  }
  // A count of 0 or less makes the next Update reach the targets in one step.
  Frames = std::max(frames, 0);
}

void TLcfgPictureItem::Erase() {
  // With the name gone, a game saved now does not bring the image back when it is loaded.
  Name.clear();
  UpperSheet.FreeImage();
  LowerSheet.FreeImage();
  WholeSheet.FreeImage();
}

// Start, current and target places move by the same amount, so the distance still to glide is
// unchanged and the glide does not pull the picture back against the scroll.
void TLcfgPictureItem::Shift(double dx, double dy) {
  if (!Scrolls) return;
  StartX += dx;
  StartY += dy;
  X += dx;
  Y += dy;
  TargetX += dx;
  TargetY += dy;
}

void TLcfgPictureItem::Update() {
  // Counting down before dividing makes a move of 4 frames use the divisors 4, 3, 2, 1 and arrive
  // on the fourth update. With no frames left the divisor stays 1.
  if (Frames > 0) --Frames;
  const int32_t d = Frames + 1;
  Glide(X, TargetX, d);
  Glide(Y, TargetY, d);
  Glide(Zoom, TargetZoom, d);
  Glide(UpperTransparency, TargetUpperTransparency, d);
  Glide(LowerTransparency, TargetLowerTransparency, d);
  for (size_t i = 0; i < Tone.size(); ++i) Glide(Tone[i], TargetTone[i], d);
  if (Effect == kRotation) {
    Glide(EffectStrength, TargetEffectStrength, d);
    // The angle may grow past a full turn here; Draw reduces it to 0 to 255.
    Angle += EffectStrength;
  } else if (Effect == kWave) {
    Glide(EffectStrength, TargetEffectStrength, d);
    // The phase stays below 256, so it fits the byte Draw passes on, and repeats after 32 updates.
    WavePhase = (WavePhase + 8) % 256;
  } else {
    // Winding down: it keeps turning while many frames are left, then finishes its turn and
    // stops upright. A turn the other way (a negative strength) winds down alike.
    const double k = std::trunc(EffectStrength);
    // A strength that truncates to 0 has no turn to finish, and it would be the divisor in the
    // next line.
    if (k == 0 || !std::isfinite(k)) return;
    // Frames a full turn takes: strength 10 gives 25. With more than 25 frames left the picture
    // goes on turning; after that it turns only until the angle passes 256, as from 250 to 260,
    // and is set to 0. At 0 it then stays.
    const double perTurn = std::trunc(256 / std::fabs(k));
    if (perTurn < Frames || Angle != 0) {
      Angle = std::fmod(Angle, 256.0);
      Angle += EffectStrength;
      if (perTurn >= Frames && std::fabs(Angle) >= 256) Angle = 0;
    }
  }
}

void TLcfgPictureItem::Draw(TCirrelBoard& board, int32_t flashRed, int32_t flashGreen,
                            int32_t flashBlue, int32_t flashLevel, int32_t shakeX, int32_t shakeY) {
  if (LowerSheet.Width() == 0 || LowerSheet.Height() == 0) return;
  const double x = X + shakeX, y = Y + shakeY, zoom = Zoom / 100;
  auto drawSheet = [&](TCirrelSheet& sheet, double transparency) {
    sheet.OwnColor.SetAll(
        std::clamp(RoundHalfEven(Tone[0]), 0, 200), std::clamp(RoundHalfEven(Tone[1]), 0, 200),
        std::clamp(RoundHalfEven(Tone[2]), 0, 200), std::clamp(RoundHalfEven(Tone[3]), 0, 200),
        std::clamp(flashRed, 0, 31), std::clamp(flashGreen, 0, 31), std::clamp(flashBlue, 0, 31),
        std::clamp(flashLevel, 0, 32));
    sheet.Opacity = OpacityOf(transparency);
    const TRect source = sheet.GetBoundsRect();
    const double originX = sheet.Width() / 2.0, originY = sheet.Height() / 2.0;
    if (Effect == kWave) {
      board.WaveDraw(RoundHalfEven(x), RoundHalfEven(y), sheet, source, originX, originY,
                     RoundHalfEven(EffectStrength * 4), 32, static_cast<uint8_t>(WavePhase), zoom);
    } else if (Effect == kNoEffect && Angle == 0) {
      board.ZoomDraw(x, y, sheet, source, originX, originY, zoom);
    } else {
      // The angle is brought into 0 to 255 for the byte: -64 becomes 192, and 255.6 rounds to 256
      // and becomes 0.
      const auto angle = static_cast<uint8_t>(
          FloorMod(static_cast<int64_t>(std::nearbyint(std::fmod(Angle, 256.0))), 256));
      board.RotateDraw(x, y, sheet, source, originX, originY, angle, zoom);
    }
  };
  // The rounded opacities are compared, not the percentages, since only they reach the sheets. The
  // width test falls back to the two halves when the whole sheet did not load like the upper one.
  if (Transparent && OpacityOf(UpperTransparency) == OpacityOf(LowerTransparency) &&
      WholeSheet.Width() == UpperSheet.Width()) {
    drawSheet(WholeSheet, UpperTransparency);
    return;
  }
  drawSheet(UpperSheet, UpperTransparency);
  if (Transparent) drawSheet(LowerSheet, LowerTransparency);
}

// ---- The fifty pictures -----------------------------------------------------------------------

void TLcfgPicture::CreatePictures() {
  for (int32_t id = 1; id <= kCount; ++id) GetOrCreateItem(id);
}

void TLcfgPicture::Reset() {
  Clear();
  CreatePictures();
}

TLcfgPictureItem* TLcfgPicture::GetItem(int32_t number) const {
  return number >= 1 && number <= kCount ? FindItem(number) : nullptr;
}

void TLcfgPicture::LoadFromStream(TReader& r) {
  try {
    TCatalogOf<TLcfgPictureItem>::LoadFromStream(r);
  } catch (...) {
    Reset();
    throw;
  }
  // A saved list may hold fewer than fifty pictures; the gaps are filled so that GetItem finds
  // each number.
  CreatePictures();
}

void TLcfgPicture::UpdateAll() {
  for (int32_t id = 1; id <= kCount; ++id)
    if (TLcfgPictureItem* p = FindItem(id)) p->Update();
}

void TLcfgPicture::DrawAll(TCirrelBoard& board) {
  // Without a screen object the pictures are drawn with no flash and no shake.
  const TLcfgScreen* screen = LcfgScreen;
  const int32_t red = screen ? screen->FlashRed : 0, green = screen ? screen->FlashGreen : 0;
  const int32_t blue = screen ? screen->FlashBlue : 0, level = screen ? screen->GetFlashLevel() : 0;
  const int32_t shakeX = screen ? screen->ShakeX : 0, shakeY = screen ? screen->ShakeY : 0;
  for (int32_t id = 1; id <= kCount; ++id)
    if (TLcfgPictureItem* p = FindItem(id)) p->Draw(board, red, green, blue, level, shakeX, shakeY);
}

void TLcfgPicture::EraseAll() {
  for (int32_t i = 0; i < Count(); ++i) ItemAt(i)->Erase();
}

void TLcfgPicture::ShiftAll(double dx, double dy) {
  for (int32_t i = 0; i < Count(); ++i) ItemAt(i)->Shift(dx, dy);
}

void TLcfgPicture::ScrollUp(int32_t amount) {
  // Dividing by 16.0 keeps fractions: an amount of 8 moves the pictures by half a pixel, and small
  // scroll steps add up in the double coordinates.
  ShiftAll(0, -amount / 16.0);
}
void TLcfgPicture::ScrollDown(int32_t amount) {
  ShiftAll(0, amount / 16.0);
}
void TLcfgPicture::ScrollLeft(int32_t amount) {
  ShiftAll(-amount / 16.0, 0);
}
void TLcfgPicture::ScrollRight(int32_t amount) {
  ShiftAll(amount / 16.0, 0);
}
