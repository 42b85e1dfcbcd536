// The program refuses to start the game while a seam still holds its do-nothing stand-in: the
// check names the first such seam, and nothing once each has an implementation of its own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "game/ScriptSeams.h"

namespace {

TEST(Seams, TheFirstSeamThatStillHoldsItsStandInIsNamed) {
  TMessageStandIn message;
  TFieldSceneStandIn field;
  TBattleSceneStandIn battle;
  TProgramStandIn program;
  TInputStandIn input;
  TSceneCallStandIn scenes;
  const TGameSeams keptGame = GameSeams;
  ResetGameSeams();
  // Each seam filled in the order the check reads them; a stand-in of the same class that is not
  // the shared one counts as an implementation here.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"message window", [&] { GameSeams.Message = &message; }},
      {"map scene", [&] { GameSeams.Field = &field; }},
      {"battle scene", [&] { GameSeams.Battle = &battle; }},
      {"program", [&] { GameSeams.Program = &program; }},
      {"input", [&] { GameSeams.Input = &input; }},
      {"scene calls", [&] { GameSeams.Scenes = &scenes; }},
  };
  for (const auto& [name, fill] : steps) {
    ASSERT_NE(FirstStandInSeam(), nullptr);
    EXPECT_EQ(std::string(FirstStandInSeam()), name);
    fill();
  }
  EXPECT_EQ(FirstStandInSeam(), nullptr);
  ResetGameSeams();
  EXPECT_EQ(std::string(FirstStandInSeam()), "message window");
  GameSeams = keptGame;
}

}  // namespace
