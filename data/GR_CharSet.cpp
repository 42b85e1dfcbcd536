#include "data/GR_CharSet.h"

#include "media/RuntimeData.h"

namespace {

bool IsShiftJisLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

unsigned char FoldAscii(unsigned char c) {
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

}  // namespace

bool SameGraphicName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // A trail byte of a double-byte character may look like an ASCII letter; it is compared as it
  // is, so that two different names never meet by folding half a character.
  const bool doubleBytes = GameCodePage() == "CP932";
  for (size_t i = 0; i < a.size(); ++i) {
    const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (doubleBytes && IsShiftJisLeadByte(ca)) {
      if (ca != cb) return false;
      if (++i < a.size() && a[i] != b[i]) return false;
      continue;
    }
    if (FoldAscii(ca) != FoldAscii(cb)) return false;
  }
  return true;
}

void TLcfCharSetGraphic::Clear() {
  Names.clear();
  Sheets.clear();
  InUse.clear();
  ColorKey = false;
  TransparencyLevel = 0;
  Grey = false;
}

void TLcfCharSetGraphic::ClearUseMarks() {
  InUse.assign(InUse.size(), false);
}

void TLcfCharSetGraphic::Remove(size_t index) {
  Names.erase(Names.begin() + static_cast<std::ptrdiff_t>(index));
  Sheets.erase(Sheets.begin() + static_cast<std::ptrdiff_t>(index));
  InUse.erase(InUse.begin() + static_cast<std::ptrdiff_t>(index));
}

void TLcfCharSetGraphic::ReleaseUnused() {
  size_t i = 0;
  while (i + 1 < Names.size()) {
    if (InUse[i]) {
      ++i;
      continue;
    }
    if (Names.size() < static_cast<size_t>(kKeptSheets)) break;
    Remove(i);
  }
}

int TLcfCharSetGraphic::IndexOfSheet(const std::string& name) const {
  for (size_t i = 0; i < Names.size(); ++i)
    if (SameGraphicName(Names[i], name)) return static_cast<int>(i);
  return -1;
}

int TLcfCharSetGraphic::AcquireSheet(const std::string& name) {
  int index = IndexOfSheet(name);
  if (index >= 0) {
    InUse[static_cast<size_t>(index)] = true;
    return index;
  }
  // The entry is made before the picture is read: when the read fails, the name is found next
  // time with its cleared sheet, and the failure is reported only once.
  Names.push_back(name);
  InUse.push_back(true);
  auto sheet = std::make_unique<TCirrelSheet>();
  sheet->SetSize(kSheetWidth, kSheetHeight);
  TCirrelSheet& loaded = *sheet;
  Sheets.push_back(std::move(sheet));
  loaded.LoadFromFile(FindAssetFile(name, "CharSet", ImageExtensions), true);
  return static_cast<int>(Names.size()) - 1;
}

void TLcfCharSetGraphic::DrawCharacter(TCirrelBoard& board, int x, int y, int index, int character,
                                       int pattern, int direction, int bushDepth) {
  if (index < 0 || index >= Count() || character < 0 || character > 7 || pattern < 0 ||
      pattern > 3 || direction < 0 || direction > 3 || bushDepth < 0 || bushDepth > 3)
    return;
  TCirrelSheet& sheet = *Sheets[static_cast<size_t>(index)];
  const int p = pattern == 3 ? 1 : pattern;
  const int left = (character % 4) * 72 + p * kFrameWidth;
  const int top = (character / 4) * 128 + direction * kFrameHeight;
  sheet.Transparent = ColorKey;
  sheet.OwnColor.SetTone(100, 100, 100, Grey ? 0 : 100);
  const int full = 255 - 30 * TransparencyLevel;
  const int half = full / 2;
  // The rows that stay above the ground: all, 21, 16 or none.
  static constexpr int kDryRows[4] = {kFrameHeight, 21, 16, 0};
  const int dry = kDryRows[bushDepth];
  if (dry > 0) {
    sheet.Opacity = full;
    board.Draw(x - 12, y - kFrameHeight, sheet, Rect(left, top, left + kFrameWidth, top + dry));
  }
  if (dry < kFrameHeight) {
    sheet.Opacity = half;
    board.Draw(x - 12, y - kFrameHeight + dry, sheet,
               Rect(left, top + dry, left + kFrameWidth, top + kFrameHeight));
  }
}
