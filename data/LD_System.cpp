/*
 * Defines the stored form of music, sound, battle-test member and system records, and the lookups
 * into the system record's two counted lists. Music and sound records are nested in the system
 * record and can also be copied and compared on their own. Resetting the system record applies the
 * schema defaults first and then fills both lists to match their counts of 1. The lookups answer 0
 * for a position outside a list instead of raising.
 */
#include "data/LD_System.h"

#include <algorithm>

namespace {

// An entry of a counted 16-bit buffer; the count and the buffer's own length both bound it.
int32_t CountedEntry(const std::vector<uint16_t>& buffer, int32_t count, int32_t index) {
  // Count and buffer are separate fields that can disagree: with count 4 and 2 entries, index 2
  // gives 0; with count 1 and 3 entries, index 1 gives 0 too. The negative test comes first, so
  // the cast to size_t never sees a negative index.
  if (index < 0 || index >= count || static_cast<size_t>(index) >= buffer.size()) return 0;
  return buffer[static_cast<size_t>(index)];
}

// Gives each element of the array its own function, since a chunk entry takes its target as a
// template argument and no member pointer can name a single array element. It returns a reference,
// so a value written through it lands in the record.
template <size_t I>
int32_t& EquipmentSlot(TLcfTestPlayerItem& r) {
  return r.Equipment[I];
}

}  // namespace

// An empty name and the default "(OFF)" are different values, so Name uses kKeepIfEmpty where the
// plain graphic names use kOmitIfEmpty.
const TRecordSchema& TLcfMusic::Schema() {
  using R = TLcfMusic;
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", chunk::kKeepIfEmpty, "(OFF)"),
      chunk::Int<&R::FadeIn>(2, "FadeIn", 0, 0),
      chunk::Int<&R::Volume>(3, "Volume", 100, 100),
      chunk::Int<&R::Tempo>(4, "Tempo", 100, 100),
      chunk::Int<&R::Balance>(5, "Balance", 50, 50),
  };
  return s;
}

// The cast gives null for a record of another class, which leaves this one as it was. Fields are
// copied by hand, so a new one has to be added here, in IsEqual and in the schema.
void TLcfMusic::Assign(TCatalogBaseItem& source) {
  auto* m = dynamic_cast<TLcfMusic*>(&source);
  if (!m || m == this) return;
  Name = m->Name;
  FadeIn = m->FadeIn;
  Volume = m->Volume;
  Tempo = m->Tempo;
  Balance = m->Balance;
}

bool TLcfMusic::IsEqual(const TLcfMusic& o) const {
  return Name == o.Name && FadeIn == o.FadeIn && Volume == o.Volume && Tempo == o.Tempo &&
         Balance == o.Balance;
}

// Chunk 2, which is FadeIn in a music record, is skipped; the other fields keep the numbers and
// defaults they have there.
const TRecordSchema& TLcfSound::Schema() {
  using R = TLcfSound;
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", chunk::kKeepIfEmpty, "(OFF)"),
      chunk::Int<&R::Volume>(3, "Volume", 100, 100),
      chunk::Int<&R::Tempo>(4, "Tempo", 100, 100),
      chunk::Int<&R::Balance>(5, "Balance", 50, 50),
  };
  return s;
}

// TLcfMusic is a sibling class, not a base, so a music record passed here changes nothing although
// its fields overlap.
void TLcfSound::Assign(TCatalogBaseItem& source) {
  auto* m = dynamic_cast<TLcfSound*>(&source);
  if (!m || m == this) return;
  Name = m->Name;
  Volume = m->Volume;
  Tempo = m->Tempo;
  Balance = m->Balance;
}

bool TLcfSound::IsEqual(const TLcfSound& o) const {
  return Name == o.Name && Volume == o.Volume && Tempo == o.Tempo && Balance == o.Balance;
}

// Equipment slot n is chunk 11 + n, so slot 4 is chunk 15; a larger kEquipmentSlots needs more
// entries here.
const TRecordSchema& TLcfTestPlayerItem::Schema() {
  using R = TLcfTestPlayerItem;
  static const TRecordSchema s{
      chunk::Int<&R::ActorID>(1, "ActorID", 1, 1),
      chunk::Int<&R::Level>(2, "Level", 1, 1),
      chunk::Int<&EquipmentSlot<0>>(11, "Equipment[0]", 0, 0),
      chunk::Int<&EquipmentSlot<1>>(12, "Equipment[1]", 0, 0),
      chunk::Int<&EquipmentSlot<2>>(13, "Equipment[2]", 0, 0),
      chunk::Int<&EquipmentSlot<3>>(14, "Equipment[3]", 0, 0),
      chunk::Int<&EquipmentSlot<4>>(15, "Equipment[4]", 0, 0),
  };
  return s;
}

int32_t TLcfTestPlayerItem::GetEquipment(int32_t slot) const {
  if (slot < 0 || slot >= kEquipmentSlots) return 0;
  // Keeps the low 16 bits: a stored -1 reads as 65535 and 65537 as 1, while the array element
  // stays unchanged.
  return Equipment[static_cast<size_t>(slot)] & 0xFFFF;
}

const TRecordSchema& TLcfSystem::Schema() {
  using R = TLcfSystem;
  constexpr bool omit = chunk::kOmitIfEmpty;
  // Int entries here bind int32_t members, Flag and Raw entries uint8_t ones, so a change of
  // member type needs a matching entry.
  static const TRecordSchema s{
      chunk::Int<&R::Chunk10>(10, "Chunk10", 2000, 2000),
      chunk::String<&R::BoatGraphic>(11, "BoatGraphic", omit),
      chunk::String<&R::ShipGraphic>(12, "ShipGraphic", omit),
      chunk::String<&R::AirshipGraphic>(13, "AirshipGraphic", omit),
      chunk::Int<&R::BoatIndex>(14, "BoatIndex", 0, 0),
      chunk::Int<&R::ShipIndex>(15, "ShipIndex", 0, 0),
      chunk::Int<&R::AirshipIndex>(16, "AirshipIndex", 0, 0),
      chunk::String<&R::TitleGraphic>(17, "TitleGraphic", omit),
      chunk::String<&R::GameOverGraphic>(18, "GameOverGraphic", omit),
      chunk::String<&R::SystemGraphic>(19, "SystemGraphic", omit),
      chunk::String<&R::System2Graphic>(20, "System2Graphic", omit),
      chunk::Int<&R::StartPartyCount>(21, "StartPartyCount", 1, 1),
      chunk::Buffer<&R::StartParty, &R::StartPartyCount>(22, "StartParty", 2),
      chunk::Int<&R::MenuCommandCount>(26, "MenuCommandCount", 1, 1),
      chunk::Buffer<&R::MenuCommands, &R::MenuCommandCount>(27, "MenuCommands", 2),
      chunk::Record<&R::TitleMusic>(31, "TitleMusic"),
      chunk::Record<&R::BattleMusic>(32, "BattleMusic"),
      chunk::Record<&R::VictoryMusic>(33, "VictoryMusic"),
      chunk::Record<&R::InnMusic>(34, "InnMusic"),
      chunk::Record<&R::BoatMusic>(35, "BoatMusic"),
      chunk::Record<&R::ShipMusic>(36, "ShipMusic"),
      chunk::Record<&R::AirshipMusic>(37, "AirshipMusic"),
      chunk::Record<&R::GameOverMusic>(38, "GameOverMusic"),
      chunk::Record<&R::CursorSound>(41, "CursorSound"),
      chunk::Record<&R::DecisionSound>(42, "DecisionSound"),
      chunk::Record<&R::CancelSound>(43, "CancelSound"),
      chunk::Record<&R::BuzzerSound>(44, "BuzzerSound"),
      chunk::Record<&R::BattleStartSound>(45, "BattleStartSound"),
      chunk::Record<&R::EscapeSound>(46, "EscapeSound"),
      chunk::Record<&R::EnemyAttackSound>(47, "EnemyAttackSound"),
      chunk::Record<&R::EnemyDamageSound>(48, "EnemyDamageSound"),
      chunk::Record<&R::ActorDamageSound>(49, "ActorDamageSound"),
      chunk::Record<&R::EvasionSound>(50, "EvasionSound"),
      chunk::Record<&R::EnemyDeathSound>(51, "EnemyDeathSound"),
      chunk::Record<&R::ItemUseSound>(52, "ItemUseSound"),
      chunk::Raw<&R::TeleportEraseTransition>(61, "TeleportEraseTransition", 0),
      chunk::Raw<&R::TeleportShowTransition>(62, "TeleportShowTransition", 0),
      chunk::Raw<&R::BattleStartEraseTransition>(63, "BattleStartEraseTransition", 0),
      chunk::Raw<&R::BattleStartShowTransition>(64, "BattleStartShowTransition", 0),
      chunk::Raw<&R::BattleEndEraseTransition>(65, "BattleEndEraseTransition", 0),
      chunk::Raw<&R::BattleEndShowTransition>(66, "BattleEndShowTransition", 0),
      chunk::Int<&R::SkinBackgroundMode>(71, "SkinBackgroundMode", 0, 0),
      chunk::Int<&R::SkinFontKind>(72, "SkinFontKind", 0, 0),
      chunk::Int<&R::Chunk81>(81, "Chunk81", 1, 1),
      chunk::Raw<&R::Chunk82>(82, "Chunk82", 1),
      chunk::String<&R::TestBackdrop>(84, "TestBackdrop", omit),
      chunk::List<&R::TestParty>(85, "TestParty", 0),
      chunk::Int<&R::SaveCount>(91, "SaveCount", 0, 0),
      chunk::Int<&R::Chunk94>(94, "Chunk94", 1, 1),
      chunk::Int<&R::Chunk95>(95, "Chunk95", 0, 0),
      chunk::Int<&R::Chunk96>(96, "Chunk96", 0, 0),
      chunk::Int<&R::EquipRestrictByClass>(97, "EquipRestrictByClass", 0, 0),
      chunk::Int<&R::Chunk98>(98, "Chunk98", 0, 0),
      chunk::Int<&R::ShowFrame>(99, "ShowFrame", 0, 0),
      chunk::String<&R::FrameGraphic>(100, "FrameGraphic", omit),
      chunk::Flag<&R::BattleMirror>(101, "BattleMirror", 0, 0),
  };
  return s;
}

void TLcfSystem::Reset() {
  ResetFields();
  // One entry with the value 1, to agree with the StartPartyCount default of 1. It follows
  // ResetFields so that the field reset cannot undo it.
  StartParty.assign(1, 1);
  // The one menu command of a new record is code 0, never whatever memory held.
  MenuCommands.assign(1, 0);
}

int32_t TLcfSystem::GetStartPartyMember(int32_t index) const {
  return CountedEntry(StartParty, StartPartyCount, index);
}

// Code 0 is also a real entry, as in a new record, so only a comparison with MenuCommandCount
// tells it from a position outside the list.
int32_t TLcfSystem::GetMenuCommand(int32_t index) const {
  return CountedEntry(MenuCommands, MenuCommandCount, index);
}
