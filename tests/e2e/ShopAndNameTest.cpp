// The demo's inn: the party finds gold and antidotes in a chest, sells the antidotes at half
// their odd price, buys potions, and signs the guest book with a name typed by the play script;
// the log and the dumped state show each of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "E2eSupport.h"

namespace {

using e2e::Events;
using e2e::PlayDemo;
using e2e::ReadFile;
using e2e::TempDir;
using Json = nlohmann::ordered_json;

TEST(ShopAndName, TheInnsShopTradesAndTheGuestBookRenamesTheHero) {
  TempDir Dir;
  const std::string Route = std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/shop.play";
  CommandResult R = PlayDemo("--seed 1 --input " + Route + " --log " + (Dir / "shop.log") +
                             " --dump-state " + (Dir / "state.json"));
  const std::string Log = ReadFile(Dir / "shop.log");
  ASSERT_EQ(R.Status, 0) << R.Output << Log;
  const std::vector<std::string> E = Events(Log);
  // In this order: 100 G and 3 antidotes (15 G, sold at 7), then 2 potions at 20 G.
  const std::vector<std::string> Wanted = {"msg open Found 100 G and 3 Antidotes!",
                                           "scene field->shop",
                                           "shop sell item=3 count=3 gold=121",
                                           "shop buy item=1 count=2 gold=81",
                                           "scene shop->field",
                                           "msg open Come back any time!",
                                           "scene field->name",
                                           "name actor=1 Kai",
                                           "scene name->field"};
  auto At = E.begin();
  for (const std::string& W : Wanted) {
    At = std::find(At, E.end(), W);
    ASSERT_NE(At, E.end()) << W << "\n" << Log;
  }

  const Json State = Json::parse(ReadFile(Dir / "state.json"));
  const Json& Party = State["LcfgPartyInfo"];
  EXPECT_EQ(Party["Gold"], 81);
  EXPECT_EQ(Party["ItemIDs"], Json::array({1}));
  EXPECT_EQ(Party["ItemCounts"], Json::array({2}));
  bool Renamed = false;
  for (const Json& Actor : State["LcfgPlayer"])
    if (Actor["ID"] == 1) Renamed = Actor["Name"] == "Kai";
  EXPECT_TRUE(Renamed) << State["LcfgPlayer"].dump(1);
}

}  // namespace
