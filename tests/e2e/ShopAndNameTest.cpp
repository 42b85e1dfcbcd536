// The demo's inn: the party finds gold and antidotes in a chest, sells the antidotes at half
// their odd price, buys potions, and signs the guest book with a name typed by the play script;
// the log and the dumped state show each of them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "E2eSupport.h"

namespace {

using e2e::PlayDemo;
using e2e::ReadFile;
using e2e::TTempDir;
using TJson = nlohmann::ordered_json;

TEST(ShopAndName, TheInnsShopTradesAndTheGuestBookRenamesTheHero) {
  TTempDir dir;
  const std::string route = std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/shop.play";
  TCommandResult r = PlayDemo("--seed 1 --input " + route + " --log " + (dir / "shop.log") +
                              " --dump-state " + (dir / "state.json"));
  const std::string log = ReadFile(dir / "shop.log");
  ASSERT_EQ(r.Status, 0) << r.Output << log;
  // In this order: 100 G and 3 antidotes (15 G, sold at 7), then 2 potions at 20 G.
  ASSERT_NO_FATAL_FAILURE(e2e::ExpectInOrder(
      log, {"msg open Found 100 G and 3 Antidotes!", "scene field->shop",
            "shop sell item=3 count=3 gold=121", "shop buy item=1 count=2 gold=81",
            "scene shop->field", "msg open Come back any time!", "scene field->name",
            "name actor=1 Kai", "scene name->field"}));

  const TJson state = TJson::parse(ReadFile(dir / "state.json"));
  const TJson& party = state["LcfgPartyInfo"];
  EXPECT_EQ(party["Gold"], 81);
  EXPECT_EQ(party["ItemIDs"], TJson::array({1}));
  EXPECT_EQ(party["ItemCounts"], TJson::array({2}));
  bool renamed = false;
  for (const TJson& actor : state["LcfgPlayer"])
    if (actor["ID"] == 1) renamed = actor["Name"] == "Kai";
  EXPECT_TRUE(renamed) << state["LcfgPlayer"].dump(1);
}

}  // namespace
