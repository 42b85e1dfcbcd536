#include "script/ScriptLists.h"

void ListWindows(TListRef& List, const std::string&) {
  List.SetItems({});
  Engine.OkFlag = false;
}
