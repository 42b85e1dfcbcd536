#include "scenes/StateDump.h"

#include <fstream>

#include "game/SaveData.h"
#include "media/SysUtils.h"

namespace {

// The saved globals by their chunk in a save file.
struct TSavedGlobal {
  int32_t ChunkId;
  const char* Name;
};

const TSavedGlobal kSavedGlobals[] = {
    {100, "LcfgSaveHeader"}, {101, "LcfgSystem"},    {102, "LcfgScreen"},      {103, "LcfgPicture"},
    {104, "LcfgParty"},      {105, "LcfgShip1"},     {106, "LcfgShip2"},       {107, "LcfgShip3"},
    {108, "LcfgPlayer"},     {109, "LcfgPartyInfo"}, {110, "LcfgTeleport"},    {111, "LcfgMap"},
    {112, "LcfgPanorama"},   {113, "LcfgScripter"},  {114, "LcfgCommonEvent"},
};

}  // namespace

TJson LiveStateToJson() {
  TJson Out = TJson::object();
  Out["header"] = "LcfSaveData";
  if (!LcfgSaveData) return Out;
  for (const TSavedGlobal& G : kSavedGlobals)
    if (TCatalogBaseItem* Record = LcfgSaveData->FindRecord(G.ChunkId))
      Out[G.Name] = RecordToJson(*Record);
  return Out;
}

void WriteLiveStateJson(const std::string& FileName) {
  std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
  Out << LiveStateToJson().dump(1) << '\n';
  Out.flush();
  if (!Out) throw EWriteError("cannot write the state \"" + FileName + "\"");
}
