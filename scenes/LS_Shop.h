#pragma once
// The shop: the party buys the items that the calling event offers and sells items from its
// inventory for half their price (rounded down). The event sets the shop up and switches to it;
// it tells the event whether anything changed hands, and goes back to the map when the player
// leaves.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scenes/GameListWindows.h"
#include "scenes/GameWindows.h"
#include "scenes/LS_Base.h"
#include "scenes/LS_ShopWindows.h"

class TLcfVocabularyShop;

class TLcfShopScene : public TLcfScene {
 public:
  enum TState : int32_t {
    kMainMenu = 0,
    kBuyList = 1,
    kBuyQuantity = 2,
    kBought = 3,
    kSellList = 4,
    kSellQuantity = 5,
    kSold = 6,
  };
  // Frames the bought and sold messages stay before the list comes back.
  static constexpr int kPauseFrames = 30;

  void Reset() override;
  void Update() override;
  void Draw() override;

  // The shop an event opens: its kind (0 buy and sell, 1 buy only, 2 sell only), which of the
  // vocabulary's three shop term sets it speaks with, the items on sale, and where its outcome
  // goes: 1 when it opens, 0 after anything was bought or sold (empty: nobody waits for it).
  void SetUp(int32_t kind, int32_t messageSet, std::vector<int32_t> itemIds,
             std::function<void(uint8_t)> theResult);
  // The set-up an event command asks for.
  void Receive(const TSceneRequest& request) override;

  int32_t ShopKind = 0;
  int32_t MessageSet = 0;
  std::vector<int32_t> Items;
  std::function<void(uint8_t)> Result;

  bool Initialised = false;
  int32_t State = kMainMenu;
  int PauseCounter = 0;
  int32_t SellItemId = 0;
  int TextMargin = 8;
  int TextWidth = 50;
  // The most that may be bought or sold of the item in the quantity window.
  int32_t MaxQuantity = 1;
  int FrameCounter = 0;

  TLcfHelpWindow HelpWindow;
  TLcfWindow EmptyPanel;
  TLcfWindow MessageWindow;
  TLcfShopBuyItemWindow BuyWindow;
  TLcfShopSellItemWindow SellWindow;
  TLcfShopItemNumberWindow NumberWindow;
  TLcfShopPossessionWindow PossessionWindow;
  TLcfShopPartyWindow PartyWindow;
  TLcfGoldWindow GoldWindow;

 private:
  void Enter();
  void Leave();
  const std::string& Term(std::string TLcfVocabularyShop::*member) const;
  // The message window with one term; in the main menu also the three choices.
  void ShowMessage(const std::string& text, bool withChoices);
  void ShowMainMenu(bool greeting);
  void ShowBuyList();
  void ShowSellList();
  void ShowItemDetails(int32_t itemId);
  void UpdateMainMenu();
  void UpdateBuyList();
  void UpdateQuantity(bool buying);
  void UpdateSellList();
  // The quantity window for an item at a unit price, up to a most (at least 1), with its prompt.
  void OpenQuantity(int32_t itemId, int32_t unitPrice, int32_t most,
                    std::string TLcfVocabularyShop::*prompt);
  // Cancel in a list: out of a shop of one kind, else back to the main menu.
  void LeaveList();
  // The quantity window's amount bought or sold: gold, inventory, the message, the pause.
  void Trade(bool buying);
  void SetResult(uint8_t value);
  int32_t QuantityItem() const;
};
