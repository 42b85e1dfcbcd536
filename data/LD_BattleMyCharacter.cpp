#include "data/LD_BattleMyCharacter.h"

#include <array>

#include "resources/ResourceStrings.h"

namespace {

// The string ids of the names of poses 1 to 12.
constexpr int kFirstPoseName = 65268;
constexpr int32_t kNamedPoses = 12;

// Record texts are 8-bit texts in the game's code page; the string table is UTF-8. The pose
// names are Latin text, stored one byte per character.
std::string ToCodePage(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The names of poses 1 to 12, converted once.
const std::string& PoseName(int32_t id) {
  static const auto names = [] {
    std::array<std::string, kNamedPoses> n;
    for (int32_t i = 0; i < kNamedPoses; ++i) n[i] = ToCodePage(LoadResString(kFirstPoseName + i));
    return n;
  }();
  return names[static_cast<size_t>(id - 1)];
}

}  // namespace

const TRecordSchema& TLcfBattleMyCharacterItem::Schema() {
  using R = TLcfBattleMyCharacterItem;
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", chunk::kOmitIfEmpty),
      chunk::String<&R::FileName>(2, "FileName", chunk::kOmitIfEmpty),
      chunk::Int<&R::RowIndex>(3, "RowIndex", 0, 0),
      chunk::Int<&R::PoseKind>(4, "PoseKind", 0, 0),
      chunk::Int<&R::PoseAnimation>(5, "PoseAnimation", 1, 1),
  };
  return s;
}

void TLcfBattleMyCharacterItem::Reset() {
  ResetFields();
  if (ID >= 1 && ID <= kNamedPoses) Name = PoseName(ID);
}

const TRecordSchema& TLcfCBAWeaponItem::Schema() {
  using R = TLcfCBAWeaponItem;
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", chunk::kOmitIfEmpty),
      chunk::String<&R::FileName>(2, "FileName", chunk::kOmitIfEmpty),
      chunk::Int<&R::RowIndex>(3, "RowIndex", 0, 0),
  };
  return s;
}

const TRecordSchema& TLcfAnimation2Item::Schema() {
  using R = TLcfAnimation2Item;
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", chunk::kOmitIfEmpty),
      chunk::Int<&R::SetValue2>(2, "SetValue2", 20, 20),
      chunk::List<&R::Poses>(10, "Poses", kPoses),
      chunk::List<&R::Weapons>(11, "Weapons", kWeapons),
  };
  return s;
}
