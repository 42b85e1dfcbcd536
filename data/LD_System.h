#pragma once
// The system record: game-wide defaults (vehicle, title, game-over and skin graphics, the starting
// party, the main-menu commands, default music and sounds, screen transitions, the battle-test
// party, a few flags), and the music and sound settings that the database, the map tree and the
// live state share.
#include <array>
#include <string>
#include <vector>

#include "data/Catalog.h"

// A piece of music: a file of the "Music" folder ("(OFF)" for none) and how it is played.
class TLcfMusic : public TCatalogBaseItem {
 public:
  TLcfMusic() { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;
  int32_t FadeIn{};
  int32_t Volume{};
  int32_t Tempo{};
  int32_t Balance{};

  // A direct copy of every field from another music record; nothing for another class.
  void Assign(TCatalogBaseItem& source) override;
  // Same name (exact bytes) and the same numbers.
  bool IsEqual(const TLcfMusic& other) const;
};

// A sound effect: a file of the "Sound" folder ("(OFF)" for none) and how it is played.
class TLcfSound : public TCatalogBaseItem {
 public:
  TLcfSound() { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;
  int32_t Volume{};
  int32_t Tempo{};
  int32_t Balance{};

  void Assign(TCatalogBaseItem& source) override;
  bool IsEqual(const TLcfSound& other) const;
};

// A member of the battle-test party.
class TLcfTestPlayerItem : public TCatalogItem {
 public:
  explicit TLcfTestPlayerItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  static constexpr int kEquipmentSlots = 5;

  int32_t ActorID{};
  int32_t Level{};
  // Item IDs of equipment slots 0..4 as stored; an item ID is an unsigned 16-bit number.
  std::array<int32_t, kEquipmentSlots> Equipment{};

  // The item ID of slot 0..4, 0 for another slot.
  int32_t GetEquipment(int32_t slot) const;
};

class TLcfTestPlayer : public TCatalogOf<TLcfTestPlayerItem> {};

class TLcfSystem : public TCatalogBaseItem {
 public:
  TLcfSystem() { Reset(); }
  KESTREL_RECORD_SCHEMA

  int32_t Chunk10 = 2000;  // format number; not used by the runtime
  std::string BoatGraphic;
  std::string ShipGraphic;
  std::string AirshipGraphic;
  int32_t BoatIndex = 0;
  int32_t ShipIndex = 0;
  int32_t AirshipIndex = 0;
  std::string TitleGraphic;
  std::string GameOverGraphic;
  std::string SystemGraphic;
  std::string System2Graphic;
  int32_t StartPartyCount = 1;
  std::vector<uint16_t> StartParty;  // actor IDs
  int32_t MenuCommandCount = 1;
  std::vector<uint16_t> MenuCommands;  // main-menu command codes
  TLcfMusic TitleMusic;
  TLcfMusic BattleMusic;
  TLcfMusic VictoryMusic;
  TLcfMusic InnMusic;
  TLcfMusic BoatMusic;
  TLcfMusic ShipMusic;
  TLcfMusic AirshipMusic;
  TLcfMusic GameOverMusic;
  TLcfSound CursorSound;
  TLcfSound DecisionSound;
  TLcfSound CancelSound;
  TLcfSound BuzzerSound;
  TLcfSound BattleStartSound;
  TLcfSound EscapeSound;
  TLcfSound EnemyAttackSound;
  TLcfSound EnemyDamageSound;
  TLcfSound ActorDamageSound;
  TLcfSound EvasionSound;
  TLcfSound EnemyDeathSound;
  TLcfSound ItemUseSound;
  uint8_t TeleportEraseTransition = 0;
  uint8_t TeleportShowTransition = 0;
  uint8_t BattleStartEraseTransition = 0;
  uint8_t BattleStartShowTransition = 0;
  uint8_t BattleEndEraseTransition = 0;
  uint8_t BattleEndShowTransition = 0;
  int32_t SkinBackgroundMode = 0;
  int32_t SkinFontKind = 0;
  int32_t Chunk81 = 1;  // not used by the runtime
  uint8_t Chunk82 = 1;  // not used by the runtime
  std::string TestBackdrop;
  TLcfTestPlayer TestParty;
  // How often the database file was saved; the save files compare it to tell a changed database.
  int32_t SaveCount = 0;
  int32_t Chunk94 = 1;  // not used by the runtime
  int32_t Chunk95 = 0;  // not used by the runtime
  int32_t Chunk96 = 0;  // not used by the runtime
  int32_t EquipRestrictByClass = 0;
  int32_t Chunk98 = 0;  // not used by the runtime
  int32_t ShowFrame = 0;
  std::string FrameGraphic;
  uint8_t BattleMirror = 0;

  // Reset leaves a starting party of actor 1 and one menu command of code 0.
  void Reset() override;
  // The actor ID at a position of the starting party; 0 outside it.
  int32_t GetStartPartyMember(int32_t index) const;
  // The main-menu command code at a position; 0 outside the list.
  int32_t GetMenuCommand(int32_t index) const;
};
