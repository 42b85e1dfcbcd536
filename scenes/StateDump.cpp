#include "scenes/StateDump.h"

#include <fstream>

#include "game/SaveData.h"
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
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out << LiveStateToJson().dump(1) << '\n';
  out.flush();
  if (!out) throw EWriteError("cannot write the state \"" + fileName + "\"");
}
