#pragma once
// What the windows show of the party: its gold and the names of actors, read from the live
// party and actors (the database's while there is no live state).
#include <cstdint>
#include <string>

int32_t PartyGold();
// The name of actor Id; 0 stands for the party's first member (with an empty party, actor 0 is
// looked up, which raises the missing-actor error).
std::string PartyActorName(int32_t id);
