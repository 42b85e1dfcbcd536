/*
 * Runs the menu's equipment and status screens, each a main window that lays out, updates, draws
 * and releases its companion windows. The equipment screen works in two phases, decided by which
 * window is active: first a slot is picked, then a candidate for it. A candidate is previewed by
 * really putting it on the actor and reading the parameters, so the equipment remembered at the
 * start of the second phase has to be written back before anything else happens. Changing member
 * keeps the windows, swaps the actor id and lays everything out again between a fade out and a
 * fade in.
 */
#include "scenes/MenuEquipWindows.h"

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "media/CirrelDraw.h"
#include "media/HelperUtils.h"
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_Base.h"
#include "scenes/MenuWindows.h"

namespace {

// An id without an item record gives an empty text, so such a slot is drawn as a blank.
std::string ItemName(int32_t id) {
  const TLcfItemItem* item = ItemRecord(id);
  return item ? item->Name : std::string();
}

// Attack, defense, spirit and agility as they count now.
std::array<int32_t, 4> ParameterValues(const TLcfgPlayerItem& actor) {
  return {actor.GetAttack(), actor.GetDefense(), actor.GetSpirit(), actor.GetAgility()};
}

// Same order as ParameterValues, because the drawing loops use one index for both the word and the
// number.
std::string TLcfVocabulary::*const kParameterWords[4] = {
    &TLcfVocabulary::Attack, &TLcfVocabulary::Defense, &TLcfVocabulary::Spirit,
    &TLcfVocabulary::Agility};

// The fades of whatever scene shows the window.
void FadeScene(bool in) {
  TLcfScene* scene = LcfgSystem ? SceneObject(LcfgSystem->SceneId) : nullptr;
  if (!scene) return;
  if (in)
    scene->FadeIn(20);
  else
    scene->FadeOut(20);
}

// Position in the party, or -1 when the actor is not a member or there is no party.
int32_t MemberIndexOf(int32_t actorId) {
  for (int32_t i = 0; LcfgPartyInfo && i < LcfgPartyInfo->MemberCount(); ++i)
    if (LcfgPartyInfo->GetMemberID(i) == actorId) return i;
  return -1;
}

}  // namespace

// Left wins when both are pressed in the same frame.
int MenuMemberStep() {
  if (ButtonPressed(ibLeft)) return -1;
  if (ButtonPressed(ibRight)) return 1;
  return 0;
}

// Fades out but never in: after a nonzero result the caller has to lay out the new member and then
// call FadeScene(true). A result of 0 comes before any sound or fade, so nothing has to be undone.
int32_t MenuNextMember(int32_t actorId, int step) {
  const int32_t count = LcfgPartyInfo ? LcfgPartyInfo->MemberCount() : 0;
  if (count < 2 || step == 0) return 0;
  LcfgSystem->PlaySound(LcfgSystem->GetCursorSound());
  FadeScene(false);
  // An actor outside the party counts as standing at position 0. Adding count keeps the sum from
  // going negative: with four members, left from position 0 gives (0 - 1 + 4) % 4 = 3, and right
  // from position 3 gives 8 % 4 = 0.
  const int32_t here = std::max(MemberIndexOf(actorId), 0);
  return LcfgPartyInfo->GetMemberID((here + step + count) % count);
}

// ---- Slot window ----

void TLcfEquipSubWindow2::ShowActor(int32_t theActorId) {
  ActorId = theActorId;
  Refresh();
}

void TLcfEquipSubWindow2::Refresh() {
  TLcfWindow::Refresh();
  TLcfgPlayerItem* actor = FindActor(ActorId);
  if (!IsVisible() || !actor) return;
  // The words follow the order of the equipment slots. An actor with TwoWeapons gets the weapon
  // word for the second slot too.
  std::string TLcfVocabulary::*const words[TLcfgPlayerItem::kSlots] = {
      &TLcfVocabulary::Weapon,
      actor->TwoWeapons ? &TLcfVocabulary::Weapon : &TLcfVocabulary::Shield, &TLcfVocabulary::Armor,
      &TLcfVocabulary::Helmet, &TLcfVocabulary::Accessory};
  for (int32_t i = 0; i < TLcfgPlayerItem::kSlots; ++i) {
    DrawText(8, 8 + 16 * i, VocabularyTerm(words[i]), 1, true);
    DrawText(68, 8 + 16 * i, ItemName(actor->GetEquipment(i)), 0, true);
  }
}

// ---- Parameter window ----

void TLcfEquipSubWindow1::ShowActor(int32_t theActorId) {
  ActorId = theActorId;
  // Ending the preview makes Refresh read Before from the actor again, so a previewed candidate
  // must be taken off before this call.
  Previewing = false;
  Refresh();
}

void TLcfEquipSubWindow1::Refresh() {
  TLcfWindow::Refresh();
  TLcfgPlayerItem* actor = FindActor(ActorId);
  if (!IsVisible() || !actor) return;
  // During a preview the actor is wearing the candidate, so reading here would put the new values
  // in the old column; SetBefore has supplied the right ones.
  if (!Previewing) Before = ParameterValues(*actor);
  DrawText(8, 8, actor->GetName(), 0, true);
  for (size_t k = 0; k < 4; ++k) {
    const int y = 24 + 16 * static_cast<int>(k);
    DrawText(8, y, VocabularyTerm(kParameterWords[k]), 1, true);
    // At six pixels a character the columns join up: four digits from 56 end at 80, the arrow ends
    // at 92, and the preview ends at 116.
    DrawText(56, y, FormatNumber("%4d", Before[k]), 0, true);
    DrawText(80, y, "->", 1, true);
    if (!Previewing) continue;
    // Colour 2 marks a gain, 3 a loss and 0 no change: 50 before and 62 after is drawn in colour
    // 2.
    const int color = Preview[k] > Before[k] ? 2 : Preview[k] < Before[k] ? 3 : 0;
    DrawText(92, y, FormatNumber("%4d", Preview[k]), color, true);
  }
}

// ---- Equipment window ----

TLcfgPlayerItem* TLcfEquipWindow::Actor() const {
  return FindActor(ActorId);
}

int32_t TLcfEquipWindow::CandidateAt(int32_t index) const {
  TLcfgPlayerItem* a = Actor();
  return a ? GetEquipCandidate(*a, Slot, index) : 0;
}

void TLcfEquipWindow::SetupActor(int32_t theActorId) {
  ActorId = theActorId;
  LayOut();
}

// Starts the screen over for ActorId, on opening and after each change of member. The windows fill
// 320 by 240: help on top, parameters and slots side by side below it (124 + 196), candidates in
// the last 112 rows. The slots get the input first.
void TLcfEquipWindow::LayOut() {
  Slot = 0;
  Previewed = -1;
  Help.Setup(0, 0, 320, 32, false);
  Parameters.Setup(0, 32, 124, 96, false);
  Slots.Setup(124, 32, 196, 96, false);
  Columns = 2;
  Setup(0, 128, 320, 112, false);
  Slots.ItemCount = TLcfgPlayerItem::kSlots;
  Parameters.ShowActor(ActorId);
  Slots.ShowActor(ActorId);
  Slots.SetActive(true);
  RefreshList();
  UpdateHelp();
}

// Counts the candidates for the current slot and goes back to the top, since an old cursor
// position means nothing in another slot's list. A missing actor or locked equipment gives an
// empty list.
void TLcfEquipWindow::RefreshList() {
  TLcfgPlayerItem* a = Actor();
  ItemCount = !a || a->EquipmentLocked ? 0 : CountEquipCandidates(*a, Slot);
  Cursor = 0;
  TopRow = 0;
  Refresh();
}

void TLcfEquipWindow::DrawItem(int theX, int theY, int index) {
  const int32_t id = CandidateAt(index);
  // An id without an item record leaves its cell blank, with no count either.
  if (!ItemRecord(id)) return;
  DrawText(theX, theY, ItemName(id), 0, false);
  const int32_t held = LcfgPartyInfo ? LcfgPartyInfo->GetItemCount(id) : 0;
  DrawText(theX + 120, theY, FormatNumber(": %2d", held), 0, false);
}

void TLcfEquipWindow::UpdateHelp() {
  TLcfgPlayerItem* a = Actor();
  int32_t id = 0;
  // The help line describes the worn item while slots are being picked, and the candidate under
  // the cursor afterwards.
  if (a) id = Slots.Active ? a->GetEquipment(Slot) : CandidateAt(Cursor);
  const TLcfItemItem* item = ItemRecord(id);
  Help.SetText(item ? item->Description : std::string());
}

// Writes all the slots back, not just the chosen one, so nothing the preview placed remains.
// Remembered is filled when a slot is accepted in UpdateSlots; calling this earlier would
// overwrite the equipment with old or zero values. The member can change only in the slot phase,
// so the remembered items belong to the current actor.
void TLcfEquipWindow::Restore() {
  if (TLcfgPlayerItem* a = Actor())
    for (size_t s = 0; s < Remembered.size(); ++s)
      a->Equipment[s] = static_cast<uint16_t>(Remembered[s]);
}

void TLcfEquipWindow::ChangeMember(int step) {
  const int32_t next = MenuNextMember(ActorId, step);
  if (next == 0) return;
  ActorId = next;
  LayOut();
  FadeScene(true);
}

void TLcfEquipWindow::UpdateSlots() {
  TLcfgPlayerItem* a = Actor();
  if (!a) return;
  // Done before the buttons are read, so that a decision in the same frame hands over the list of
  // the slot now under the cursor.
  if (Slots.Cursor != Slot) {
    Slot = Slots.Cursor;
    RefreshList();
  }
  if (ButtonPressed(ibDecision)) {
    const TLcfItemItem* held = ItemRecord(a->GetEquipment(Slot));
    // The slot cannot be opened when the actor's equipment is locked, the worn item itself is
    // locked, or a state of the actor forbids changes.
    if (a->EquipmentLocked || (held && held->Locked) || a->HasEquipLockState()) {
      LcfgSystem->PlaySound(LcfgSystem->GetBuzzerSound());
      return;
    }
    LcfgSystem->PlaySound(LcfgSystem->GetDecisionSound());
    for (size_t s = 0; s < Remembered.size(); ++s)
      Remembered[s] = a->GetEquipment(static_cast<int32_t>(s));
    Slots.SetActive(false);
    SetActive(true);
    // No cursor position equals -1, so the first UpdateList previews the first candidate even if
    // the cursor has not moved.
    Previewed = -1;
  } else if (ButtonPressed(ibCancel)) {
    LcfgSystem->PlaySound(LcfgSystem->GetCancelSound());
    Release();
  } else if (const int step = MenuMemberStep()) {
    ChangeMember(step);
  }
}

void TLcfEquipWindow::UpdateList() {
  TLcfgPlayerItem* a = Actor();
  if (!a) return;
  if (Cursor != Previewed) {
    // Take the previous candidate off first; otherwise the values before the change would include
    // it, and each preview would build on the last.
    Restore();
    const std::array<int32_t, 4> before = ParameterValues(*a);
    a->SetEquipmentSlot(Slot, CandidateAt(Cursor));
    Parameters.SetBefore(before);
    Parameters.Preview = ParameterValues(*a);
    Parameters.Previewing = true;
    Parameters.Refresh();
    Previewed = Cursor;
  }
  if (ButtonPressed(ibDecision)) {
    LcfgSystem->PlaySound(LcfgSystem->GetDecisionSound());
    SetActive(false);
    SetCursorVisible(false);
    Slots.SetActive(true);
    // The preview has to go before the real exchange, so that ChangeEquipment starts from what the
    // actor was truly wearing.
    Restore();
    const int32_t item = CandidateAt(Cursor);
    ChangeEquipment(*a, Slot, item);
    if (PlayLogOpen())
      PlayLog("menu equip actor=" + std::to_string(ActorId) + " slot=" + std::to_string(Slot) +
              " item=" + std::to_string(item));
    // Reads the parameters after the exchange as the new starting values and ends the preview.
    Parameters.ShowActor(ActorId);
    Slots.Refresh();
    Slots.DrawItemCursor(Slots.Cursor, true);
    RefreshList();
  } else if (ButtonPressed(ibCancel)) {
    LcfgSystem->PlaySound(LcfgSystem->GetCancelSound());
    SetActive(false);
    SetCursorVisible(false);
    Slots.SetActive(true);
    // Restore comes before ShowActor, which would otherwise show the rejected candidate's values
    // as the actor's own.
    Restore();
    Parameters.ShowActor(ActorId);
  }
}

// The windows move their cursors first, then one phase reads the buttons. Only one branch runs per
// frame, so the press that accepts a slot cannot also accept a candidate.
void TLcfEquipWindow::Update() {
  TLcfWindow::Update();
  Help.Update();
  Parameters.Update();
  Slots.Update();
  if (!IsVisible()) return;
  if (Slots.Active)
    UpdateSlots();
  else if (Active)
    UpdateList();
  // Asked again because a cancel in UpdateSlots may just have released the windows.
  if (IsVisible()) UpdateHelp();
}

void TLcfEquipWindow::Draw() {
  TLcfWindow::Draw();
  Help.Draw();
  Parameters.Draw();
  Slots.Draw();
}

// Also how the screen closes itself: cancel in the slot phase calls this.
void TLcfEquipWindow::Release() {
  Help.Release();
  Parameters.Release();
  Slots.Release();
  TLcfWindow::Release();
}

// ---- Status screen ----

void TLcfStatusViewHpWindow::ShowActor(int32_t actorId) {
  Refresh();
  TLcfgPlayerItem* actor = FindActor(actorId);
  if (!IsVisible() || !actor) return;
  DrawText(8, 8, VocabularyTerm(&TLcfVocabulary::HP), 1, true);
  DrawText(8, 24, VocabularyTerm(&TLcfVocabulary::SP), 1, true);
  DrawText(8, 40, VocabularyTerm(&TLcfVocabulary::Experience), 1, true);
  DrawText(74, 8, FormatNumber("%4d", actor->HP), actor->GetHPColor(), true);
  DrawText(74, 24, FormatNumber("%4d", actor->SP), actor->GetSPColor(), true);
  // Four digits from 74 end at 98, where the slash begins; this text and the experience text from
  // 56 both end at 146.
  DrawText(98, 8, FormatNumber("/%7d", actor->GetMaxHP()), 0, true);
  DrawText(98, 24, FormatNumber("/%7d", actor->GetMaxSP()), 0, true);
  DrawText(56, 40, MenuExpText(*actor), 0, true);
}

void TLcfStatusViewAbirityWindow::ShowActor(int32_t actorId) {
  Refresh();
  TLcfgPlayerItem* actor = FindActor(actorId);
  if (!IsVisible() || !actor) return;
  const std::array<int32_t, 4> values = ParameterValues(*actor);
  for (size_t k = 0; k < 4; ++k) {
    const int y = 8 + 16 * static_cast<int>(k);
    DrawText(8, y, VocabularyTerm(kParameterWords[k]), 1, true);
    DrawText(74, y, FormatNumber("%4d", values[k]), 0, true);
  }
}

void TLcfStatusViewWindow::SetupActor(int32_t theActorId) {
  ActorId = theActorId;
  LayOut();
}

// Lays out and fills all four windows for ActorId. The companions on the right stack to 64 + 80 +
// 96 = 240. Without an actor the main window stays without text, and without a job both the
// heading and the name are left out.
void TLcfStatusViewWindow::LayOut() {
  Setup(0, 0, 124, 208, false);
  HpWindow.Setup(124, 0, 196, 64, false);
  AbilityWindow.Setup(124, 64, 196, 80, false);
  EquipWindow.Setup(124, 144, 196, 96, false);
  HpWindow.ShowActor(ActorId);
  AbilityWindow.ShowActor(ActorId);
  EquipWindow.ShowActor(ActorId);
  TLcfgPlayerItem* actor = FindActor(ActorId);
  if (!actor) return;
  DrawText(92, 8, ResourceText(actor->Row == 1 ? 65261 : 65260), 0, true);
  DrawText(8, 56, ResourceText(65254), 1, true);
  DrawText(44, 72, actor->GetName(), 0, true);
  if (const TLcfJobItem* job = actor->Job()) {
    DrawText(8, 88, ResourceText(65255), 1, true);
    DrawText(44, 104, job->Name, 0, true);
  }
  DrawText(8, 120, ResourceText(65256), 1, true);
  DrawText(44, 136, actor->GetTitle(), 0, true);
  DrawText(8, 152, ResourceText(65257), 1, true);
  DrawText(44, 168, actor->GetTopStateName(), actor->GetTopStateColor(), true);
  DrawText(8, 184, VocabularyTerm(&TLcfVocabulary::Level), 1, true);
  DrawText(74, 184, FormatNumber("%2d", actor->GetLevel()), 0, true);
}

void TLcfStatusViewWindow::Update() {
  TLcfWindow::Update();
  HpWindow.Update();
  AbilityWindow.Update();
  EquipWindow.Update();
  if (!IsVisible()) return;
  if (const int step = MenuMemberStep()) {
    const int32_t next = MenuNextMember(ActorId, step);
    // Stop here when no move took place, since no fade out was started and 0 is not an actor to
    // show.
    if (next == 0) return;
    ActorId = next;
    LayOut();
    FadeScene(true);
  }
}

void TLcfStatusViewWindow::Draw() {
  TLcfWindow::Draw();
  // The face goes straight onto the board in every frame, after the window so that it lies on top.
  // It is found by party position, so an actor outside the party has none.
  if (IsVisible() && GameDraw && LcfgPartyInfo) {
    const int32_t index = MemberIndexOf(ActorId);
    if (index >= 0) LcfgPartyInfo->DrawMemberFace(*GameDraw->Board(), index, X + 8, Y + 8);
  }
  HpWindow.Draw();
  AbilityWindow.Draw();
  EquipWindow.Draw();
}

void TLcfStatusViewWindow::Release() {
  HpWindow.Release();
  AbilityWindow.Release();
  EquipWindow.Release();
  TLcfWindow::Release();
}
