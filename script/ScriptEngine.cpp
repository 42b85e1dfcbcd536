#include "script/ScriptEngine.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariant>

#include "script/ScriptApp.h"

TScriptEngine Engine;
TScriptEngine* RuntimeEngine = &Engine;

void PostScriptEvent(const std::string& name, int dialogIndex) {
  Engine.PendingEvent = name;
  Engine.PendingEventDialog = dialogIndex;
  AnnouncePendingEvent(true);
}

bool DialogExists() {
  return Engine.Dialogs && Engine.Dialogs->Exists();
}

namespace {

// The object a watching host (ravelin-run's robot) reads the script's events from.
QObject* EventLog() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return nullptr;
  static QPointer<QObject> log;
  if (!log) {
    log = new QObject(app);
    log->setObjectName(QStringLiteral("RavelinEventLog"));
  }
  return log;
}

}  // namespace

void AnnounceReceivedEvent(const std::string& name) {
  if (QObject* log = EventLog()) {
    log->setProperty("pending", false);
    // Cleared first, so that the same event read twice is told twice.
    log->setProperty("event", QVariant());
    log->setProperty("event", AnsiToQString(name));
  }
}

void AnnouncePendingEvent(bool pending) {
  if (QObject* log = EventLog()) log->setProperty("pending", pending);
}

void MarkScriptWait(bool waiting) {
  if (QObject* log = EventLog()) log->setProperty("waiting", waiting);
}
