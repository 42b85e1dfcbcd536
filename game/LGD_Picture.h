#pragma once
// The fifty numbered pictures that event scripts show over the map and in battle: an image from
// the "Picture" folder with its place, zoom, transparency, colour tone and a rotation or wave,
// each of which can glide to a new value over a number of frames. Saved with the game.
#include <array>
#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "media/CirrelSheet.h"

class TCirrelBoard;

class TLcfgPictureItem : public TCatalogItem {
 public:
  enum : int32_t { kNoEffect = 0, kRotation = 1, kWave = 2 };

  explicit TLcfgPictureItem(int32_t id);
  KESTREL_RECORD_SCHEMA

  std::string Name;
  double StartX = 0, StartY = 0;
  double X = 0, Y = 0;
  uint8_t Scrolls = 0;
  double Zoom = 100;
  double UpperTransparency = 0;
  double LowerTransparency = 0;
  // Colour index 0 is not drawn, and the two halves are drawn each with its own transparency.
  uint8_t Transparent = 0;
  // Red, green, blue and saturation in percent.
  std::array<double, 4> Tone{100, 100, 100, 100};
  int32_t Effect = 0;
  double EffectStrength = 0;
  double TargetX = 0, TargetY = 0;
  int32_t TargetZoom = 100;
  int32_t TargetUpperTransparency = 0;
  int32_t TargetLowerTransparency = 0;
  std::array<int32_t, 4> TargetTone{100, 100, 100, 100};
  int32_t TargetEffectStrength = 0;
  int32_t Frames = 0;
  // In 256ths of a turn.
  double Angle = 0;
  int32_t WavePhase = 0;

  // The image's top half and bottom half (the whole image in the upper one without the
  // transparent flag).
  TCirrelSheet UpperSheet;
  TCirrelSheet LowerSheet;

  void Reset() override;
  // The image loaded again.
  void AfterLoad() override;

  void Show(const std::string& name, double x, double y, bool scrolls, int32_t zoom,
            int32_t upperTransparency, int32_t lowerTransparency, bool transparent, int32_t red,
            int32_t green, int32_t blue, int32_t saturation, int32_t effect, int32_t strength);
  void Move(double x, double y, int32_t zoom, int32_t upperTransparency, int32_t lowerTransparency,
            int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t effect,
            int32_t strength, int32_t frames);
  // The image goes; place, tone and the rest stay for a later move.
  void Erase();
  // Moves the picture by a number of pixels when it scrolls with the map.
  void Shift(double dx, double dy);

  void Update();
  // With the screen's flash and shake.
  void Draw(TCirrelBoard& board, int32_t flashRed, int32_t flashGreen, int32_t flashBlue,
            int32_t flashLevel, int32_t shakeX, int32_t shakeY);

  // The image from the "Picture" folder into both sheets; an image that cannot be read leaves
  // them empty, so the picture shows nothing.
  void LoadImage();

 private:
  // The whole image beside the two halves (while the halves are split): when both halves are
  // drawn at one opacity, a single draw of it puts the very same pixels on the board, since every
  // board pixel takes its colour from one source pixel, which lies in one half or the other.
  TCirrelSheet WholeSheet;
};

class TLcfgPicture : public TCatalogOf<TLcfgPictureItem> {
 public:
  static constexpr int32_t kCount = 50;

  TLcfgPicture() { CreatePictures(); }
  // Pictures 1..50 at their reset values.
  void Reset();
  // Makes sure pictures 1..50 exist.
  void CreatePictures();
  // The picture with a number 1..50, or null for any other number.
  TLcfgPictureItem* GetItem(int32_t number) const;
  // A list that does not read leaves the fifty pictures, fresh, and the error raised again.
  void LoadFromStream(TReader& r) override;

  void UpdateAll();
  // In number order: picture 50 on top.
  void DrawAll(TCirrelBoard& board);
  void EraseAll();
  // The view moved by an amount in 1/16 pixel: the pictures that scroll with the map go along.
  void ScrollUp(int32_t amount);
  void ScrollDown(int32_t amount);
  void ScrollLeft(int32_t amount);
  void ScrollRight(int32_t amount);

 private:
  void ShiftAll(double dx, double dy);
};

// The pictures; the save-data object creates them.
extern TLcfgPicture* LcfgPicture;
