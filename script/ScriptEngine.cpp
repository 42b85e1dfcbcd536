#include "script/ScriptEngine.h"

TScriptEngine Engine;

void PostScriptEvent(const std::string& name, int dialogIndex) {
  Engine.PendingEvent = name;
  Engine.PendingEventDialog = dialogIndex;
  AnnouncePendingEvent(true);
}

bool DialogExists() {
  return Engine.Dialogs && Engine.Dialogs->Exists();
}
