// The map scene's transfers and new-game start, on a small map with a plain character as the
// party.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/LGD_Character.h"
#include "game/LGD_Map.h"
#include "resources/ResourceStrings.h"
#include "scenes/LS_Field.h"

namespace {

using scenes_test::SceneFixture;

// A party that counts its transfers, and can ask for another one each time it is moved.
class CountingParty : public TLcfgPlainCharacter {
 public:
  CountingParty() : TLcfgPlainCharacter(0) {}
  void SetPosition(int32_t MapId, int32_t X, int32_t Y) override {
    Transfers++;
    TLcfgPlainCharacter::SetPosition(MapId, X, Y);
    if (Chain && LcfFieldScene) LcfFieldScene->RequestTeleport(MapId, X + 1, Y, 0);
  }
  int Transfers = 0;
  bool Chain = false;
};

struct FieldFixture : SceneFixture {
  FieldFixture() {
    File.ID = 1;
    File.Resize(20, 15);
    LcfMap = &File;
    LcfMapTree = &Tree;
    LcfgMap->SetChipSet(0);
    LcfgMap->Links.Party = &Party;
    Party.SetPosition(1, 0, 0);
    Party.Transfers = 0;
  }
  ~FieldFixture() {
    LcfgMap->Links.Party = nullptr;
    LcfMap = nullptr;
    LcfMapTree = nullptr;
  }
  TLcfMap File;
  TLcfMapTree Tree;
  CountingParty Party;
  TLcfFieldScene Scene;
};

TEST(FieldScene, ATransferOnABlackScreenMovesThePartyWithoutATransition) {
  FieldFixture F;
  F.Board().Brightness = 0;
  F.Scene.RequestTeleport(1, 5, 6, 2);
  F.Scene.PerformTeleport();
  EXPECT_EQ(F.Party.X, 5);
  EXPECT_EQ(F.Party.Y, 6);
  EXPECT_EQ(F.Party.MoveDirection, kDirRight);
  EXPECT_EQ(F.Waits, 0);
  EXPECT_EQ(F.Board().Brightness, 0);
  EXPECT_FALSE(F.Scene.TransferPending);
}

TEST(FieldScene, ATransferFadesOutAndInWithTheDefaultTransitions) {
  FieldFixture F;
  F.Board().Brightness = 100;
  F.Party.SetDirection(kDirLeft);
  F.Scene.RequestTeleport(1, 3, 4, 0);
  F.Scene.PerformTeleport();
  EXPECT_EQ(F.Waits, 34 + 34);
  EXPECT_EQ(F.Board().Brightness, 100);
  EXPECT_EQ(F.Party.MoveDirection, kDirLeft) << "facing code 0 keeps the direction";
}

TEST(FieldScene, NoEraseTransitionLeavesTheMapOnScreenAndStillShows) {
  FieldFixture F;
  F.Board().Brightness = 100;
  LcfgSystem->SetTransition(0, 20);
  F.Scene.RequestTeleport(1, 3, 4, 4);
  F.Scene.PerformTeleport();
  // The fade at full brightness is a cross-fade.
  EXPECT_EQ(F.Waits, 41);
  EXPECT_EQ(F.Party.MoveDirection, kDirLeft);
}

TEST(FieldScene, TransfersRequestedDuringATransferAreBounded) {
  FieldFixture F;
  F.Board().Brightness = 0;
  F.Party.Chain = true;
  F.Scene.RequestTeleport(1, 0, 0, 0);
  F.Scene.PerformTeleport();
  EXPECT_EQ(F.Party.Transfers, TLcfFieldScene::kMaxTransfersAtOnce);
  EXPECT_TRUE(F.Scene.TransferPending) << "the rest waits for the next frame";
  F.Party.Chain = false;
  F.Scene.PerformTeleport();
  EXPECT_EQ(F.Party.Transfers, TLcfFieldScene::kMaxTransfersAtOnce + 1);
  EXPECT_FALSE(F.Scene.TransferPending);
}

TEST(FieldScene, ANewGameStartsAtTheStartPositionOrRaisesWithoutOne) {
  FieldFixture F;
  F.Board().Brightness = 0;
  try {
    F.Scene.StartNewGame();
    ADD_FAILURE() << "a new game without a start position";
  } catch (const Exception& E) {
    EXPECT_EQ(E.what(), LoadResString(65308));
  }
  F.Tree.StartPosition.Starts[0] = {1, 7, 9};
  F.Scene.StartNewGame();
  EXPECT_EQ(F.Party.X, 7);
  EXPECT_EQ(F.Party.Y, 9);
}

TEST(FieldScene, ResetClearsThePendingTransfer) {
  FieldFixture F;
  F.Scene.Prepared = true;
  F.Scene.RequestTeleport(2, 3, 4, 1);
  F.Scene.Reset();
  EXPECT_FALSE(F.Scene.Prepared);
  EXPECT_FALSE(F.Scene.TransferPending);
  EXPECT_EQ(F.Scene.TransferMapId, 0);
}

}  // namespace
