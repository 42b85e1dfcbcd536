#pragma once
// What the battle rules and the party ask of units that other parts of the game keep: the actor
// list, the teleport list and escape point, the party character and the map events. Units that
// do not exist yet fill theirs in when they come; until then each answers as a game without them
// would (no actor, no teleport target, no escape point). The others answer from their units, and
// tests put their own in place to watch them.
#include <cstdint>
#include <functional>
#include <string>

class TLcfgUnitItem;

struct TWorldHooks {
  // The run-time actor with a database actor ID, or null.
  std::function<TLcfgUnitItem*(int32_t actorId)> FindActor;
  // An actor's level, item ID in equipment slot 0..4, and face (sheet name and cell).
  std::function<int32_t(int32_t actorId)> ActorLevel;
  std::function<int32_t(int32_t actorId, int32_t slot)> ActorEquipment;
  std::function<std::string(int32_t actorId)> ActorFaceName;
  std::function<int32_t(int32_t actorId)> ActorFaceIndex;
  // Entries of the teleport list (the escape point counted), whether an escape point is stored,
  // whether the party rides a vehicle.
  std::function<int32_t()> TeleportTargetCount;
  std::function<bool()> EscapePointStored;
  std::function<bool()> PartyAboardVehicle;
  // The map events refresh their pages (a countdown timer passed a whole second).
  std::function<void()> RefreshMapEvents;
  // The party character takes its graphic from the new leader (the members were loaded).
  std::function<void()> PartyGraphicChanged;
};

// The hooks in use; every one is set, to its stand-in when nobody filled it.
TWorldHooks& WorldHooks();
// Every hook back to its stand-in.
void ResetWorldHooks();
