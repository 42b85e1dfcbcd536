#include "script/ScriptLists.h"

void ListRegistryNames(TListRef&, bool) { Engine.OkFlag = false; }
