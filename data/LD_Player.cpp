/*
 * Describes how an actor's fields are stored and gives bounds-checked access to the initial
 * equipment. The schema is built on the first call and shared by all actors. Its defaults repeat
 * the member initializers in the class, such as maximum level 99 and battle position 220, 120, so
 * a default has to be changed in both places.
 */
#include "data/LD_Player.h"

const TRecordSchema& TLcfPlayerItem::Schema() {
  using R = TLcfPlayerItem;
  constexpr bool omit = chunk::kOmitIfEmpty;
  static const TRecordSchema s(WithSharedFields({
      chunk::String<&R::Name>(1, "Name", omit),
      chunk::String<&R::Title>(2, "Title", omit),
      chunk::String<&R::CharSetName>(3, "CharSetName", omit),
      chunk::Int<&R::CharIndex>(4, "CharIndex", 0, 0),
      chunk::Flag<&R::Translucent>(5, "Translucent", 0, 0),
      chunk::Int<&R::InitialLevel>(7, "InitialLevel", 1, 1),
      chunk::Int<&R::MaxLevel>(8, "MaxLevel", 99, 99),
      chunk::Flag<&R::CriticalOn>(9, "CriticalOn", 1, 1),
      chunk::Int<&R::CriticalChance>(10, "CriticalChance", 30, 30),
      chunk::String<&R::FaceName>(15, "FaceName", omit),
      chunk::Int<&R::FaceIndex>(16, "FaceIndex", 0, 0),
      chunk::Raw<&R::InitialEquipment>(51, "InitialEquipment", 0),
      chunk::Int<&R::UnarmedAnimation>(56, "UnarmedAnimation", 1, 1),
      chunk::Int<&R::ClassID>(57, "ClassID", 0, 0),
      chunk::Int<&R::ActorValue58>(58, "ActorValue58", 0, 0),
      chunk::Int<&R::BattleX>(59, "BattleX", 220, 220),
      chunk::Int<&R::BattleY>(60, "BattleY", 120, 120),
      chunk::List<&R::Learning>(63, "Learning", 0),
      chunk::Int<&R::ActorValue64>(64, "ActorValue64", 0, 0),
      chunk::Flag<&R::ActorValue66>(66, "ActorValue66", 0, 0),
      chunk::String<&R::ActorValue67>(67, "ActorValue67", omit),
  }));
  return s;
}

// A valid slot can also hold 0, so the result does not tell a bad slot number from such a slot.
int32_t TLcfPlayerItem::GetInitialEquipment(int32_t slot) const {
  return slot >= 0 && slot < kEquipmentSlots ? InitialEquipment[static_cast<size_t>(slot)] : 0;
}
// Only the low 16 bits of the ID are kept: 65537 would be stored as 1.
void TLcfPlayerItem::SetInitialEquipment(int32_t slot, int32_t itemId) {
  if (slot >= 0 && slot < kEquipmentSlots)
    InitialEquipment[static_cast<size_t>(slot)] = static_cast<uint16_t>(itemId);
}
