#include "script/ScriptEngine.h"

TScriptEngine Engine;

void PostScriptEvent(const std::string& Name, int DialogIndex) {
  Engine.PendingEvent = Name;
  Engine.PendingEventDialog = DialogIndex;
  AnnouncePendingEvent(true);
}

bool DialogExists() {
  return Engine.Dialogs && Engine.Dialogs->Exists();
}
