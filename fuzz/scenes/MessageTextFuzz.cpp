// Arbitrary event text typed into the message window: the first byte picks the code page and
// the text's place on a small sheet, the rest are up to four lines split at line feeds. Every
// code, bracket number and double-byte character must be handled without reading or writing
// outside a line or a sheet.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "EventSeeds.h"
#include "data/DataBaseObj.h"
#include "data/EventCommands.h"
#include "data/LD_Player.h"
#include "game/SaveData.h"
#include "media/CirrelDraw.h"
#include "media/RuntimeData.h"
#include "media/SysUtils.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/GameMessageWindow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TCirrelDraw* draw = [] {
    auto* d = new TCirrelDraw(true);
    d->Initialize();
    return d;
  }();
  GameDraw = draw;
  if (size == 0) return 0;
  SetGameCodePage(data[0] & 1 ? "CP1252" : "CP932");
  std::vector<std::string> lines(1);
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == '\n' && lines.size() < 6)
      lines.emplace_back();
    else
      lines.back() += static_cast<char>(data[i]);
  }
  {
    TCirrelSheet sheet;
    sheet.SetSize(40, 20);
    SystemGraphic().DrawText(sheet, (data[0] >> 1) % 64 - 32, (data[0] >> 4) - 8, lines[0],
                             data[0] % 24);
  }
  TLcfDataBase database;
  TLcfgSaveData save;
  LcfPlayer->GetOrCreateItem(1).Name = "Alex";
  LcfgSystem->SetVariable(1, -12345);
  TLcfMessageWindow window;
  try {
    window.BeginMessage();
    for (const std::string& line : lines) window.AddLine(line);
    if (data[0] & 2) window.AddChoice(lines.back());
    if (data[0] & 4) window.SetNumberInput(data[0], 1);
  } catch (const Exception&) {
    // A name of a missing actor: the missing-record error, as the database raises it.
  }
  // Without input nothing is answered: the typing runs to its end, then the window waits.
  for (int frame = 0; frame < 150 && window.IsVisible(); ++frame) {
    window.Update();
    if (frame % 8 == 0) window.Draw();
  }
  SetGameCodePage("CP932");
  GameDraw = nullptr;
  return 0;
}

// The messages of the demo's events, drawn in the western code page from the sheet's corner.
void KestrelFuzzSeedsFromFile(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::vector<std::vector<uint8_t>>* seeds) {
  ForEachEventPage(path, bytes, [&](TLcfBaseEventPageItem& page) {
    std::vector<uint8_t> seed;
    for (const TLcfEventScriptLine& line : page.Script.Lines()) {
      if (line.Code == kCmdShowMessage) {
        if (!seed.empty()) seeds->push_back(seed);
        seed = {0xC1};
      } else if (line.Code != kCmdMessageLine || seed.empty()) {
        continue;
      } else {
        seed.push_back('\n');
      }
      seed.insert(seed.end(), line.Text.begin(), line.Text.end());
    }
    if (!seed.empty()) seeds->push_back(seed);
  });
}
