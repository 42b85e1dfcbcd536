#include "game/ScriptSeams.h"

#include "media/MultiInput.h"

namespace {

TMessageSeam standInMessage;
TFieldSceneSeam standInField;
TBattleSceneSeam standInBattle;
TProgramSeam standInProgram;
TInputSeam standInInput;
TSceneCallSeam standInScenes;

}  // namespace

TGameSeams GameSeams{&standInMessage, &standInField, &standInBattle,
                     &standInProgram, &standInInput, &standInScenes};

void ResetGameSeams() {
  GameSeams = TGameSeams{&standInMessage, &standInField, &standInBattle,
                         &standInProgram, &standInInput, &standInScenes};
}

uint32_t TMultiInputSeam::State() const {
  return Poller.State();
}
uint32_t TMultiInputSeam::Trigger() const {
  return Poller.Trigger();
}
int TMultiInputSeam::Direction() const {
  return Poller.Direction();
}
void TMultiInputSeam::Update() {
  Poller.Update();
}
void TMultiInputSeam::Flush() {
  Poller.Flush();
}

uint32_t InputState() {
  return GameSeams.Input->State();
}
uint32_t InputTrigger() {
  return GameSeams.Input->Trigger();
}
int InputDirection() {
  return GameSeams.Input->Direction();
}
void InputUpdate() {
  GameSeams.Input->Update();
}
void InputFlush() {
  GameSeams.Input->Flush();
}
