#include "scenes/StateDump.h"

#include "game/SaveData.h"
#include "media/FileUtils.h"
#include "media/SysUtils.h"

TJson LiveStateToJson() {
  TJson out = TJson::object();
  out["header"] = "LcfSaveData";
  if (!LcfgSaveData) return out;
  for (int32_t id = TLcfgSaveData::kFirstChunk; id <= TLcfgSaveData::kLastChunk; id++)
    if (const TLcfgSaveData::TEntry* entry = LcfgSaveData->FindEntry(id))
      out[entry->Name] = SavedRecordToJson(entry->Record.get(), entry->List.get());
  return out;
}

void WriteLiveStateJson(const std::string& fileName) {
  // Through the one writer of whole files: a pipe or a device is refused rather than waited on.
  WriteStringToFile(fileName, LiveStateToJson().dump(1) + "\n");
}
