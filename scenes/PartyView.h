#pragma once
// What the windows show of the party: its gold and the names of actors. The live party record
// does not exist yet, so these read the database: no gold, an empty party, and the database
// actor's name; they are the one place to point at the live party once it exists.
#include <cstdint>
#include <string>

int32_t PartyGold();
// The name of actor Id; 0 stands for the party's first member (with an empty party, actor 0 is
// looked up, which raises the missing-actor error).
std::string PartyActorName(int32_t Id);
