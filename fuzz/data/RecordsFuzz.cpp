// Arbitrary bytes into the record and list readers. A load may fail with EReadError; it must never
// crash, hang or allocate beyond reason. Whatever loads must save, and the saved form must settle:
// a value equal to its save default comes back as its reset value once, after which saving and
// loading again gives the same bytes.
#include <cstdint>
#include <vector>

#include "EventSeeds.h"
#include "SettleCheck.h"
#include "data/LD_Event.h"
#include "data/LD_MoveRoute.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the reader, the rest is its input.
  uint8_t which = data[0] % 4;
  ++data;
  --size;
  switch (which) {
    case 0: {
      TLcfEvent events;
      CheckSettles(
          data, size, [&](TReader& r) { events.LoadFromStream(r); },
          [&] {
            TWriter w;
            events.SaveToStream(w);
            return w.Bytes();
          });
      break;
    }
    case 1: {
      TLcfEventPageItem page(1);
      CheckSettles(
          data, size, [&](TReader& r) { page.LoadFromStream(r); },
          [&] { return page.SaveToBytes(); });
      break;
    }
    case 2: {
      TLcfMoveRoute route;
      CheckSettles(
          data, size, [&](TReader& r) { route.LoadFromStream(r); },
          [&] { return route.SaveToBytes(); });
      break;
    }
    default: {
      TLcfEventScriptList list;
      CheckSettles(
          data, size, [&](TReader& r) { list.LoadFromStream(r); },
          [&] {
            TWriter w;
            list.SaveToStream(w);
            return w.Bytes();
          });
      break;
    }
  }
  return 0;
}

extern "C" void KestrelFuzzSeeds(std::vector<std::vector<uint8_t>>* seeds) {
  TLcfEvent events;
  auto& ev = events.GetOrCreateItem(1);
  ev.Name = "Guard";
  ev.X = 3;
  auto& page = ev.Pages.GetOrCreateItem(2);
  page.CharSetName = "People";
  page.Condition.Flags = kCondSwitchA | kCondVariable;
  TEventLineValue line;
  line.Code = 10110;
  line.Text = "Halt!";
  line.Params = {1, -1, 300};
  page.Script.InsertLine(0, line);
  TLcfMoveRouteItem sound;
  sound.Code = kMovePlaySound;
  sound.SoundName = "Step";
  page.MoveRoute.AddCommand(sound);
  TWriter w;
  events.SaveToStream(w);
  for (uint8_t which = 0; which < 4; ++which) {
    std::vector<uint8_t> seed{which};
    const std::vector<uint8_t>& body = which == 0   ? w.Bytes()
                                       : which == 1 ? page.SaveToBytes()
                                       : which == 2 ? page.MoveRoute.SaveToBytes()
                                                    : page.ScriptData;
    seed.insert(seed.end(), body.begin(), body.end());
    seeds->push_back(seed);
  }
}

// The demo's event pages as three of the readers take them: a map's page, its move route, and
// the command list of a page or a common event.
void KestrelFuzzSeedsFromFile(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::vector<std::vector<uint8_t>>* seeds) {
  ForEachEventPage(path, bytes, [&](TLcfBaseEventPageItem& item) {
    auto add = [&](uint8_t which, const std::vector<uint8_t>& body) {
      std::vector<uint8_t> seed{which};
      seed.insert(seed.end(), body.begin(), body.end());
      seeds->push_back(seed);
    };
    if (auto* page = dynamic_cast<TLcfEventPageItem*>(&item)) {
      add(1, page->SaveToBytes());
      add(2, page->MoveRoute.SaveToBytes());
    }
    add(3, item.ScriptData);
  });
}
