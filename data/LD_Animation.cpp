/*
 * Binds the fields of animations, and of the timings, frames and cells nested in them, to numbered
 * chunks. Each table is built on the first call and then shared by reference. WriteRecordMembers
 * walks a table from top to bottom, so the row order is the member order in the JSON and the
 * quoted names are its keys; the list rows make it recurse from animation to frame to cell.
 */
#include "data/LD_Animation.h"

const TRecordSchema& TLcfAnimationTimingItem::Schema() {
  using R = TLcfAnimationTimingItem;
  // Has to be static: RecordKeys remembers its quoted keys by the address of this table, so each
  // call must return the same object.
  static const TRecordSchema s{
      chunk::Int<&R::Frame>(1, "Frame", 0, 0),
      chunk::Record<&R::Sound>(2, "Sound"),
      chunk::Raw<&R::FlashScope>(3, "FlashScope", 0),
      chunk::Int<&R::FlashRed>(4, "FlashRed", 31, 31),
      chunk::Int<&R::FlashGreen>(5, "FlashGreen", 31, 31),
      chunk::Int<&R::FlashBlue>(6, "FlashBlue", 31, 31),
      chunk::Int<&R::FlashPower>(7, "FlashPower", 31, 31),
      chunk::Int<&R::ScreenShake>(8, "ScreenShake", 0, 0),
  };
  return s;
}

const TRecordSchema& TLcfAnimationCellItem::Schema() {
  using R = TLcfAnimationCellItem;
  static const TRecordSchema s{
      chunk::Flag<&R::CellFlag>(1, "CellFlag", 1, 1),
      chunk::Int<&R::CellIndex>(2, "CellIndex", 0, 0),
      chunk::Int<&R::X>(3, "X", 0, 0),
      chunk::Int<&R::Y>(4, "Y", 0, 0),
      chunk::Int<&R::Zoom>(5, "Zoom", 100, 100),
      chunk::Int<&R::Red>(6, "Red", 100, 100),
      chunk::Int<&R::Green>(7, "Green", 100, 100),
      chunk::Int<&R::Blue>(8, "Blue", 100, 100),
      chunk::Int<&R::Saturation>(9, "Saturation", 100, 100),
      chunk::Int<&R::Transparency>(10, "Transparency", 0, 0),
  };
  return s;
}

const TRecordSchema& TLcfAnimationPatternItem::Schema() {
  static const TRecordSchema s{
      chunk::List<&TLcfAnimationPatternItem::Cells>(1, "Cells", 0),
  };
  return s;
}

const TRecordSchema& TLcfAnimationItem::Schema() {
  using R = TLcfAnimationItem;
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", chunk::kOmitIfEmpty),
      chunk::String<&R::GraphicName>(2, "GraphicName", chunk::kOmitIfEmpty),
      chunk::Flag<&R::AnimationFlag3>(3, "AnimationFlag3", 0, 0),
      chunk::List<&R::Timings>(6, "Timings", 0),
      chunk::Raw<&R::AnimationByte9>(9, "AnimationByte9", 0),
      chunk::Raw<&R::AnimationByte10>(10, "AnimationByte10", 2),
      chunk::List<&R::Patterns>(12, "Patterns", kNewPatterns),
  };
  return s;
}
