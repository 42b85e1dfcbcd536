#pragma once
// What the interpreter asks of the rest of the live state, in one place: the system state's
// switches, variables and message face, the map's characters and events, the common events and
// the party.
#include <cstdint>

#include "game/LGD_ScriptData.h"

class TLcfgBaseScripter;

int32_t GetGameVariable(int32_t id);
void SetGameVariable(int32_t id, int32_t value);
bool GetGameSwitch(int32_t id);
void SetGameSwitch(int32_t id, bool on);
// The scene id is still the map's.
bool SceneIsField();
// Clears the face-shown flag (a text from the message queue shows no face).
void ClearEventMessageFlag();
// Empties the message face's name and clears its sheet (a script starts or ends).
void ClearMessageFace();

// Every live map event chooses its page again.
void RefreshEventPages();
// The live map event exists and is active; a missing one counts as inactive.
bool MapEventIsActive(int32_t eventId);
// The live map event becomes inactive until the map is entered again.
void EraseMapEvent(int32_t eventId);
// A map event's script ended in its outermost frame: the event takes its facing back and no
// longer counts as running; the message face is cleared.
void OwnerScriptEnded(int32_t eventId);
// Some character on the map still runs a forced move route that has not yet run through once.
bool AnyForcedRouteUnfinished();
// The party ends a forced move route.
void EndPartyMoveRoute();
// The party is boarding or leaving a vehicle, or the airship rises or lands.
bool PartyBusyWithVehicle();
// The party pays for a night at the inn and the map scene runs the inn sequence.
void PayForInn(int32_t price);

// The list of a database common event, shared between the frames that run it; string 65280
// when there is none.
TSharedScript CommonEventScript(int32_t commonEventId);
// The list of a page of a database map event of the current map; strings 65281 and 65282 when
// the event or the page is missing.
TSharedScript MapEventPageScript(int32_t eventId, int32_t page);
// Whether the interpreter's saved state may be read: the map was not edited since the save.
bool ScriptStateMayLoad();
// Whether the common events' saved state may be read: the database was not edited since the save.
bool SavedDataBaseMatches();

// The foreground interpreter's start of waiting scripts when its stack is empty: the first
// auto-start common event that is ready, then the first requested map event that is active.
void StartAutoStartCommonEvent(TLcfgBaseScripter& scripter);
void StartRequestedMapEvent(TLcfgBaseScripter& scripter);
