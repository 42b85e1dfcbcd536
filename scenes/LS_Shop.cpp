#include "scenes/LS_Shop.h"

#include <algorithm>
#include <utility>

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_System.h"
#include "media/CirrelDraw.h"
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/PartyView.h"

namespace {

bool Repeated(TMultiInputButton Button) {
  return GameInput && HasButton(GameInput->Repeat(), Button);
}

void PlaySystemSound(const TLcfSound& (TLcfgSystem::*Which)() const) {
  if (LcfgSystem) LcfgSystem->PlaySound((LcfgSystem->*Which)());
}

int32_t Held(int32_t ItemId) {
  return LcfgPartyInfo ? LcfgPartyInfo->GetItemCount(ItemId) : 0;
}

int32_t Price(int32_t ItemId) {
  const TLcfItemItem* Item = ShopItem(ItemId);
  return Item ? Item->Price : 0;
}

}  // namespace

TLcfShopScene* ShopScene() {
  return dynamic_cast<TLcfShopScene*>(SceneObject(lsShop));
}

void TLcfShopScene::SetUp(int32_t Kind, int32_t TheMessageSet, std::vector<int32_t> ItemIds,
                          std::function<void(uint8_t)> TheResult) {
  ShopKind = Kind;
  MessageSet = TheMessageSet;
  Items = std::move(ItemIds);
  Result = std::move(TheResult);
}

void TLcfShopScene::Reset() {
  TLcfScene::Reset();
  for (TLcfWindow* Window : std::initializer_list<TLcfWindow*>{
           &HelpWindow, &EmptyPanel, &MessageWindow, &BuyWindow, &SellWindow, &NumberWindow,
           &PossessionWindow, &PartyWindow, &GoldWindow})
    Window->Release();
  PartyWindow.CharSets.Clear();
  ShopKind = 0;
  MessageSet = 0;
  Items.clear();
  Result = nullptr;
  Initialised = false;
  State = kMainMenu;
  PauseCounter = 0;
  SellItemId = 0;
  MaxQuantity = 1;
  FrameCounter = 0;
}

const std::string& TLcfShopScene::Term(std::string TLcfVocabularyShop::*Member) const {
  static const std::string kNoWord;
  const TLcfVocabularyShop* Terms =
      LcfVocabulary ? LcfVocabulary->GetShopTerms(MessageSet) : nullptr;
  return Terms ? Terms->*Member : kNoWord;
}

void TLcfShopScene::SetResult(uint8_t Value) {
  if (Result) Result(Value);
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
  const bool Face = LcfgSystem && LcfgSystem->IsFaceShown();
  TextMargin = Face && !LcfgSystem->FaceRight ? 80 : 8;
  TextWidth = Face ? 38 : 50;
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

void TLcfShopScene::ShowMessage(const std::string& Text, bool WithChoices) {
  MessageWindow.Setup(0, 160, 320, 80, false);
  MessageWindow.ItemCount = 0;
  MessageWindow.DrawText(TextMargin, 8, CutGameText(Text, static_cast<size_t>(TextWidth)), 0, true);
  if (!WithChoices) return;
  const std::string* Words[] = {&Term(&TLcfVocabularyShop::ShopTerm3),
                                &Term(&TLcfVocabularyShop::ShopTerm4),
                                &Term(&TLcfVocabularyShop::ShopTerm5)};
  for (int I = 0; I < 3; ++I)
    MessageWindow.DrawText(TextMargin, 24 + 16 * I,
                           CutGameText("  " + *Words[I], static_cast<size_t>(TextWidth)), 0, true);
  MessageWindow.ItemCount = 3;
  MessageWindow.TopMargin = 24;
  // The cursor begins 6 pixels right of the text and runs past the words.
  MessageWindow.LeftMargin = TextMargin + 10;
  MessageWindow.ItemWidth = (TextWidth == 38 ? 220 : 292) - 8;
  MessageWindow.SetActive(true);
}

void TLcfShopScene::ShowMainMenu(bool Greeting) {
  State = kMainMenu;
  HelpWindow.SetText("");
  ShowMessage(Term(Greeting ? &TLcfVocabularyShop::ShopTerm1 : &TLcfVocabularyShop::ShopTerm2),
              true);
}

void TLcfShopScene::ShowItemDetails(int32_t ItemId) {
  const TLcfItemItem* Item = ShopItem(ItemId);
  HelpWindow.SetText(Item ? Item->Description : std::string());
  PossessionWindow.ShowItem(ItemId);
}

void TLcfShopScene::ShowBuyList() {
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
  if (State != kSellQuantity && State != kSold)
    SellWindow.SetupList();
  else
    SellWindow.RefreshList();
  State = kSellList;
  SellWindow.SetActive(true);
  ShowMessage(Term(&TLcfVocabularyShop::ShopTerm9), false);
  const TLcfItemItem* Item = ShopItem(SellWindow.GetItemId());
  HelpWindow.SetText(Item ? Item->Description : std::string());
}

int32_t TLcfShopScene::QuantityItem() const {
  return State == kBuyQuantity ? BuyWindow.GetItemId() : SellItemId;
}

void TLcfShopScene::UpdateMainMenu() {
  MessageWindow.Update();
  if (ButtonPressed(ibDecision)) {
    PlaySystemSound(&TLcfgSystem::GetDecisionSound);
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
  const int Before = BuyWindow.Cursor;
  BuyWindow.Update();
  if (BuyWindow.Cursor != Before) ShowItemDetails(BuyWindow.GetItemId());
  if (ButtonPressed(ibDecision)) {
    const int32_t Id = BuyWindow.GetItemId();
    const TLcfItemItem* Item = ShopItem(Id);
    if (!Item || Item->Price > PartyGold() || Held(Id) >= TLcfgPartyInfo::kMaxItemCount) {
      PlaySystemSound(&TLcfgSystem::GetBuzzerSound);
      return;
    }
    State = kBuyQuantity;
    BuyWindow.SetCursorVisible(false);
    const int32_t Room = TLcfgPartyInfo::kMaxItemCount - Held(Id);
    const int32_t Affordable =
        Item->Price < 1 ? TLcfgPartyInfo::kMaxItemCount : PartyGold() / Item->Price;
    OpenQuantity(Id, Item->Price, std::min(Affordable, Room), &TLcfVocabularyShop::ShopTerm7);
  } else if (ButtonPressed(ibCancel)) {
    LeaveList();
  }
}

void TLcfShopScene::OpenQuantity(int32_t ItemId, int32_t UnitPrice, int32_t Most,
                                 std::string TLcfVocabularyShop::*Prompt) {
  PlaySystemSound(&TLcfgSystem::GetDecisionSound);
  MaxQuantity = std::max(1, Most);
  NumberWindow.Setup(0, 32, 184, 128, false);
  NumberWindow.ShowItem(ItemId, UnitPrice, 1);
  ShowMessage(Term(Prompt), false);
}

void TLcfShopScene::LeaveList() {
  PlaySystemSound(&TLcfgSystem::GetCancelSound);
  if (ShopKind != 0)
    Leave();
  else
    ShowMainMenu(false);
}

void TLcfShopScene::UpdateSellList() {
  const int Before = SellWindow.Cursor;
  SellWindow.Update();
  if (SellWindow.Cursor != Before) {
    const TLcfItemItem* Item = ShopItem(SellWindow.GetItemId());
    HelpWindow.SetText(Item ? Item->Description : std::string());
  }
  if (ButtonPressed(ibDecision)) {
    const int32_t Id = SellWindow.GetItemId();
    if (Price(Id) <= 0) {
      PlaySystemSound(&TLcfgSystem::GetBuzzerSound);
      return;
    }
    State = kSellQuantity;
    SellItemId = Id;
    SellWindow.SetCursorVisible(false);
    ShowItemDetails(Id);
    OpenQuantity(Id, Price(Id) / 2, Held(Id), &TLcfVocabularyShop::ShopTerm10);
  } else if (ButtonPressed(ibCancel)) {
    LeaveList();
  }
}

void TLcfShopScene::UpdateQuantity(bool Buying) {
  NumberWindow.Update();
  const int Step = (Repeated(ibRight) ? 1 : 0) - (Repeated(ibLeft) ? 1 : 0) +
                   10 * ((Repeated(ibUp) ? 1 : 0) - (Repeated(ibDown) ? 1 : 0));
  const int32_t Quantity =
      std::max(1, std::min(MaxQuantity, NumberWindow.Quantity + static_cast<int32_t>(Step)));
  if (Quantity != NumberWindow.Quantity) {
    PlaySystemSound(&TLcfgSystem::GetCursorSound);
    NumberWindow.ShowItem(NumberWindow.ItemId, NumberWindow.UnitPrice, Quantity);
  }
  if (ButtonPressed(ibDecision)) {
    PlaySystemSound(&TLcfgSystem::GetDecisionSound);
    Trade(Buying);
  } else if (ButtonPressed(ibCancel)) {
    PlaySystemSound(&TLcfgSystem::GetCancelSound);
    if (Buying)
      ShowBuyList();
    else
      ShowSellList();
  }
}

void TLcfShopScene::Trade(bool Buying) {
  const int32_t Id = NumberWindow.ItemId, Quantity = NumberWindow.Quantity;
  const int64_t Total = int64_t{NumberWindow.UnitPrice} * Quantity;
  if (Buying) {
    LcfgPartyInfo->SubtractGold(Total);
    LcfgPartyInfo->AddItems(Id, Quantity);
  } else {
    LcfgPartyInfo->AddGold(Total);
    LcfgPartyInfo->RemoveItems(Id, Quantity);
  }
  if (PlayLogOpen())
    PlayLog(std::string("shop ") + (Buying ? "buy" : "sell") + " item=" + std::to_string(Id) +
            " count=" + std::to_string(Quantity) + " gold=" + std::to_string(PartyGold()));
  ShowMessage(Term(Buying ? &TLcfVocabularyShop::ShopTerm8 : &TLcfVocabularyShop::ShopTerm11),
              false);
  GoldWindow.Refresh();
  PossessionWindow.ShowItem(Id);
  if (Buying) BuyWindow.Refresh();
  SetResult(0);
  NumberWindow.ShowItem(0, 0, 1);
  PauseCounter = kPauseFrames;
  State = Buying ? kBought : kSold;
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
    if (State != kSellList) {
      PossessionWindow.Draw();
      PartyWindow.Draw();
      PartyWindow.DrawParty(State == kBuyList || State == kBuyQuantity || State == kBought
                                ? BuyWindow.GetItemId()
                                : SellItemId,
                            FrameCounter);
      GoldWindow.Draw();
    }
  }
  if (LcfgSystem && LcfgSystem->IsFaceShown()) {
    TCirrelSheet& Face = LcfgSystem->FaceSheet;
    GameDraw->Board()->Draw(LcfgSystem->FaceRight ? 256 : 16, 176, Face, Face.GetBoundsRect());
  }
}
