#pragma once
// Seeds from the event pages of the project's own game files: every page of the demo's maps and
// every common event of its database, handed to a function of the target that makes seeds of it.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzHooks.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"

template <class F>
void ForEachEventPage(const std::string& path, const std::vector<uint8_t>& bytes, F f) {
  try {
    TReader r(bytes.data(), bytes.size());
    if (HasExtension(path, ".imu")) {
      TLcfMap map;
      map.LoadFileFromStream(r);
      for (int32_t i = 0; i < map.Events.Count(); ++i) {
        TLcfEventItem& event = *map.Events.ItemAt(i);
        for (int32_t j = 0; j < event.Pages.Count(); ++j) f(*event.Pages.ItemAt(j));
      }
    } else if (HasExtension(path, ".ldb")) {
      TLcfDataBase db;
      db.LoadFileFromStream(r);
      for (int32_t i = 0; i < LcfCommonEvent->Count(); ++i) f(*LcfCommonEvent->ItemAt(i));
    }
  } catch (const Exception&) {
    // Not a file of ours after all: no seeds from it.
  }
}
