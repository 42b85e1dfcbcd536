// Map characters: screen position, jumps, facing, collisions and passability, moves, and the
// move-route interpreter's timing, blocked moves, waits and random commands.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "ScriptedRandom.h"

namespace {

using Character = GameWorld;

TEST_F(Character, ScreenPositionWhileStepping) {
  struct Case {
    int32_t direction;
    int32_t step;
    int32_t screenX;
    int32_t screenY;
  };
  // Standing on (5, 5) of a view at the map's corner: anchor (88, 96).
  const Case cases[] = {
      {kDirRight, 0, 88, 96},      {kDirRight, 256, 72, 96},   {kDirRight, 128, 80, 96},
      {kDirRight, 1, 87, 96},      {kDirLeft, 128, 96, 96},    {kDirLeft, 255, 103, 96},
      {kDirDown, 128, 88, 88},     {kDirDown, 17, 88, 94},     {kDirUp, 128, 88, 104},
      {kDirUpRight, 64, 84, 100},  {kDirDownLeft, 64, 92, 92}, {kDirDownRight, 200, 75, 83},
      {kDirUpLeft, 200, 100, 108},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << c.direction << " step " << c.step);
    party.X = 5;
    party.Y = 5;
    party.MoveDirection = static_cast<uint8_t>(c.direction);
    party.StepRemaining = c.step;
    EXPECT_EQ(party.GetScreenX(), c.screenX);
    EXPECT_EQ(party.GetScreenY(), c.screenY);
  }
  // The view's position in 1/16 pixel moves every anchor.
  file.Resize(40, 40);
  map.SetViewX(16 * 10 + 5);
  map.SetViewY(16 * 20);
  party.StepRemaining = 0;
  EXPECT_EQ(party.GetScreenX(), 88 - 10);
  EXPECT_EQ(party.GetScreenY(), 96 - 20);
}

TEST_F(Character, JumpHeightAndPosition) {
  struct Case {
    int32_t step;
    int32_t height;
  };
  for (Case c : {Case{256, 0}, Case{200, 11}, Case{128, 16}, Case{64, 12}, Case{1, 1}}) {
    SCOPED_TRACE(c.step);
    party.Jumping = 1;
    party.StepRemaining = c.step;
    EXPECT_EQ(party.GetJumpHeight(), c.height);
  }
  party.Jumping = 0;
  EXPECT_EQ(party.GetJumpHeight(), 0);

  party.SetPosition(1, 3, 5);
  party.Jump(5, 4);
  EXPECT_EQ(party.X, 5);
  EXPECT_EQ(party.Y, 4);
  EXPECT_EQ(party.JumpOriginX, 3);
  EXPECT_EQ(party.JumpOriginY, 5);
  EXPECT_EQ(party.Facing, kDirRight);
  party.StepRemaining = 128;  // half way: x between 3 and 5 tiles, y between 5 and 4
  EXPECT_EQ(party.GetScreenX(), 4 * 16 + 8);
  EXPECT_EQ(party.GetScreenY(), 72 + 16);
  // A jump onto the own tile is always made, even onto a wall.
  party.SetPosition(1, 2, 2);
  Wall(2, 2);
  party.Jump(2, 2);
  EXPECT_TRUE(party.Jumping);
  // A jump onto a wall, or off a map that does not loop, is not.
  party.SetPosition(1, 2, 3);
  party.Jumping = 0;
  party.Jump(2, 2);
  party.Jump(-1, 3);
  EXPECT_FALSE(party.Jumping);
  EXPECT_EQ(party.StepRemaining, 0);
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
      party.Facing = f;
      party.MoveDirection = static_cast<uint8_t>(d);
      party.UpdateFacing();
      EXPECT_EQ(party.Facing, after[d - 4][f]) << "direction " << d << " facing " << int(f);
    }
  party.FacingFixed = 1;
  party.MoveDirection = kDirUp;
  party.UpdateFacing();
  EXPECT_EQ(party.Facing, after[3][3]);
}

TEST_F(Character, FaceTowardTiesGoVertical) {
  struct Case {
    int32_t x, y;
    int32_t direction;
  };
  party.SetPosition(1, 5, 5);
  for (Case c : {Case{9, 6, kDirRight}, Case{1, 4, kDirLeft}, Case{7, 7, kDirDown},
                 Case{3, 3, kDirUp}, Case{5, 5, kDirDown}, Case{19, 5, kDirRight}}) {
    party.FaceToward(c.x, c.y);
    EXPECT_EQ(party.MoveDirection, c.direction) << c.x << "," << c.y;
  }
}

class LoopingCharacter : public GameWorld {
 protected:
  LoopingCharacter() : GameWorld(20, 15, kScrollBoth) {}
};

TEST_F(LoopingCharacter, FacingAndSidesAcrossTheSeam) {
  party.SetPosition(1, 1, 5);
  party.FaceToward(19, 5);  // two tiles to the left across the seam
  EXPECT_EQ(party.MoveDirection, kDirLeft);
  party.SetPosition(1, 18, 1);
  party.FaceToward(0, 2);  // two right across the seam, one down
  EXPECT_EQ(party.MoveDirection, kDirRight);
  party.FaceToward(0, 13);  // two right, three up across the other seam
  EXPECT_EQ(party.MoveDirection, kDirUp);
  party.FaceToward(18, 14);
  EXPECT_EQ(party.MoveDirection, kDirUp);
  EXPECT_EQ(TLcfgCharacter::DirectionTo(19, 0, 0, 0), kEdgeRight);
  EXPECT_EQ(TLcfgCharacter::DirectionTo(0, 0, 19, 0), kEdgeLeft);
  EXPECT_EQ(TLcfgCharacter::DirectionTo(0, 14, 0, 0), kEdgeDown);
  EXPECT_EQ(TLcfgCharacter::DirectionTo(0, 0, 0, 14), kEdgeUp);
  EXPECT_EQ(TLcfgCharacter::DirectionTo(0, 0, 2, 0), kEdgeNone);

  // Walking off the left edge comes back on the right, and the anchor stays on the screen.
  party.SetPosition(1, 0, 5);
  party.Move(kDirLeft);
  EXPECT_EQ(party.X, 19);
  EXPECT_EQ(party.StepRemaining, 256);
  map.SetViewX(0);
  // 19 * 16 + 8 + 16 lies past the map's width on the screen, so it is taken one width back.
  EXPECT_EQ(party.GetScreenX(), 8);
  party.StepRemaining = 0;
  map.SetViewX(19 * 256);
  party.X = 0;
  EXPECT_EQ(party.GetScreenX(), 24);
}

TEST_F(Character, CanPassDiagonalsByEitherPath) {
  struct Case {
    bool wallAbove;  // (5, 4)
    bool wallRight;  // (6, 5)
    bool moved;
  };
  for (Case c : {Case{false, false, true}, Case{true, false, true}, Case{false, true, true},
                 Case{true, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.wallAbove << c.wallRight);
    file.UpperLayer.ClearLayer();
    file.Resize(20, 15);
    if (c.wallAbove) Wall(5, 4);
    if (c.wallRight) Wall(6, 5);
    party.SetPosition(1, 5, 5);
    party.Facing = kDirDown;
    party.Move(kDirUpRight);
    EXPECT_EQ(party.X == 6 && party.Y == 4, c.moved);
    EXPECT_EQ(party.Facing, kDirUp);  // turned either way
  }
}

TEST_F(Character, OtherCharactersBlockByLayer) {
  struct Case {
    uint8_t otherLayer;
    bool otherBlocksEvents;
    bool otherAloft;
    bool moverIsEvent;
    bool blocked;
  };
  const Case cases[] = {
      {kLayerParty, false, false, false, true}, {kLayerBelow, false, false, false, false},
      {kLayerAbove, false, false, true, false}, {kLayerAbove, true, false, true, true},
      {kLayerAbove, true, false, false, false},  // the party is no map event
      {kLayerParty, false, true, false, false},  // aloft blocks nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << int(c.otherLayer) << c.otherBlocksEvents << c.otherAloft << c.moverIsEvent);
    map.Events.Clear();
    TLcfgCharacter& other = AddEvent(1, 6, 5);
    other.Layer = c.otherLayer;
    other.BlocksEvents = c.otherBlocksEvents;
    other.Aloft = c.otherAloft;
    TLcfgCharacter& mover = c.moverIsEvent ? AddEvent(2, 5, 5) : party;
    mover.SetPosition(1, 5, 5);
    mover.Layer = c.moverIsEvent ? kLayerBelow : kLayerParty;
    EXPECT_EQ(mover.CanPass(5, 5, 6, 5), !c.blocked);
  }
  // Through passes everything inside the map, and nothing leaves a map that does not loop.
  party.Through = 1;
  EXPECT_TRUE(party.CanPass(5, 5, 6, 5));
  Wall(5, 4);
  EXPECT_TRUE(party.CanPass(5, 5, 5, 4));
  EXPECT_FALSE(party.CanPass(0, 0, -1, 0));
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
  struct Case {
    int32_t speed;
    int32_t frequency;
    int32_t frames;  // two tiles of 256/step frames with one wait between them
  };
  for (Case c : {Case{6, 8, 4}, Case{4, 3, 8 + 64 + 8}, Case{1, 1, 64 + 256 + 64},
                 Case{3, 6, 16 + 8 + 16}, Case{5, 7, 4 + 4 + 4}, Case{2, 2, 32 + 128 + 32}}) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " frequency " << c.frequency);
    party.Frequency = 2;
    EXPECT_EQ(FramesForTwoTiles(*this, party, c.speed, c.frequency), c.frames);
    EXPECT_EQ(party.Frequency, 2);  // the frequency in force before the route came back
    EXPECT_FALSE(party.RouteDone);
  }
}

TEST_F(Character, ABlockedRouteWaitsOrSkips) {
  Wall(3, 2);
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip);
    party.SetPosition(1, 2, 2);
    party.Facing = kDirUp;
    StartRoute(party, {kDirRight, kDirDown}, 8, false, skip);
    for (int i = 0; i < 20; ++i) Frame();
    if (skip) {
      EXPECT_FALSE(party.ForcedRoute);
      EXPECT_EQ(party.Y, 3);
    } else {
      EXPECT_TRUE(party.ForcedRoute);
      EXPECT_EQ(party.RouteIndex, 0);
      EXPECT_EQ(party.Y, 2);
      EXPECT_EQ(party.Facing, kDirRight);  // the blocked move still turned it
      party.EndMoveRoute();
    }
  }
}

TEST_F(Character, ARepeatingRouteOfBlockedMovesStopsWhereItBegan) {
  Wall(3, 2);
  Wall(1, 2);
  party.SetPosition(1, 2, 2);
  party.Facing = kDirDown;
  StartRoute(party, {kDirRight, kDirLeft, kDirRight}, 8, true, true);
  party.RouteIndex = 1;
  party.ExecuteMoveRoute(party.MoveRoute, party.RouteIndex, true);
  EXPECT_EQ(party.RouteIndex, 1);  // once round: 1, 2, then 0 and back to 1
  EXPECT_TRUE(party.RouteDone);
  EXPECT_EQ(party.Facing, kDirDown);  // skipped moves give back direction and facing
}

TEST_F(Character, WaitCommandsWaitHalfTheFrequencyAndTwenty) {
  for (auto [frequency, moveFrame] : {std::pair{8, 21}, std::pair{3, 53}}) {
    SCOPED_TRACE(frequency);
    party.SetPosition(1, 2, 2);
    StartRoute(party, {kMoveWait, kDirRight}, frequency, false, false);
    int32_t frame = 0;
    while (party.X == 2 && frame < 1000) {
      Frame();
      ++frame;
    }
    EXPECT_EQ(frame, moveFrame);
    party.EndMoveRoute();
  }
}

TEST_F(Character, RandomRouteCommandsDrawFromTheGenerator) {
  party.SetPosition(1, 5, 5);
  {
    // Move random: 0 up, 1 right, 2 left, 3 down.
    TScriptedRandom draws{2};
    StartRoute(party, {kMoveRandom}, 8, false, false);
    Frame();
    EXPECT_EQ(party.X, 4);
    EXPECT_EQ(draws.Ranges(), std::vector<int32_t>{4});
  }
  party.EndMoveRoute();
  party.StepRemaining = 0;
  {
    TScriptedRandom draws{1, 0, 3};
    party.Facing = kDirUp;
    StartRoute(party, {kTurnRandom90, kTurnRandom90, kFaceRandomDir}, 8, false, false);
    party.ExecuteMoveRoute(party.MoveRoute, party.RouteIndex, true);
    EXPECT_EQ(draws.Ranges(), (std::vector<int32_t>{2, 2, 4}));
    EXPECT_EQ(party.Facing, kDirDown);  // right, then left, then the draw of 3
  }
}

TEST_F(Character, TurnsFaceThePartyAndJumpsFollowTheirCommands) {
  TLcfgCharacter& e = AddEvent(1, 8, 5);
  party.SetPosition(1, 5, 5);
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

TEST_F(Character, SwitchCommandsRefreshThePagesAndStopWhenTheRouteChanged) {
  TLcfgCharacter& e = AddEvent(1, 8, 5);
  int refreshes = 0;
  map.Links.RefreshEventPages = [&] {
    ++refreshes;
    if (sys.GetSwitch(4)) e.RouteIndex = 0;  // the page changed and its route starts over
  };
  TLcfMoveRoute route;
  TLcfMoveRouteItem on;
  on.Code = kMoveSwitchOn;
  on.Value = 4;
  route.AddCommand(on);
  TLcfMoveRouteItem turn;
  turn.Code = kTurnRight;
  route.AddCommand(turn);
  route.EncodeCommands();
  e.StartMoveRoute(route.Data.data(), route.Data.size(), 8, true, false);
  e.ExecuteMoveRoute(e.MoveRoute, e.RouteIndex, true);
  EXPECT_EQ(sys.GetSwitch(4), 1);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(e.RouteIndex, 0);
  EXPECT_EQ(e.Facing, kDirDown);  // the turn after it did not run this frame
}

TEST_F(Character, SettingsCommandsStayInTheirRanges) {
  party.SetSpeed(6);
  party.SetFrequency(1);
  party.SetTransparency(0);
  party.AnimKind = kAnimNone;
  party.FacingFixed = 1;
  StartRoute(party,
             {kMoveSpeedUp, kMoveFrequencyDown, kMoveTransparencyDown, kMoveReleaseFacing,
              kMoveThroughOn, kMoveStopAnimation, kMoveEndJump, 99},
             1, false, false);
  party.ExecuteMoveRoute(party.MoveRoute, party.RouteIndex, true);
  EXPECT_EQ(party.Speed, 6);
  EXPECT_EQ(party.Frequency, 1);
  EXPECT_EQ(party.Transparency, 0);
  EXPECT_TRUE(party.FacingFixed);  // kind 4 keeps the facing fixed
  EXPECT_TRUE(party.Through);
  EXPECT_TRUE(party.RouteThrough);
  EXPECT_TRUE(party.AnimStopped);
  EXPECT_FALSE(party.ForcedRoute);  // ran off its end
  party.SetHidden(false);
  EXPECT_TRUE(party.Through);
}

TEST_F(Character, WalkingAnimatesAndRestsOnAStandingFrame) {
  party.SetPosition(1, 2, 2);
  party.SetSpeed(4);  // moving period 6, standing period 8
  party.AnimFrame = 1;
  StartRoute(party, {kDirRight, kDirRight, kDirRight}, 8, false, false);
  std::vector<int32_t> frames;
  for (int i = 0; i < 24; ++i) {
    Frame();
    frames.push_back(party.AnimFrame);
  }
  // Steps of 8 frames with no pause: the frame turns every 6 frames.
  EXPECT_EQ(frames[4], 1);
  EXPECT_EQ(frames[5], 2);
  EXPECT_EQ(frames[11], 3);
  EXPECT_EQ(frames[17], 0);
  EXPECT_EQ(frames[23], 1);
  // Standing: an odd frame stays.
  for (int i = 0; i < 50; ++i) Frame();
  EXPECT_EQ(party.AnimFrame & 1, 1);
  // Spinning turns the facing clockwise every spin period.
  party.AnimKind = kAnimSpin;
  party.Facing = kDirLeft;
  party.AnimCounter = 0;
  for (int i = 0; i < 8; ++i) Frame();
  EXPECT_EQ(party.Facing, kDirUp);
}

TEST_F(Character, FlashFadesOverItsFrames) {
  party.SetFlash(31, 0, 0, 20.0, 4);
  Frame();
  EXPECT_DOUBLE_EQ(party.FlashLevel, 15.0);
  Frame();
  Frame();
  EXPECT_DOUBLE_EQ(party.FlashLevel, 5.0);
  Frame();
  EXPECT_DOUBLE_EQ(party.FlashLevel, 0.0);
  EXPECT_EQ(party.FlashFrames, 0);
}

TEST_F(Character, TheStopCounterWaitsWhileAnEventScriptRuns) {
  bool running = true;
  map.Links.IsEventRunning = [&] { return running; };
  party.StopCounter = 0;
  Frame();
  Frame();
  EXPECT_EQ(party.StopCounter, 1);
  sys.EventsRunDuringMessages = 1;
  Frame();
  EXPECT_EQ(party.StopCounter, 2);
  sys.EventsRunDuringMessages = 0;
  party.RunningOwnScript = 1;
  running = false;
  Frame();
  EXPECT_EQ(party.StopCounter, 2);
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
