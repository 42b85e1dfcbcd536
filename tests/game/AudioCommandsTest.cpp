// The music, sound and movie commands and the system state's settings they change.
#include <gtest/gtest.h>

#include "CommandWorld.h"

namespace {

class AudioCommands : public CommandWorld {};

TEST_F(AudioCommands, MusicIsPlayedRememberedAndPlayedAgainWithoutFadeIn) {
  Run({{kCmdPlayMusic, 0, {500, 80, 110, 40}, "Theme"}, {kCmdRememberMusic, 0}});
  EXPECT_EQ(LcfgSystem->CurrentMusic.Name, "Theme");
  EXPECT_EQ(LcfgSystem->CurrentMusic.Volume, 80);
  EXPECT_EQ(LcfgSystem->MemorisedMusic.Name, "Theme");
  EXPECT_EQ(LcfgSystem->MemorisedMusic.FadeIn, 500);
  Run({{kCmdPlayMusic, 0, {0, 100, 100, 50}, "Other"}, {kCmdFadeOutMusic, 0, {1000}}});
  EXPECT_EQ(LcfgSystem->MusicStopped, 1);
  Run({{kCmdPlayRememberedMusic, 0}});
  EXPECT_EQ(LcfgSystem->CurrentMusic.Name, "Theme");
  EXPECT_EQ(LcfgSystem->CurrentMusic.FadeIn, 0);
  EXPECT_EQ(LcfgSystem->MusicStopped, 0);
}

TEST_F(AudioCommands, SystemSlotsSkinAndTransitions) {
  struct TCase {
    const char* Name;
    TLineRow Line;
    std::function<std::string()> Read;
    std::string Expected;
  };
  const TCase cases[] = {
      {"victory music",
       {kCmdChangeSystemMusic, 0, {1, 0, 90, 100, 50}, "Win"},
       [] { return LcfgSystem->GetVictoryMusic().Name; },
       "Win"},
      {"a music slot outside 0..6",
       {kCmdChangeSystemMusic, 0, {7, 0, 90, 100, 50}, "No"},
       [] { return LcfgSystem->GetGameOverMusic().Name; },
       "(OFF)"},
      {"the enemy defeat sound",
       {kCmdChangeSystemSound, 0, {10, 70, 100, 50}, "Boom"},
       [] { return LcfgSystem->GetEnemyDeathSound().Name; },
       "Boom"},
      {"the battle end show transition",
       {kCmdChangeTransition, 0, {5, 7}},
       [] { return std::to_string(LcfgSystem->GetBattleEndShowTransition()); },
       "7"},
      {"a window skin tiled with the second font",
       {kCmdChangeWindowSkin, 0, {1, 1}, "Blue"},
       [] {
         return LcfgSystem->GetSkinName() + std::to_string(LcfgSystem->GetSkinBackgroundMode()) +
                std::to_string(LcfgSystem->GetSkinFontKind());
       },
       "Blue11"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    RunForeground(MakeScript({c.Line}));
    EXPECT_EQ(c.Read(), c.Expected);
  }
}

TEST_F(AudioCommands, AMovieThatCannotBeDecodedPlaysNothingAndTheGameGoesOn) {
  // A movie that is not there is named where the game folder would hold it.
  TMapFolder folder({});
  LcfgSystem->SetVariable(1, 16);
  LcfgSystem->SetVariable(2, 24);
  Run({{kCmdPlayMusic, 0, {300, 100, 100, 50}, "Theme"},
       {kCmdPlayMovie, 0, {0, 10, 20, 160, 120}, "Intro"},
       {kCmdPlayMovie, 0, {1, 1, 2, 1, 2}, "Outro"}});
  ASSERT_EQ(Scenes.Movies.size(), 2u);
  EXPECT_NE(Scenes.Movies[0].find("/Movie/Intro 10 20 160 120"), std::string::npos);
  EXPECT_NE(Scenes.Movies[1].find("/Movie/Outro 16 24 16 24"), std::string::npos);
  // The music starts again after the movie, without its fade-in.
  EXPECT_EQ(LcfgSystem->CurrentMusic.FadeIn, 0);
  EXPECT_EQ(LcfgSystem->MusicStopped, 0);
  Scenes.MovieFails = true;
  Run({{kCmdPlayMovie, 0, {0, 0, 0, 320, 240}, "Broken"}, SetVariable(0, 3, 1)});
  EXPECT_EQ(Var(3), 1);
}

}  // namespace
