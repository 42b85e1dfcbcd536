#pragma once
// The live state as JSON, as `gamedata dump` prints the save file of that moment: "header", then
// one key per saved live-state global, in chunk order.
#include <string>

#include "data/CatalogJson.h"

TJson LiveStateToJson();
// Writes it to a file (indented by one, as the tool prints); raises EWriteError on failure.
void WriteLiveStateJson(const std::string& fileName);
