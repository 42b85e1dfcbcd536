#include "scenes/StateDump.h"

#include <fstream>

#include "game/SaveData.h"
#include "media/SysUtils.h"

TJson LiveStateToJson() {
  TJson Out = TJson::object();
  Out["header"] = "LcfSaveData";
  if (!LcfgSaveData) return Out;
  for (int32_t Id = TLcfgSaveData::kFirstChunk; Id <= TLcfgSaveData::kLastChunk; Id++)
    if (const TLcfgSaveData::TEntry* Entry = LcfgSaveData->FindEntry(Id))
      Out[Entry->Name] = SavedRecordToJson(Entry->Record.get(), Entry->List.get());
  return Out;
}

void WriteLiveStateJson(const std::string& FileName) {
  std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
  Out << LiveStateToJson().dump(1) << '\n';
  Out.flush();
  if (!Out) throw EWriteError("cannot write the state \"" + FileName + "\"");
}
