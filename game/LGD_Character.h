#pragma once
// Map characters: the base of the party, the live map events and the vehicles. A character has a
// tile position and a direction, a step or jump in progress counted in 1/256 of a tile, a speed
// and a move frequency, a forced move route, a walking animation, a colour flash and a graphic
// (a frame of a character sheet, or one upper-layer tile). It decides whether a move to a
// neighbouring tile is possible, makes steps and jumps, interprets move-route commands and draws
// itself.
#include <array>
#include <climits>
#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_MoveRoute.h"
#include "data/MapView.h"
#include "media/CirrelBoard.h"
#include "media/CirrelSheet.h"
#include "media/Types.h"

class TLcfEventItem;

// What the screen lays over the map's characters as they are drawn: its shake in pixels and,
// when Toned, its tone and flash given to each character sheet. The map scene takes it from the
// screen effects and hands it to every character it draws; the default look neither shakes nor
// tones.
struct TScreenLook {
  TPoint Shake{};
  bool Toned = false;
  int Red = 100, Green = 100, Blue = 100, Saturation = 100;
  int FlashRed = 0, FlashGreen = 0, FlashBlue = 0, FlashLevel = 0;
  // The sheet's screen-wide colour control takes the tone and flash (nothing when not Toned).
  void ApplyTone(TCirrelSheet& sheet) const {
    if (Toned)
      sheet.ScreenColor.SetAll(Red, Green, Blue, Saturation, FlashRed, FlashGreen, FlashBlue,
                               FlashLevel);
  }
};

// Directions: 0 up, 1 right, 2 down, 3 left, then the diagonals 4 up-right, 5 down-right,
// 6 down-left, 7 up-left. Facings are 0..3.
enum : int32_t {
  kDirUp = 0,
  kDirRight = 1,
  kDirDown = 2,
  kDirLeft = 3,
  kDirUpRight = 4,
  kDirDownRight = 5,
  kDirDownLeft = 6,
  kDirUpLeft = 7,
};

// The sides of a tile as the tile flags number them: 0 down, 1 left, 2 right, 3 up; 4 for no
// side (the same tile, a tile that is no neighbour, or a diagonal).
enum : int32_t {
  kEdgeDown = 0,
  kEdgeLeft = 1,
  kEdgeRight = 2,
  kEdgeUp = 3,
  kEdgeNone = 4,
};

// Layers: below the party, the party's, above.
enum : uint8_t {
  kLayerBelow = 0,
  kLayerParty = 1,
  kLayerAbove = 2,
};

// Animation kinds.
enum : uint8_t {
  kAnimWalk = 0,         // animates while moving, rests on a standing frame
  kAnimAlways = 1,       // animates always
  kAnimWalkFixed = 2,    // as 0, and the facing stays fixed against the route's release
  kAnimAlwaysFixed = 3,  // as 1, likewise
  kAnimNone = 4,         // never animates; facing fixed likewise
  kAnimSpin = 5,         // the facing turns clockwise
};

// Move-route command codes beyond the moves 0..7 and the operand commands of the route record.
enum : int32_t {
  kMoveRandom = 8,
  kMoveTowardHero = 9,
  kMoveAwayFromHero = 10,
  kMoveForward = 11,
  kFaceUp = 12,
  kFaceLeft = 15,
  kTurnRight = 16,
  kTurnLeft = 17,
  kTurnAround = 18,
  kTurnRandom90 = 19,
  kFaceRandomDir = 20,
  kFaceHeroDir = 21,
  kFaceAwayFromHeroDir = 22,
  kMoveWait = 23,
  kMoveBeginJump = 24,
  kMoveEndJump = 25,
  kMoveFixFacing = 26,
  kMoveReleaseFacing = 27,
  kMoveSpeedUp = 28,
  kMoveSpeedDown = 29,
  kMoveFrequencyUp = 30,
  kMoveFrequencyDown = 31,
  kMoveThroughOn = 36,
  kMoveThroughOff = 37,
  kMoveStopAnimation = 38,
  kMoveResumeAnimation = 39,
  kMoveTransparencyUp = 40,
  kMoveTransparencyDown = 41,
};

// The tables of the unit, by speed 1..6 or frequency 1..8.
struct TCharacterTables {
  static constexpr int32_t kMinSpeed = 1, kMaxSpeed = 6;
  static constexpr int32_t kMinFrequency = 1, kMaxFrequency = 8;
  static constexpr int32_t kMaxTransparency = 7;
  static constexpr int32_t kTileSteps = 256;
  static constexpr std::array<int32_t, 9> kWaitFrames{0, 256, 128, 64, 32, 16, 8, 4, 0};
  static constexpr std::array<int32_t, 7> kWalkSteps{0, 4, 8, 16, 32, 64, 128};
  static constexpr std::array<int32_t, 7> kJumpSteps{0, 8, 12, 16, 24, 32, 64};
  static constexpr std::array<int32_t, 7> kMovingPeriod{0, 12, 10, 8, 6, 5, 4};
  static constexpr std::array<int32_t, 7> kStandingPeriod{0, 16, 12, 10, 8, 7, 6};
  static constexpr std::array<int32_t, 7> kSpinPeriod{0, 24, 16, 12, 8, 6, 4};
  // The frames to wait between self-moves at a frequency (clamped into 1..8).
  static int32_t WaitFrames(int32_t frequency);
};

// One step in each direction 0..7.
struct TDirectionStep {
  int32_t X;
  int32_t Y;
};
TDirectionStep DirectionStep(int32_t direction);

// A row of the move-route codes' table (LGD_Character.cpp).
struct TRouteCodeRow;

class TLcfgCharacter : public TCatalogItem {
 public:
  explicit TLcfgCharacter(int32_t id);
  KESTREL_RECORD_SCHEMA
  // The base's chunks, for subclasses that add chunks of their own to them.
  static std::vector<TFieldDef> CharacterFields();

  uint8_t Active = 1;
  int32_t MapID = 0;
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t MoveDirection = kDirDown;
  uint8_t Facing = kDirDown;
  int32_t AnimFrame = 1;
  int32_t Transparency = 0;
  int32_t StepRemaining = 0;
  int32_t Frequency = 2;
  // The frequency a forced route replaced; not saved (a load takes the frequency in force).
  int32_t SavedFrequency = 2;
  uint8_t Layer = kLayerParty;
  uint8_t BlocksEvents = 0;
  uint8_t AnimKind = kAnimWalk;
  uint8_t FacingFixed = 0;
  int32_t Speed = 3;
  TLcfMoveRoute MoveRoute;
  uint8_t ForcedRoute = 0;
  int32_t RouteIndex = 0;
  uint8_t RouteDone = 0;
  uint8_t Hidden = 0;
  uint8_t RouteThrough = 0;
  uint8_t AnimStopped = 0;
  uint8_t Through = 0;
  int32_t StopCounter = 0;
  int32_t AnimCounter = 0;
  int32_t WaitThreshold = 0;
  uint8_t Jumping = 0;
  int32_t JumpOriginX = 0;
  int32_t JumpOriginY = 0;
  uint8_t RunningOwnScript = 0;
  uint8_t Aloft = 0;
  std::string SheetName;
  int32_t CharIndex = 0;
  uint8_t Updated = 0;
  int32_t FlashRed = 100;
  int32_t FlashGreen = 100;
  int32_t FlashBlue = 100;
  double FlashLevel = 0.0;
  int32_t FlashFrames = 0;
  // The character's place in the live map's index of events by tile (not saved); -1 for none.
  int32_t OccupancySlot = -1;

  // Every table index of a loaded record is brought into its range, and the frequency a forced
  // route replaced becomes the frequency in force.
  void AfterLoad() override;

  // Setters that keep their values inside the tables.
  void SetSpeed(int32_t speed);
  void SetFrequency(int32_t frequency);
  void SetDirection(int32_t direction);
  void SetFacing(int32_t facing);
  void SetTransparency(int32_t level);
  void SetAnimKind(int32_t kind);
  void SetLayer(int32_t layer);

  virtual bool IsOnScreen() const;
  virtual bool CollidesWith(const TLcfgCharacter& other, bool heroLayerToo) const;
  // Whether a move from a tile to a neighbouring one is possible; FromX = INT_MAX for a jump.
  virtual bool CanPass(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
  virtual void Move(int32_t direction);
  virtual void AdvanceStep(int32_t amount);
  virtual void UpdateAnimation();
  // The character's own moves when no step is in progress: the party's input, an event's move
  // type, a vehicle's route.
  virtual void UpdateSelfMovement() = 0;
  virtual void UpdateFacing();
  virtual void SetGraphic(const std::string& sheetName, int32_t index);
  virtual void SetPosition(int32_t mapId, int32_t x, int32_t y);
  // Entering map MapId: the character takes its place from the map file's event. A plain
  // character stands where the event stands; a live map event binds to it and chooses its page.
  virtual void SetupFrom(TLcfEventItem& source, int32_t mapId);
  // A character with pages (a live map event) chooses its page again, as part of a refresh of
  // the map's events; other characters have none.
  virtual void ChoosePageNow() {}
  // The map file's event the character stands for (a live map event's), or null.
  virtual const TLcfEventItem* DataBaseEvent() const { return nullptr; }
  // Once a frame (at most): the self-move, the flash, the step and the animation.
  virtual void Update();
  // Draws the character as the screen looks this frame.
  virtual void Draw(TCirrelBoard& board, const TScreenLook& look);

  void SetFlash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames);
  // Starts a forced route from an encoded command buffer.
  void StartMoveRoute(const uint8_t* commands, size_t size, int32_t frequency, bool repeat,
                      bool skipIfBlocked);
  void EndMoveRoute();
  // Interprets route commands from Index on (the character's own route and index for a forced
  // route, an event's page route otherwise).
  void ExecuteMoveRoute(TLcfMoveRoute& route, int32_t& index, bool forced);
  void SetHidden(bool hidden);

  // Facing operations: each changes the move direction only.
  void FaceToward(int32_t x, int32_t y);
  void TurnLeft();
  void TurnRight();
  void TurnAround();
  void TurnRandom90();
  void FaceRandom();
  void FaceHero();
  void FaceAwayFromHero();

  void Jump(int32_t x, int32_t y);

  int32_t GetScreenX() const;
  int32_t GetScreenY() const;
  int32_t GetJumpHeight() const;
  int32_t GetTerrainID() const;
  int32_t GetBushDepth() const;
  bool IsOnSameTileAs(const TLcfgCharacter& other) const;
  // The side of the tile (FromX, FromY) that faces (ToX, ToY): a difference beyond one tile on a
  // looping axis is first brought back by the map's size (the neighbour across the seam); then
  // a difference on both axes gives kEdgeNone, and one on a single axis the side its sign
  // points to. On a looping map two tiles wide or high the neighbours on either side are the same
  // tile, so callers give the step as it was taken (the target unwrapped) for the side to be the
  // one the step crosses.
  static int32_t DirectionTo(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
  // How the character stands on the screen this frame, for the map view.
  TMapSprite GetSprite() const;

 protected:
  // Runs the forced route when one runs; whether one did.
  bool UpdateForcedRoute();
  // Draws the sprite with the character's flash and the screen's tone and shake.
  void DrawSprite(TCirrelBoard& board, const TMapSprite& sprite, const TScreenLook& look);

 private:
  // The row of a move-route code (null for a code without one).
  static const TRouteCodeRow* FindRouteCode(int32_t code);
  // The direction a move command (0..11) or a turn command (12..22) heads in.
  void HeadAs(int32_t code);
  bool PerformMoveCommand(int32_t code);
  void PerformTurnCommand(int32_t code);
  // The begin-jump command at Index: false when the route ended before its end jump.
  bool PerformJump(TLcfMoveRoute& route, int32_t& index);
  void PerformOtherCommand(const TLcfMoveRouteItem& command);
};

// A character with no behaviour of its own: it follows forced routes only. Tests, benchmarks
// and the live map's events before their own unit supplies a class of its own use it.
class TLcfgPlainCharacter : public TLcfgCharacter {
 public:
  explicit TLcfgPlainCharacter(int32_t id) : TLcfgCharacter(id) {}
  void UpdateSelfMovement() override { UpdateForcedRoute(); }
};
