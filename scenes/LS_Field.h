#pragma once
// The map scene: once a frame it updates the map's characters, the parallel common events, the
// message window, the screen effects and the foreground interpreter, carries out a pending
// transfer and fades out when another scene was chosen; its picture is the map in layers with the
// characters between them. It also gives the interpreter and the party the battle start, the inn
// and the game-over check.
#include <cstdint>
#include <vector>

#include "data/MapView.h"
#include "game/ScriptSeams.h"
#include "scenes/LS_Base.h"

class TLcfgCharacter;

class TLcfFieldScene : public TLcfScene, public TFieldSceneSeam {
 public:
  // The most transfers one call carries out: a transfer requested while one is carried out is
  // carried out in the same call, up to this many; what is left stays pending for the next frame.
  static constexpr int kMaxTransfersAtOnce = 64;

  // The one map scene: it publishes itself as the game's map-scene seam.
  TLcfFieldScene();
  ~TLcfFieldScene() override;

  void Reset() override;
  void Update() override;
  void Draw() override;
  bool DrawAlways() const override { return DrawAlwaysFlag; }
  // The fades other scenes ask for when they go to the map or the event commands fade it out: a
  // new game started first, a fade in or out, the picture shown after a battle.
  void Receive(const TSceneRequest& request) override;

  // Records a transfer: map id, tile, facing code (0 keep, 1 up, 2 right, 3 down, 4 left).
  void RequestTeleport(int32_t mapId, int32_t x, int32_t y, int32_t facingCode) override;
  // Carries out the pending transfer, if any.
  void PerformTeleport() override;
  // The screen erased by an event (unless it is black already) or shown, with a transition kind.
  void EraseScreenForEvent(int32_t transition) override;
  void ShowScreenForEvent(int32_t transition) override;
  // One update of the map events and parallel common events without the party.
  void UpdateEventsOnce();

  // The battle start: the music, the flash and the erase, then the battle scene, which is handed
  // the battle with the condition drawn from the terrain unless the request sets one.
  void StartBattle(const TBattleRequest& request) override;
  void StayAtInn() override;
  void CheckGameOver() override;
  void DrawAirshipShadow(TCirrelBoard& board, int32_t x, int32_t y, int32_t strength) override;

  // The new game's start: the live state reset and the party placed at the map tree's start
  // position; raises the start-position error when there is none.
  void StartNewGame();

  bool Prepared = false;
  bool TransferPending = false;
  int32_t TransferMapId = 0;
  int32_t TransferX = 0;
  int32_t TransferY = 0;
  int32_t TransferFacing = 0;
  bool DrawAlwaysFlag = false;
  // The battle the map started last, for the battle scene, and whether the screen was black.
  TBattleRequest Battle;
  bool BattleScreenWasBlack = false;

 private:
  TLcfMapView View;
  std::vector<TMapSprite> Sprites;
  std::vector<TLcfgCharacter*> SpriteOwners;
};
