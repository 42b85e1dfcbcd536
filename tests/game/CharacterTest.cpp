// Map characters: screen position, jumps, facing, collisions and passability, moves, and the
// move-route interpreter's timing, blocked moves, waits and random commands.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "ScriptedRandom.h"

namespace {

using Character = GameWorld;

TEST_F(Character, ScreenPositionWhileStepping) {
  struct TCase {
    int32_t Direction;
    int32_t Step;
    int32_t ScreenX;
    int32_t ScreenY;
  };
  // Standing on (5, 5) of a view at the map's corner: anchor (88, 96).
  const TCase cases[] = {
      {kDirRight, 0, 88, 96},      {kDirRight, 256, 72, 96},   {kDirRight, 128, 80, 96},
      {kDirRight, 1, 87, 96},      {kDirLeft, 128, 96, 96},    {kDirLeft, 255, 103, 96},
      {kDirDown, 128, 88, 88},     {kDirDown, 17, 88, 94},     {kDirUp, 128, 88, 104},
      {kDirUpRight, 64, 84, 100},  {kDirDownLeft, 64, 92, 92}, {kDirDownRight, 200, 75, 83},
      {kDirUpLeft, 200, 100, 108},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << c.Direction << " step " << c.Step);
    Hero.X = 5;
    Hero.Y = 5;
    Hero.MoveDirection = static_cast<uint8_t>(c.Direction);
    Hero.StepRemaining = c.Step;
    EXPECT_EQ(Hero.GetScreenX(), c.ScreenX);
    EXPECT_EQ(Hero.GetScreenY(), c.ScreenY);
  }
  // The view's position in 1/16 pixel moves every anchor.
  File.Resize(40, 40);
  Map.SetViewX(16 * 10 + 5);
  Map.SetViewY(16 * 20);
  Hero.StepRemaining = 0;
  EXPECT_EQ(Hero.GetScreenX(), 88 - 10);
  EXPECT_EQ(Hero.GetScreenY(), 96 - 20);
}

TEST_F(Character, JumpHeightAndPosition) {
  struct TCase {
    int32_t Step;
    int32_t Height;
  };
  for (TCase c : {TCase{256, 0}, TCase{200, 11}, TCase{128, 16}, TCase{64, 12}, TCase{1, 1}}) {
    SCOPED_TRACE(c.Step);
    Hero.Jumping = 1;
    Hero.StepRemaining = c.Step;
    EXPECT_EQ(Hero.GetJumpHeight(), c.Height);
  }
  Hero.Jumping = 0;
  EXPECT_EQ(Hero.GetJumpHeight(), 0);

  Hero.SetPosition(1, 3, 5);
  Hero.Jump(5, 4);
  EXPECT_EQ(Hero.X, 5);
  EXPECT_EQ(Hero.Y, 4);
  EXPECT_EQ(Hero.JumpOriginX, 3);
  EXPECT_EQ(Hero.JumpOriginY, 5);
  EXPECT_EQ(Hero.Facing, kDirRight);
  Hero.StepRemaining = 128;  // half way: x between 3 and 5 tiles, y between 5 and 4
  EXPECT_EQ(Hero.GetScreenX(), 4 * 16 + 8);
  EXPECT_EQ(Hero.GetScreenY(), 72 + 16);
  // A jump onto the own tile is always made, even onto a wall.
  Hero.SetPosition(1, 2, 2);
  Wall(2, 2);
  Hero.Jump(2, 2);
  EXPECT_TRUE(Hero.Jumping);
  // A jump onto a wall, or off a map that does not loop, is not.
  Hero.SetPosition(1, 2, 3);
  Hero.Jumping = 0;
  Hero.Jump(2, 2);
  Hero.Jump(-1, 3);
  EXPECT_FALSE(Hero.Jumping);
  EXPECT_EQ(Hero.StepRemaining, 0);
}

TEST_F(Character, UpdateFacingOnDiagonals) {
  // Rows: the diagonal 4..7; columns: the facing before, up, right, down, left.
  const uint8_t after[4][4] = {
      {kDirUp, kDirRight, kDirUp, kDirRight},      // up-right
      {kDirDown, kDirRight, kDirDown, kDirRight},  // down-right
      {kDirDown, kDirLeft, kDirDown, kDirLeft},    // down-left
      {kDirUp, kDirLeft, kDirUp, kDirLeft},        // up-left
  };
  for (int32_t d = 4; d < 8; ++d)
    for (uint8_t f = 0; f < 4; ++f) {
      Hero.Facing = f;
      Hero.MoveDirection = static_cast<uint8_t>(d);
      Hero.UpdateFacing();
      EXPECT_EQ(Hero.Facing, after[d - 4][f]) << "direction " << d << " facing " << int(f);
    }
  Hero.FacingFixed = 1;
  Hero.MoveDirection = kDirUp;
  Hero.UpdateFacing();
  EXPECT_EQ(Hero.Facing, after[3][3]);
}

TEST_F(Character, FaceTowardTiesGoVertical) {
  struct TCase {
    int32_t X, Y;
    int32_t Direction;
  };
  Hero.SetPosition(1, 5, 5);
  for (TCase c : {TCase{9, 6, kDirRight}, TCase{1, 4, kDirLeft}, TCase{7, 7, kDirDown},
                  TCase{3, 3, kDirUp}, TCase{5, 5, kDirDown}, TCase{19, 5, kDirRight}}) {
    Hero.FaceToward(c.X, c.Y);
    EXPECT_EQ(Hero.MoveDirection, c.Direction) << c.X << "," << c.Y;
  }
}

class LoopingCharacter : public GameWorld {
 protected:
  LoopingCharacter() : GameWorld(20, 15, kScrollBoth) {}
};

TEST_F(LoopingCharacter, FacingAndSidesAcrossTheSeam) {
  Hero.SetPosition(1, 1, 5);
  Hero.FaceToward(19, 5);  // two tiles to the left across the seam
  EXPECT_EQ(Hero.MoveDirection, kDirLeft);
  Hero.SetPosition(1, 18, 1);
  Hero.FaceToward(0, 2);  // two right across the seam, one down
  EXPECT_EQ(Hero.MoveDirection, kDirRight);
  Hero.FaceToward(0, 13);  // two right, three up across the other seam
  EXPECT_EQ(Hero.MoveDirection, kDirUp);
  Hero.FaceToward(18, 14);
  EXPECT_EQ(Hero.MoveDirection, kDirUp);
  EXPECT_EQ(TLcfgCharacter::DirectionTo(19, 0, 0, 0), kEdgeRight);
  EXPECT_EQ(TLcfgCharacter::DirectionTo(0, 0, 19, 0), kEdgeLeft);
  EXPECT_EQ(TLcfgCharacter::DirectionTo(0, 14, 0, 0), kEdgeDown);
  EXPECT_EQ(TLcfgCharacter::DirectionTo(0, 0, 0, 14), kEdgeUp);
  EXPECT_EQ(TLcfgCharacter::DirectionTo(0, 0, 1, 1), kEdgeNone);

  // Walking off the left edge comes back on the right, and the anchor stays on the screen.
  Hero.SetPosition(1, 0, 5);
  Hero.Move(kDirLeft);
  EXPECT_EQ(Hero.X, 19);
  EXPECT_EQ(Hero.StepRemaining, 256);
  Map.SetViewX(0);
  // 19 * 16 + 8 + 16 lies past the map's width on the screen, so it is taken one width back.
  EXPECT_EQ(Hero.GetScreenX(), 8);
  Hero.StepRemaining = 0;
  Map.SetViewX(19 * 256);
  Hero.X = 0;
  EXPECT_EQ(Hero.GetScreenX(), 24);
}

// On a looping map two tiles wide and high both neighbours on an axis are the same tile; the
// side a step crosses is the one it was taken through. The tile at (0, 0) is closed on its left
// and top sides only.
class TinyLoopingCharacter : public GameWorld {
 protected:
  TinyLoopingCharacter() : GameWorld(2, 2, kScrollBoth) {
    Chips().UpperFlags[2] = kEdgeBitDown | kEdgeBitRight;
    File.UpperLayer.SetTile(0, 0, 10002);
  }
  static constexpr uint8_t kEdgeBitDown = 0x01, kEdgeBitRight = 0x04;
};

TEST_F(TinyLoopingCharacter, AStepCrossesTheSideItIsTakenThrough) {
  struct TCase {
    int32_t X, Y, Direction;
    bool Moves;
  };
  const TCase cases[] = {
      {0, 0, kDirLeft, false}, {0, 0, kDirUp, false},   {0, 0, kDirRight, true},
      {0, 0, kDirDown, true},  {1, 0, kDirLeft, true},  {1, 0, kDirRight, false},
      {0, 1, kDirUp, true},    {0, 1, kDirDown, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.X << "," << c.Y << " direction " << c.Direction);
    Hero.SetPosition(1, c.X, c.Y);
    Hero.Move(c.Direction);
    EXPECT_EQ(Hero.StepRemaining > 0, c.Moves);
  }
  EXPECT_EQ(TLcfgCharacter::DirectionTo(0, 0, -1, 0), kEdgeLeft);
  EXPECT_EQ(TLcfgCharacter::DirectionTo(1, 0, 2, 0), kEdgeRight);
  EXPECT_EQ(TLcfgCharacter::DirectionTo(0, 0, 0, -1), kEdgeUp);
}

TEST_F(Character, CanPassDiagonalsByEitherPath) {
  struct TCase {
    bool WallAbove;  // (5, 4)
    bool WallRight;  // (6, 5)
    bool Moved;
  };
  for (TCase c : {TCase{false, false, true}, TCase{true, false, true}, TCase{false, true, true},
                  TCase{true, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.WallAbove << c.WallRight);
    File.UpperLayer.ClearLayer();
    File.Resize(20, 15);
    if (c.WallAbove) Wall(5, 4);
    if (c.WallRight) Wall(6, 5);
    Hero.SetPosition(1, 5, 5);
    Hero.Facing = kDirDown;
    Hero.Move(kDirUpRight);
    EXPECT_EQ(Hero.X == 6 && Hero.Y == 4, c.Moved);
    EXPECT_EQ(Hero.Facing, kDirUp);  // turned either way
  }
}

TEST_F(Character, OtherCharactersBlockByLayer) {
  struct TCase {
    uint8_t OtherLayer;
    bool OtherBlocksEvents;
    bool OtherAloft;
    bool MoverIsEvent;
    bool Blocked;
  };
  const TCase cases[] = {
      {kLayerParty, false, false, false, true}, {kLayerBelow, false, false, false, false},
      {kLayerAbove, false, false, true, false}, {kLayerAbove, true, false, true, true},
      {kLayerAbove, true, false, false, false},  // the party is no map event
      {kLayerParty, false, true, false, false},  // aloft blocks nothing
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << int(c.OtherLayer) << c.OtherBlocksEvents << c.OtherAloft << c.MoverIsEvent);
    Map.Events.Clear();
    TLcfgCharacter& other = AddEvent(1, 6, 5);
    other.Layer = c.OtherLayer;
    other.BlocksEvents = c.OtherBlocksEvents;
    other.Aloft = c.OtherAloft;
    TLcfgCharacter& mover = c.MoverIsEvent ? AddEvent(2, 5, 5) : Hero;
    mover.SetPosition(1, 5, 5);
    mover.Layer = c.MoverIsEvent ? kLayerBelow : kLayerParty;
    EXPECT_EQ(mover.CanPass(5, 5, 6, 5), !c.Blocked);
  }
  // Through passes everything inside the map, and nothing leaves a map that does not loop.
  Hero.Through = 1;
  EXPECT_TRUE(Hero.CanPass(5, 5, 6, 5));
  Wall(5, 4);
  EXPECT_TRUE(Hero.CanPass(5, 5, 5, 4));
  EXPECT_FALSE(Hero.CanPass(0, 0, -1, 0));
}

TEST_F(Character, ATileBelowThePartyClosedOnASideLetsThePartyLayerBlock) {
  Chips().UpperFlags[3] = 0x0B;  // closed on the right only
  TLcfgCharacter& tile = AddEvent(1, 5, 5);
  tile.Layer = kLayerBelow;
  tile.CharIndex = 3;
  tile.Through = 0;
  TLcfgCharacter& person = AddEvent(2, 5, 6);
  person.Layer = kLayerParty;
  // Leaving down is open; the own tile's down bit is set, so a party-layer character blocks only
  // as a same-layer one would (it does not here).
  EXPECT_TRUE(tile.CanPass(5, 5, 5, 6));
  // Leaving right: the own tile has no right bit, so the party's layer blocks as well; the event's
  // own tile is ignored in its own passability, and a party-layer event stands there.
  AddEvent(3, 6, 5).Layer = kLayerParty;
  EXPECT_FALSE(tile.CanPass(5, 5, 6, 5));
}

// Frames until a forced route of two moves to the right has ended.
int32_t FramesForTwoTiles(GameWorld& world, TLcfgCharacter& c, int32_t speed, int32_t frequency) {
  c.SetPosition(1, 2, 2);
  c.SetSpeed(speed);
  StartRoute(c, {kDirRight, kDirRight}, frequency, false, false);
  int32_t frames = 0;
  while (c.ForcedRoute && frames < 10000) {
    world.Frame();
    ++frames;
  }
  EXPECT_EQ(c.X, 4);
  return frames;
}

TEST_F(Character, RouteTimingBySpeedAndFrequency) {
  struct TCase {
    int32_t Speed;
    int32_t Frequency;
    int32_t Frames;  // two tiles of 256/step frames with one wait between them
  };
  for (TCase c : {TCase{6, 8, 4}, TCase{4, 3, 8 + 64 + 8}, TCase{1, 1, 64 + 256 + 64},
                  TCase{3, 6, 16 + 8 + 16}, TCase{5, 7, 4 + 4 + 4}, TCase{2, 2, 32 + 128 + 32}}) {
    SCOPED_TRACE(testing::Message() << "speed " << c.Speed << " frequency " << c.Frequency);
    Hero.Frequency = 2;
    EXPECT_EQ(FramesForTwoTiles(*this, Hero, c.Speed, c.Frequency), c.Frames);
    EXPECT_EQ(Hero.Frequency, 2);  // the frequency in force before the route came back
    EXPECT_FALSE(Hero.RouteDone);
  }
}

TEST_F(Character, ABlockedRouteWaitsOrSkips) {
  Wall(3, 2);
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip);
    Hero.SetPosition(1, 2, 2);
    Hero.Facing = kDirUp;
    StartRoute(Hero, {kDirRight, kDirDown}, 8, false, skip);
    for (int i = 0; i < 20; ++i) Frame();
    if (skip) {
      EXPECT_FALSE(Hero.ForcedRoute);
      EXPECT_EQ(Hero.Y, 3);
    } else {
      EXPECT_TRUE(Hero.ForcedRoute);
      EXPECT_EQ(Hero.RouteIndex, 0);
      EXPECT_EQ(Hero.Y, 2);
      EXPECT_EQ(Hero.Facing, kDirRight);  // the blocked move still turned it
      Hero.EndMoveRoute();
    }
  }
}

TEST_F(Character, ARepeatingRouteOfBlockedMovesStopsWhereItBegan) {
  Wall(3, 2);
  Wall(1, 2);
  Hero.SetPosition(1, 2, 2);
  Hero.Facing = kDirDown;
  StartRoute(Hero, {kDirRight, kDirLeft, kDirRight}, 8, true, true);
  Hero.RouteIndex = 1;
  Hero.ExecuteMoveRoute(Hero.MoveRoute, Hero.RouteIndex, true);
  EXPECT_EQ(Hero.RouteIndex, 1);  // once round: 1, 2, then 0 and back to 1
  EXPECT_TRUE(Hero.RouteDone);
  EXPECT_EQ(Hero.Facing, kDirDown);  // skipped moves give back direction and facing
}

TEST_F(Character, WaitCommandsWaitHalfTheFrequencyAndTwenty) {
  for (auto [frequency, moveFrame] : {std::pair{8, 21}, std::pair{3, 53}}) {
    SCOPED_TRACE(frequency);
    Hero.SetPosition(1, 2, 2);
    StartRoute(Hero, {kMoveWait, kDirRight}, frequency, false, false);
    int32_t frame = 0;
    while (Hero.X == 2 && frame < 1000) {
      Frame();
      ++frame;
    }
    EXPECT_EQ(frame, moveFrame);
    Hero.EndMoveRoute();
  }
}

TEST_F(Character, RandomRouteCommandsDrawFromTheGenerator) {
  Hero.SetPosition(1, 5, 5);
  {
    // Move random: 0 up, 1 right, 2 left, 3 down.
    TScriptedRandom draws{2};
    StartRoute(Hero, {kMoveRandom}, 8, false, false);
    Frame();
    EXPECT_EQ(Hero.X, 4);
    EXPECT_EQ(draws.Ranges(), std::vector<int32_t>{4});
  }
  Hero.EndMoveRoute();
  Hero.StepRemaining = 0;
  {
    TScriptedRandom draws{1, 0, 3};
    Hero.Facing = kDirUp;
    StartRoute(Hero, {kTurnRandom90, kTurnRandom90, kFaceRandomDir}, 8, false, false);
    Hero.ExecuteMoveRoute(Hero.MoveRoute, Hero.RouteIndex, true);
    EXPECT_EQ(draws.Ranges(), (std::vector<int32_t>{2, 2, 4}));
    EXPECT_EQ(Hero.Facing, kDirDown);  // right, then left, then the draw of 3
  }
}

TEST_F(Character, TurnsFaceThePartyAndJumpsFollowTheirCommands) {
  TLcfgCharacter& e = AddEvent(1, 8, 5);
  Hero.SetPosition(1, 5, 5);
  StartRoute(e, {kFaceHeroDir}, 8, false, false);
  e.ExecuteMoveRoute(e.MoveRoute, e.RouteIndex, true);
  EXPECT_EQ(e.Facing, kDirLeft);
  StartRoute(e, {kFaceAwayFromHeroDir}, 8, false, false);
  e.ExecuteMoveRoute(e.MoveRoute, e.RouteIndex, true);
  EXPECT_EQ(e.Facing, kDirRight);

  // Begin jump, up, up, turn right, forward, end jump: two up and one right.
  StartRoute(e, {kMoveBeginJump, kDirUp, kDirUp, kTurnRight, kMoveForward, kMoveEndJump}, 8, false,
             false);
  e.ExecuteMoveRoute(e.MoveRoute, e.RouteIndex, true);
  EXPECT_TRUE(e.Jumping);
  EXPECT_EQ(e.X, 9);
  EXPECT_EQ(e.Y, 3);
  EXPECT_EQ(e.RouteIndex, 6);
  // Without an end jump the index stays at the end and nothing jumps.
  e.StepRemaining = 0;
  e.Jumping = 0;
  StartRoute(e, {kMoveBeginJump, kDirUp}, 8, true, false);
  e.ExecuteMoveRoute(e.MoveRoute, e.RouteIndex, true);
  EXPECT_FALSE(e.Jumping);
  EXPECT_EQ(e.RouteIndex, 2);
}

TEST_F(Character, SettingsCommandsStayInTheirRanges) {
  Hero.SetSpeed(6);
  Hero.SetFrequency(1);
  Hero.SetTransparency(0);
  Hero.AnimKind = kAnimNone;
  Hero.FacingFixed = 1;
  StartRoute(Hero,
             {kMoveSpeedUp, kMoveFrequencyDown, kMoveTransparencyDown, kMoveReleaseFacing,
              kMoveThroughOn, kMoveStopAnimation, kMoveEndJump, 99},
             1, false, false);
  Hero.ExecuteMoveRoute(Hero.MoveRoute, Hero.RouteIndex, true);
  EXPECT_EQ(Hero.Speed, 6);
  EXPECT_EQ(Hero.Frequency, 1);
  EXPECT_EQ(Hero.Transparency, 0);
  EXPECT_TRUE(Hero.FacingFixed);  // kind 4 keeps the facing fixed
  EXPECT_TRUE(Hero.Through);
  EXPECT_TRUE(Hero.RouteThrough);
  EXPECT_TRUE(Hero.AnimStopped);
  EXPECT_FALSE(Hero.ForcedRoute);  // ran off its end
  Hero.SetHidden(false);
  EXPECT_TRUE(Hero.Through);
}

// One route command of each kind, after a command that sets the starting point up (99 means
// nothing), read back through what it changes; the character starts facing down.
TEST_F(Character, EachRouteCommandChangesItsOwnSetting) {
  using TRead = int32_t (*)(const TLcfgCharacter&);
  const TRead facing = [](const TLcfgCharacter& c) -> int32_t { return c.Facing; };
  const TRead moving = [](const TLcfgCharacter& c) -> int32_t { return c.MoveDirection; };
  const TRead fixed = [](const TLcfgCharacter& c) -> int32_t { return c.FacingFixed; };
  const TRead speed = [](const TLcfgCharacter& c) { return c.Speed; };
  const TRead frequency = [](const TLcfgCharacter& c) { return c.Frequency; };
  const TRead transparency = [](const TLcfgCharacter& c) { return c.Transparency; };
  const TRead through = [](const TLcfgCharacter& c) -> int32_t { return c.Through; };
  const TRead stopped = [](const TLcfgCharacter& c) -> int32_t { return c.AnimStopped; };
  struct TCase {
    int32_t Before, Code;
    TRead Read;
    int32_t Want;
  } const kCases[] = {
      {99, kMoveFixFacing, fixed, 1},
      {kMoveFixFacing, kMoveReleaseFacing, fixed, 0},
      {99, kMoveSpeedUp, speed, 4},
      {99, kMoveSpeedDown, speed, 2},
      {99, kMoveFrequencyUp, frequency, 5},
      {99, kMoveFrequencyDown, frequency, 3},
      {99, kMoveTransparencyUp, transparency, 4},
      {99, kMoveTransparencyDown, transparency, 2},
      {99, kMoveThroughOn, through, 1},
      {kMoveThroughOn, kMoveThroughOff, through, 0},
      {99, kMoveStopAnimation, stopped, 1},
      {kMoveStopAnimation, kMoveResumeAnimation, stopped, 0},
      {99, kTurnRight, facing, kDirLeft},
      {99, kTurnLeft, facing, kDirRight},
      {99, kTurnAround, facing, kDirUp},
      {99, kFaceUp, facing, kDirUp},
      {99, kFaceUp + 1, facing, kDirRight},
      {99, kFaceLeft, facing, kDirLeft},
      {99, kMoveTowardHero, moving, kDirLeft},
      {99, kMoveAwayFromHero, moving, kDirRight},
      {99, kDirDownLeft, moving, kDirDownLeft},
  };
  for (const TCase& c : kCases) {
    TLcfgCharacter& e = AddEvent(static_cast<int32_t>(&c - kCases) + 1, 8, 5);
    Hero.SetPosition(1, 5, 5);
    e.SetSpeed(3);
    e.SetFrequency(4);
    e.SetTransparency(3);
    // Facing down; a repeating route, so that its end does not bring the frequency back.
    StartRoute(e, {c.Before, c.Code}, 4, true, false);
    e.ExecuteMoveRoute(e.MoveRoute, e.RouteIndex, true);
    EXPECT_EQ(c.Read(e), c.Want) << "code " << c.Code;
  }
}

TEST_F(Character, WalkingAnimatesAndRestsOnAStandingFrame) {
  Hero.SetPosition(1, 2, 2);
  Hero.SetSpeed(4);  // moving period 6, standing period 8
  Hero.AnimFrame = 1;
  StartRoute(Hero, {kDirRight, kDirRight, kDirRight}, 8, false, false);
  std::vector<int32_t> frames;
  for (int i = 0; i < 24; ++i) {
    Frame();
    frames.push_back(Hero.AnimFrame);
  }
  // Steps of 8 frames with no pause: the frame turns every 6 frames.
  EXPECT_EQ(frames[4], 1);
  EXPECT_EQ(frames[5], 2);
  EXPECT_EQ(frames[11], 3);
  EXPECT_EQ(frames[17], 0);
  EXPECT_EQ(frames[23], 1);
  // Standing: an odd frame stays.
  for (int i = 0; i < 50; ++i) Frame();
  EXPECT_EQ(Hero.AnimFrame & 1, 1);
  // Spinning turns the facing clockwise every spin period.
  Hero.AnimKind = kAnimSpin;
  Hero.Facing = kDirLeft;
  Hero.AnimCounter = 0;
  for (int i = 0; i < 8; ++i) Frame();
  EXPECT_EQ(Hero.Facing, kDirUp);
}

TEST_F(Character, FlashFadesOverItsFrames) {
  Hero.SetFlash(31, 0, 0, 20.0, 4);
  Frame();
  EXPECT_DOUBLE_EQ(Hero.FlashLevel, 15.0);
  Frame();
  Frame();
  EXPECT_DOUBLE_EQ(Hero.FlashLevel, 5.0);
  Frame();
  EXPECT_DOUBLE_EQ(Hero.FlashLevel, 0.0);
  EXPECT_EQ(Hero.FlashFrames, 0);
}

TEST_F(Character, TheStopCounterWaitsWhileAnEventScriptRuns) {
  // The program's foreground interpreter runs an event script.
  LcfgScripter->PushFrame(EmptyScript(), 1);
  Hero.StopCounter = 0;
  Frame();
  Frame();
  EXPECT_EQ(Hero.StopCounter, 1);
  Sys.EventsRunDuringMessages = 1;
  Frame();
  EXPECT_EQ(Hero.StopCounter, 2);
  Sys.EventsRunDuringMessages = 0;
  Hero.RunningOwnScript = 1;
  LcfgScripter->Stack.Clear();  // the script ended
  Frame();
  EXPECT_EQ(Hero.StopCounter, 2);
}

TEST_F(Character, RecordRoundTripsAndLoadsKeepTablesInRange) {
  for (bool changed : {false, true}) {
    SCOPED_TRACE(changed);
    TLcfgPlainCharacter c{3};
    if (changed) {
      c.SetPosition(2, 7, 9);
      c.Facing = kDirLeft;
      c.SetSpeed(5);
      c.SheetName = "Guard";
      c.CharIndex = 6;
      c.SetFlash(10, 20, 30, 12.5, 6);
      StartRoute(c, {kDirUp, kMoveWait, kDirLeft}, 4, true, true);
      c.Jumping = 1;
      c.JumpOriginX = -1;
    }
    std::vector<uint8_t> first = c.SaveToBytes();
    TLcfgPlainCharacter back{3};
    back.LoadFromBytes(first);
    EXPECT_EQ(back.SaveToBytes(), first);
    EXPECT_TRUE(back.SameFields(c));
  }
  // Speed 99, frequency 0, direction 9, facing 200, frame 7, transparency -3, step 5000, layer
  // 9, animation kind 250.
  TLcfgPlainCharacter c{1};
  c.Speed = 99;
  c.Frequency = 0;
  c.MoveDirection = 9;
  c.Facing = 200;
  c.AnimFrame = 7;
  c.Transparency = -3;
  c.StepRemaining = 5000;
  c.Layer = 9;
  c.AnimKind = 250;
  c.LoadFromBytes(c.SaveToBytes());
  EXPECT_EQ(c.Speed, 6);
  EXPECT_EQ(c.Frequency, 1);
  EXPECT_EQ(c.SavedFrequency, 1);
  EXPECT_EQ(c.MoveDirection, 7);
  EXPECT_EQ(c.Facing, 3);
  EXPECT_EQ(c.AnimFrame, 3);
  EXPECT_EQ(c.Transparency, 0);
  EXPECT_EQ(c.StepRemaining, 256);
  EXPECT_EQ(c.Layer, 2);
  EXPECT_EQ(c.AnimKind, 5);
}

}  // namespace
