#include "game/ScriptSeams.h"

#include "media/MultiInput.h"

namespace {

TMessageStandIn standInMessage;
TFieldSceneStandIn standInField;
TBattleSceneStandIn standInBattle;
TProgramStandIn standInProgram;
TInputStandIn standInInput;
TSceneCallStandIn standInScenes;

}  // namespace

// Built on first use, so the initializer of GameSeams below can rely on it.
const TGameSeams& StandInSeams() {
  static const TGameSeams standIns{&standInMessage, &standInField, &standInBattle,
                                   &standInProgram, &standInInput, &standInScenes};
  return standIns;
}

TGameSeams GameSeams = StandInSeams();

void ResetGameSeams() {
  GameSeams = StandInSeams();
}

const char* FirstStandInSeam() {
  const TGameSeams& s = StandInSeams();
  if (GameSeams.Message == s.Message) return "message window";
  if (GameSeams.Field == s.Field) return "map scene";
  if (GameSeams.Battle == s.Battle) return "battle scene";
  if (GameSeams.Program == s.Program) return "program";
  if (GameSeams.Input == s.Input) return "input";
  if (GameSeams.Scenes == s.Scenes) return "scene calls";
  return nullptr;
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
