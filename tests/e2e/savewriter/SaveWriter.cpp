// A program that keeps saving a large game into slot 1 of a folder, for the test that kills it
// while it writes; and the check that the slot holds one whole save.
//   save_writer write DIR FIRST   saves with the marker FIRST, FIRST + 1, ... until killed; prints
//                                 "ready" once the game is set up
//   save_writer check DIR         loads slot 1 and prints its marker; exit status 1 when the
//                                 file does not load or is not one whole save
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "data/DataBaseObj.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "media/RuntimeData.h"

namespace {

// A large game: this many variables, each holding the marker.
constexpr int32_t kVariables = 100000;

void Fill(int32_t marker) {
  for (int32_t id = 1; id <= kVariables; ++id) LcfgSystem->SetVariable(id, marker);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  GameFolder = std::string(argv[2]) + "/";
  try {
    TLcfDataBase db;
    TLcfgSaveData save;
    save.ResetAll();
    if (std::strcmp(argv[1], "write") == 0 && argc == 4) {
      int32_t marker = std::atoi(argv[3]);
      Fill(marker);
      std::printf("ready\n");
      std::fflush(stdout);
      for (;; ++marker) {
        LcfgSystem->SetVariable(1, marker);
        LcfgSystem->SetVariable(kVariables, marker);
        save.SaveSlot(1);
      }
    }
    if (std::strcmp(argv[1], "check") == 0) {
      if (!save.LoadSlot(1)) return 1;
      const int32_t marker = LcfgSystem->GetVariable(1);
      if (LcfgSystem->VariableCount != kVariables || LcfgSystem->GetVariable(kVariables) != marker)
        return 1;
      std::printf("%d\n", marker);
      return 0;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "save_writer: %s\n", e.what());
    return 1;
  }
  return 2;
}
