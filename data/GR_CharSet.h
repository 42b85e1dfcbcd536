#pragma once
// The character sheets in use, kept by graphic name, and the drawing of one 24x32 frame of a
// character. Map characters, the party, vehicles and the shop ask for a sheet by name every frame;
// each name is loaded once, marked when used, and unused sheets are dropped while 20 or more are
// held. The three drawing settings shared by everything drawn through the cache live here too.
//
// A character sheet is 288x256: 8 characters, 4 across and 2 down, each 72x128; within one, 3
// patterns across (24 pixels) and 4 directions down (32 pixels, rows 0 to 3 by direction).
#include <memory>
#include <string>
#include <vector>

#include "media/CirrelBoard.h"
#include "media/CirrelSheet.h"

class TLcfCharSetGraphic {
 public:
  static constexpr int kSheetWidth = 288;
  static constexpr int kSheetHeight = 256;
  static constexpr int kFrameWidth = 24;
  static constexpr int kFrameHeight = 32;
  // The cache is trimmed back towards this many names.
  static constexpr int kKeptSheets = 20;

  TLcfCharSetGraphic() = default;
  ~TLcfCharSetGraphic() { Clear(); }
  TLcfCharSetGraphic(const TLcfCharSetGraphic&) = delete;
  TLcfCharSetGraphic& operator=(const TLcfCharSetGraphic&) = delete;

  // Parallel lists: the graphic names, their sheets and their used marks.
  std::vector<std::string> Names;
  std::vector<std::unique_ptr<TCirrelSheet>> Sheets;
  std::vector<bool> InUse;
  // Copied into a sheet's Transparent flag before it is drawn.
  bool ColorKey = false;
  // The opacity of a drawn frame is 255 - 30 x TransparencyLevel.
  int TransparencyLevel = 0;
  // Frames are drawn without colour.
  bool Grey = false;

  int Count() const { return static_cast<int>(Names.size()); }
  // Frees every sheet and empties the lists; the drawing settings return to off and 0.
  void Clear();
  void ClearUseMarks();
  // Walks the entries but the last from the front: used ones are passed over, unused ones freed
  // while 20 or more names are held; the walk ends at the first unused one met below that.
  void ReleaseUnused();
  // The cache index of a name (compared without regard to case), marked used. A new name is
  // appended with a 288x256 sheet loaded from the "CharSet" folder; a picture that cannot be
  // found or read raises the loader's error once, and the name stays with a cleared sheet.
  int AcquireSheet(const std::string& name);
  // The index of a name, -1 when absent.
  int IndexOfSheet(const std::string& name) const;
  TCirrelSheet& GetSheet(int index) { return *Sheets.at(static_cast<size_t>(index)); }

  // Draws frame (Pattern, Direction) of character 0..7 of sheet Index with (X, Y) the centre of
  // its bottom edge. Pattern 3 is drawn as pattern 1. Bush depth 1 and 2 draw the bottom 11 or 16
  // rows at half opacity, 3 the whole frame; any other depth, an index not in the cache, a
  // character, pattern or direction outside its range draw nothing.
  void DrawCharacter(TCirrelBoard& board, int x, int y, int index, int character, int pattern,
                     int direction, int bushDepth);

 private:
  void Remove(size_t index);
};

// Whether two graphic names are the same without regard to case: letters of single-byte
// characters are compared case-blind, double-byte characters of the game's code page exactly.
bool SameGraphicName(const std::string& a, const std::string& b);
