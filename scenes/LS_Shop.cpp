/*
 * Runs a shop as a state machine over a set of windows. SetUp stores the request, the first Update
 * opens the windows through Enter, and from then on Update hands the frame to the handler of the
 * current State: the main menu, a list, the quantity, then a short pause after the trade that
 * leads back to the list. The functions that show the menu and the lists change State and the
 * message together, and Draw picks its windows by State. Leave calls Reset, which drops the
 * request and the result function, so a new request must come after a Reset.
 */
#include "scenes/LS_Shop.h"

#include <algorithm>
#include <utility>

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Map.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_System.h"
#include "media/CirrelDraw.h"
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/PartyView.h"
#include "scenes/SceneRequest.h"

namespace {

bool Repeated(TMultiInputButton button) {
  return GameInput && HasButton(GameInput->Repeat(), button);
}

int32_t Held(int32_t itemId) {
  return LcfgPartyInfo ? LcfgPartyInfo->GetItemCount(itemId) : 0;
}

// An unknown item costs 0, which the sell list takes as not for sale.
int32_t Price(int32_t itemId) {
  const TLcfItemItem* item = ItemRecord(itemId);
  return item ? item->Price : 0;
}

}  // namespace

void TLcfShopScene::Receive(const TSceneRequest& request) {
  if (const auto* ask = request.As<TShopAsk>())
    SetUp(ask->Call.Kind, ask->Call.MessageSet, ask->Call.Items, ask->Call.Result);
}

// Only stores the request; nothing opens until the next Update finds Initialised false.
void TLcfShopScene::SetUp(int32_t kind, int32_t theMessageSet, std::vector<int32_t> itemIds,
                          std::function<void(uint8_t)> theResult) {
  ShopKind = kind;
  MessageSet = theMessageSet;
  Items = std::move(itemIds);
  Result = std::move(theResult);
}

void TLcfShopScene::Reset() {
  TLcfScene::Reset();
  for (TLcfWindow* window : std::initializer_list<TLcfWindow*>{
           &HelpWindow, &EmptyPanel, &MessageWindow, &BuyWindow, &SellWindow, &NumberWindow,
           &PossessionWindow, &PartyWindow, &GoldWindow})
    window->Release();
  PartyWindow.CharSets.Clear();
  ShopKind = 0;
  MessageSet = 0;
  Items.clear();
  // Dropped with the request, so a closed shop cannot report to its opener again.
  Result = nullptr;
  Initialised = false;
  State = kMainMenu;
  PauseCounter = 0;
  SellItemId = 0;
  MaxQuantity = 1;
  FrameCounter = 0;
}

// The reference is to a vocabulary string or to the static empty one, so ShowMessage can keep its
// address. Without terms for MessageSet the shop goes on with blank texts.
const std::string& TLcfShopScene::Term(std::string TLcfVocabularyShop::*member) const {
  static const std::string kNoWord;
  const TLcfVocabularyShop* terms =
      LcfVocabulary ? LcfVocabulary->GetShopTerms(MessageSet) : nullptr;
  return terms ? terms->*member : kNoWord;
}

void TLcfShopScene::SetResult(uint8_t value) {
  if (Result) Result(value);
}

void TLcfShopScene::Enter() {
  GameDraw->Board()->Clear();
  Initialised = true;
  HelpWindow.Setup(0, 0, 320, 32, false);
  EmptyPanel.Setup(0, 32, 320, 128, false);
  PossessionWindow.Setup(184, 32, 136, 48, false);
  PartyWindow.Setup(184, 80, 136, 48, false);
  GoldWindow.Setup(184, 128, 136, 32, false);
  GoldWindow.Refresh();
  // A face of the message takes the left (or right) of the message window.
  const bool face = LcfgSystem && LcfgSystem->IsFaceShown();
  // A face on the left pushes the text to 80, one on the right leaves it at 8; either way lines
  // are cut at 38 instead of 50.
  TextMargin = face && !LcfgSystem->FaceRight ? 80 : 8;
  TextWidth = face ? 38 : 50;
  // Kind 1 opens straight on buying and kind 2 on selling. State is still kMainMenu from Reset, so
  // both set up a fresh list.
  switch (ShopKind) {
    case 1:
      ShowBuyList();
      break;
    case 2:
      ShowSellList();
      break;
    default:
      ShowMainMenu(true);
      break;
  }
  // Reported at the opening, so a shop left without a trade stands at 1; Trade replaces it with 0.
  SetResult(1);
  PartyWindow.LoadSprites();
  FadeIn(20);
}

void TLcfShopScene::Leave() {
  FadeOut(20);
  GameDraw->Board()->Clear();
  GameDraw->Flip();
  Reset();
  LcfgSystem->SceneId = lsField;
}

void TLcfShopScene::ShowMessage(const std::string& text, bool withChoices) {
  MessageWindow.Setup(0, 160, 320, 80, false);
  // A plain message has no items for a cursor to stand on; the choices below raise the count to 3.
  MessageWindow.ItemCount = 0;
  MessageWindow.DrawText(TextMargin, 8, CutGameText(text, static_cast<size_t>(TextWidth)), 0, true);
  if (!withChoices) return;
  const std::string* words[] = {&Term(&TLcfVocabularyShop::ShopTerm3),
                                &Term(&TLcfVocabularyShop::ShopTerm4),
                                &Term(&TLcfVocabularyShop::ShopTerm5)};
  for (int i = 0; i < 3; ++i)
    MessageWindow.DrawText(TextMargin, 24 + 16 * i,
                           CutGameText("  " + *words[i], static_cast<size_t>(TextWidth)), 0, true);
  MessageWindow.ItemCount = 3;
  MessageWindow.TopMargin = 24;
  // The cursor begins 6 pixels right of the text and runs past the words.
  MessageWindow.LeftMargin = TextMargin + 10;
  // The cursor ends at 18 + 284 = 302 without a face. With one on the right it ends at 18 + 212 =
  // 230, clear of the picture that Draw puts at 256.
  MessageWindow.ItemWidth = (TextWidth == 38 ? 220 : 292) - 8;
  MessageWindow.SetActive(true);
}

void TLcfShopScene::ShowMainMenu(bool greeting) {
  State = kMainMenu;
  HelpWindow.SetText("");
  ShowMessage(Term(greeting ? &TLcfVocabularyShop::ShopTerm1 : &TLcfVocabularyShop::ShopTerm2),
              true);
}

void TLcfShopScene::ShowItemDetails(int32_t itemId) {
  const TLcfItemItem* item = ItemRecord(itemId);
  HelpWindow.SetText(item ? item->Description : std::string());
  PossessionWindow.ShowItem(itemId);
}

void TLcfShopScene::ShowBuyList() {
  // State still tells where the call comes from, so it must change only after this test. Back from
  // the quantity or a purchase the list is redrawn; from elsewhere it is set up from Items again.
  if (State != kBuyQuantity && State != kBought) {
    BuyWindow.SetupList(Items);
  } else {
    BuyWindow.Refresh();
  }
  State = kBuyList;
  BuyWindow.SetActive(true);
  ShowMessage(Term(&TLcfVocabularyShop::ShopTerm6), false);
  ShowItemDetails(BuyWindow.GetItemId());
}

void TLcfShopScene::ShowSellList() {
  // The same test as for buying. After a sale the items held have changed, so the list is brought
  // up to date and not merely shown again.
  if (State != kSellQuantity && State != kSold)
    SellWindow.SetupList();
  else
    SellWindow.RefreshList();
  State = kSellList;
  SellWindow.SetActive(true);
  ShowMessage(Term(&TLcfVocabularyShop::ShopTerm9), false);
  // Read after the list was renewed, because another item may now be under the cursor. The
  // possession window is not filled here, as Draw leaves it out in this state.
  const TLcfItemItem* item = ItemRecord(SellWindow.GetItemId());
  HelpWindow.SetText(item ? item->Description : std::string());
}

int32_t TLcfShopScene::QuantityItem() const {
  return State == kBuyQuantity ? BuyWindow.GetItemId() : SellItemId;
}

void TLcfShopScene::UpdateMainMenu() {
  MessageWindow.Update();
  if (ButtonPressed(ibDecision)) {
    PlaySystemSound(&TLcfgSystem::GetDecisionSound);
    // The cursor rows follow the order of the words in ShowMessage: buy, sell, leave.
    if (MessageWindow.Cursor == 0)
      ShowBuyList();
    else if (MessageWindow.Cursor == 1)
      ShowSellList();
    else
      Leave();
  } else if (ButtonPressed(ibCancel)) {
    PlaySystemSound(&TLcfgSystem::GetCancelSound);
    Leave();
  }
}

void TLcfShopScene::UpdateBuyList() {
  const int before = BuyWindow.Cursor;
  BuyWindow.Update();
  if (BuyWindow.Cursor != before) ShowItemDetails(BuyWindow.GetItemId());
  if (ButtonPressed(ibDecision)) {
    const int32_t id = BuyWindow.GetItemId();
    const TLcfItemItem* item = ItemRecord(id);
    // Refuses an unknown item, one that costs more than the party has, and one already held to the
    // limit. What passes can be bought at least once.
    if (!item || item->Price > PartyGold() || Held(id) >= TLcfgPartyInfo::kMaxItemCount) {
      PlaySystemSound(&TLcfgSystem::GetBuzzerSound);
      return;
    }
    State = kBuyQuantity;
    BuyWindow.SetCursorVisible(false);
    const int32_t room = TLcfgPartyInfo::kMaxItemCount - Held(id);
    // A price below 1 cannot serve as a divisor here, so such an item is limited by the room
    // alone. Otherwise 500 gold at 120 each buys 4, and room for 3 lowers that to 3.
    const int32_t affordable =
        item->Price < 1 ? TLcfgPartyInfo::kMaxItemCount : PartyGold() / item->Price;
    OpenQuantity(id, item->Price, std::min(affordable, room), &TLcfVocabularyShop::ShopTerm7);
  } else if (ButtonPressed(ibCancel)) {
    LeaveList();
  }
}

void TLcfShopScene::OpenQuantity(int32_t itemId, int32_t unitPrice, int32_t most,
                                 std::string TLcfVocabularyShop::*prompt) {
  PlaySystemSound(&TLcfgSystem::GetDecisionSound);
  // Keeps the range from 1 to MaxQuantity valid for UpdateQuantity, even when most is 0.
  MaxQuantity = std::max(1, most);
  NumberWindow.Setup(0, 32, 184, 128, false);
  NumberWindow.ShowItem(itemId, unitPrice, 1);
  ShowMessage(Term(prompt), false);
}

void TLcfShopScene::LeaveList() {
  PlaySystemSound(&TLcfgSystem::GetCancelSound);
  // A shop opened for one kind of trade has no menu to fall back on, so leaving its list closes
  // it. Kind 0 returns to the menu, with the second text instead of the greeting.
  if (ShopKind != 0)
    Leave();
  else
    ShowMainMenu(false);
}

void TLcfShopScene::UpdateSellList() {
  const int before = SellWindow.Cursor;
  SellWindow.Update();
  if (SellWindow.Cursor != before) {
    const TLcfItemItem* item = ItemRecord(SellWindow.GetItemId());
    HelpWindow.SetText(item ? item->Description : std::string());
  }
  if (ButtonPressed(ibDecision)) {
    const int32_t id = SellWindow.GetItemId();
    // An id without a record has price 0 here, so it is refused together with the items that have
    // no price.
    if (Price(id) <= 0) {
      PlaySystemSound(&TLcfgSystem::GetBuzzerSound);
      return;
    }
    State = kSellQuantity;
    // Kept apart from the list, because Draw needs the item while the quantity is chosen and
    // during the pause after the sale.
    SellItemId = id;
    SellWindow.SetCursorVisible(false);
    ShowItemDetails(id);
    // A sale pays half the price, rounded down: 15 gives 7. The most that can be sold is what the
    // party holds.
    OpenQuantity(id, Price(id) / 2, Held(id), &TLcfVocabularyShop::ShopTerm10);
  } else if (ButtonPressed(ibCancel)) {
    LeaveList();
  }
}

void TLcfShopScene::UpdateQuantity(bool buying) {
  NumberWindow.Update();
  // Left and right count 1, up and down 10, and opposite keys cancel out. The sum is then held in
  // range: from 5 with a limit of 12, up gives 15 and becomes 12, while down gives -5 and becomes
  // 1.
  const int step = (Repeated(ibRight) ? 1 : 0) - (Repeated(ibLeft) ? 1 : 0) +
                   10 * ((Repeated(ibUp) ? 1 : 0) - (Repeated(ibDown) ? 1 : 0));
  const int32_t quantity =
      std::max(1, std::min(MaxQuantity, NumberWindow.Quantity + static_cast<int32_t>(step)));
  // At a limit the quantity does not change, so there is no sound and no redraw.
  if (quantity != NumberWindow.Quantity) {
    PlaySystemSound(&TLcfgSystem::GetCursorSound);
    NumberWindow.ShowItem(NumberWindow.ItemId, NumberWindow.UnitPrice, quantity);
  }
  if (ButtonPressed(ibDecision)) {
    PlaySystemSound(&TLcfgSystem::GetDecisionSound);
    Trade(buying);
  } else if (ButtonPressed(ibCancel)) {
    PlaySystemSound(&TLcfgSystem::GetCancelSound);
    if (buying)
      ShowBuyList();
    else
      ShowSellList();
  }
}

void TLcfShopScene::Trade(bool buying) {
  const int32_t id = NumberWindow.ItemId, quantity = NumberWindow.Quantity;
  // Worked out in 64 bits, since price times count can pass what 32 bits hold. When buying, the
  // count is already within the gold and the room, because MaxQuantity limited it.
  const int64_t total = int64_t{NumberWindow.UnitPrice} * quantity;
  if (buying) {
    LcfgPartyInfo->SubtractGold(total);
    LcfgPartyInfo->AddItems(id, quantity);
  } else {
    LcfgPartyInfo->AddGold(total);
    LcfgPartyInfo->RemoveItems(id, quantity);
  }
  // Pages that need an item are chosen again after every change of the items, as after an item
  // command: the map shows the new page when the shop closes.
  RefreshPages();
  if (PlayLogOpen())
    PlayLog(std::string("shop ") + (buying ? "buy" : "sell") + " item=" + std::to_string(id) +
            " count=" + std::to_string(quantity) + " gold=" + std::to_string(PartyGold()));
  ShowMessage(Term(buying ? &TLcfVocabularyShop::ShopTerm8 : &TLcfVocabularyShop::ShopTerm11),
              false);
  GoldWindow.Refresh();
  PossessionWindow.ShowItem(id);
  if (buying) BuyWindow.Refresh();
  SetResult(0);
  NumberWindow.ShowItem(0, 0, 1);
  // Starts the pause in which the message about the trade stays up and Update reads no buttons for
  // the shop.
  PauseCounter = kPauseFrames;
  State = buying ? kBought : kSold;
}

void TLcfShopScene::Update() {
  if (!Initialised) Enter();
  ++FrameCounter;
  HelpWindow.Update();
  GoldWindow.Update();
  switch (State) {
    case kMainMenu:
      UpdateMainMenu();
      break;
    case kBuyList:
      UpdateBuyList();
      break;
    case kBuyQuantity:
      UpdateQuantity(true);
      break;
    case kSellList:
      UpdateSellList();
      break;
    case kSellQuantity:
      UpdateQuantity(false);
      break;
    case kBought:
    case kSold:
      // Counted down once an Update. State is still kBought or kSold when the list function is
      // called, which is how it knows to renew the list instead of starting it over.
      if (--PauseCounter <= 0) {
        if (State == kBought)
          ShowBuyList();
        else
          ShowSellList();
      }
      break;
    default:
      break;
  }
}

void TLcfShopScene::Draw() {
  if (!Initialised) return;
  HelpWindow.Draw();
  if (State == kMainMenu) {
    EmptyPanel.Draw();
    MessageWindow.Draw();
  } else {
    MessageWindow.Draw();
    if (State == kBuyList)
      BuyWindow.Draw();
    else if (State == kSellList)
      SellWindow.Draw();
    else
      NumberWindow.Draw();
    // The sell list is shown without the possession, party and gold windows; they come back once a
    // quantity is asked for.
    if (State != kSellList) {
      PossessionWindow.Draw();
      PartyWindow.Draw();
      // In the buying states the item is still the one under the list's cursor, because BuyWindow
      // is updated only while the list is open.
      PartyWindow.DrawParty(State == kBuyList || State == kBuyQuantity || State == kBought
                                ? BuyWindow.GetItemId()
                                : SellItemId,
                            FrameCounter);
      GoldWindow.Draw();
    }
  }
  if (LcfgSystem && LcfgSystem->IsFaceShown()) {
    TCirrelSheet& face = LcfgSystem->FaceSheet;
    // Drawn last, so it lies over the message window; a left face at 16 falls in the space that
    // the text margin of 80 leaves free.
    GameDraw->Board()->Draw(LcfgSystem->FaceRight ? 256 : 16, 176, face, face.GetBoundsRect());
  }
}
