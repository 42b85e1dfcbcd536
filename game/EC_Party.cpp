/*
 * Changes what the party owns and who belongs to it: its timers, gold, items and members. Amounts
 * and ids are resolved by CommandOperand from a pair of parameters before the party info is
 * changed. Timer, item and member changes end with a refresh of the event pages, gold changes do
 * not. A member change also updates the party's graphic and informs the field or battle scene.
 */
#include "game/EC_Party.h"
#include "game/LGD_ScriptData.h"

#include "game/EC_Variables.h"
#include "game/LGD_Event.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "game/ScriptSeams.h"

namespace {}  // namespace

void CmdTimer(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (!LcfgPartyInfo) return;
  // 0 selects the first timer, other values the second.
  int32_t timer = line.GetParam(5) == 0 ? 0 : 1;
  switch (line.GetParam(0)) {
    case 0:
      LcfgPartyInfo->SetTimer(timer, CommandOperand(line.GetParam(1), line.GetParam(2)));
      break;
    case 1:
      LcfgPartyInfo->StartTimer(timer, line.GetParam(3) != 0, line.GetParam(4) != 0);
      break;
    case 2:
      LcfgPartyInfo->StopTimer(timer);
      break;
    default:
      break;
  }
  // The refresh comes after the change so that the pages are judged by the new timer state; it
  // also runs for an unknown operation.
  RefreshPages();
}

void CmdChangeGold(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (!LcfgPartyInfo) return;
  int32_t amount = CommandOperand(line.GetParam(1), line.GetParam(2));
  // Operations other than 0 and 1 leave the gold as it is.
  if (line.GetParam(0) == 0)
    LcfgPartyInfo->AddGold(amount);
  else if (line.GetParam(0) == 1)
    LcfgPartyInfo->SubtractGold(amount);
}

void CmdChangeItems(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (!LcfgPartyInfo) return;
  int32_t item = CommandOperand(line.GetParam(1), line.GetParam(2));
  // Item id and count each have their own operand pair, so either can come from a variable
  // independently of the other.
  int32_t count = CommandOperand(line.GetParam(3), line.GetParam(4));
  if (line.GetParam(0) == 0)
    LcfgPartyInfo->AddItems(item, count);
  else if (line.GetParam(0) == 1)
    LcfgPartyInfo->RemoveItems(item, count);
  RefreshPages();
}

void CmdChangeParty(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (!LcfgPartyInfo || !LcfgPlayer) return;
  int32_t actorId = CommandOperand(line.GetParam(1), line.GetParam(2));
  // An actor the database does not have raises, as every command naming one does.
  LcfgPlayer->GetItem(actorId);
  // The battle's member places as they stood, for the battle scene to rebuild its own from.
  int32_t before[TLcfgPartyInfo::kMaxMembers];
  // Unused places are filled with -1, so a party of actors 3 and 7 gives 3, 7 and then -1 to the
  // end. This must be taken before the change below.
  for (int32_t place = 0; place < TLcfgPartyInfo::kMaxMembers; ++place)
    before[place] = place < LcfgPartyInfo->MemberCount() ? LcfgPartyInfo->GetMemberID(place) : -1;
  const int32_t countBefore = LcfgPartyInfo->MemberCount();
  if (line.GetParam(0) == 0)
    LcfgPartyInfo->AddMember(actorId);
  else if (line.GetParam(0) == 1)
    LcfgPartyInfo->RemoveMember(actorId);
  // Adding or removing a member can change who leads, so the graphic is taken from the leader
  // again.
  if (LcfgParty) LcfgParty->UpdateGraphicFromLeader();
  RefreshPages();
  if (SceneIsField()) GameSeams.Field->CheckGameOver();
  // The battle is told only when the number of members differs, so a command that had no effect on
  // it does not make the battle rebuild its places.
  if (InBattle() && LcfgPartyInfo->MemberCount() != countBefore)
    GameSeams.Battle->PartyChanged(before);
}
