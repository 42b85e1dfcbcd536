#include "game/ScriptSeams.h"

#include "media/MultiInput.h"

namespace {

TMessageSeam standInMessage;
TFieldSceneSeam standInField;
TBattleSceneSeam standInBattle;
TProgramSeam standInProgram;

}  // namespace

TGameSeams GameSeams{&standInMessage, &standInField, &standInBattle, &standInProgram, nullptr};

void ResetGameSeams() {
  GameSeams = TGameSeams{&standInMessage, &standInField, &standInBattle, &standInProgram, nullptr};
}

uint32_t InputState() {
  return GameSeams.Input ? GameSeams.Input->State() : 0;
}
uint32_t InputTrigger() {
  return GameSeams.Input ? GameSeams.Input->Trigger() : 0;
}
int InputDirection() {
  return GameSeams.Input ? GameSeams.Input->Direction() : 0;
}
void InputUpdate() {
  if (GameSeams.Input) GameSeams.Input->Update();
}
void InputFlush() {
  if (GameSeams.Input) GameSeams.Input->Flush();
}
