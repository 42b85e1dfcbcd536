// The demo's inn: the party finds gold and antidotes in a chest, sells the antidotes at half
// their odd price, buys potions, and signs the guest book with a name typed by the play script;
// the log and the dumped state show each of them. A purchase or a sale chooses the map's pages
// again, as an item command does: the scholar who comes for a Fire Scroll stands in the inn as
// soon as the shop that sold it closes, and is gone as soon as the shop that bought it back does.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "E2eSupport.h"
#include "SnapshotPixels.h"

namespace {

using e2e::Differing;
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

TEST(ShopAndName, TheScholarComesAndGoesWithTheFireScrollAsSoonAsTheShopCloses) {
  TTempDir dir;
  TCommandResult r = e2e::PlayRoute("scholar.play", dir);
  const std::string log = ReadFile(dir / "run.log");
  // He is there to talk to once the shop that sold the scroll has closed.
  ASSERT_EQ(r.Status, 0) << r.Output << log;
  ASSERT_NO_FATAL_FAILURE(
      e2e::ExpectInOrder(log, {"shop buy item=10 count=1 gold=50", "scene shop->field",
                               "msg open A Fire Scroll! I came the moment",
                               "shop sell item=10 count=1 gold=75", "scene shop->field"}));
  auto snap = [&dir](const std::string& name) {
    TBitmap b;
    LoadPngFile(b, dir / ("scholar-" + name + ".png"));
    EXPECT_EQ(b.Width(), 320);
    return b;
  };
  const TBitmap before = snap("before"), came = snap("came"), gone = snap("gone");
  // His sprite stands on the cell below the table's right, (6, 8) of the inn: taken while the
  // shop's closing words are shown, right after each trade.
  constexpr int kX0 = 6 * 16 - 4, kY0 = 8 * 16 - 16, kX1 = kX0 + 24, kY1 = kY0 + 32;
  EXPECT_GT(Differing(came, before, kX0, kY0, kX1, kY1), 100);
  EXPECT_EQ(Differing(gone, before, kX0, kY0, kX1, kY1), 0);
}

}  // namespace
