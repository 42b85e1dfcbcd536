#include "game/EC_Scenes.h"

#include <cstdio>
#include <string>

#include "data/DataBaseObj.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "game/ScriptSeams.h"
#include "media/Tonewell.h"

namespace {

void EnterScene(TLcfSceneId id) {
  if (LcfgSystem) LcfgSystem->SceneId = id;
}

// The message comes from an event: its face is shown.
void SetEventMessageFlag() {
  if (LcfgSystem) LcfgSystem->FaceShown = 1;
}

// A writer of the branch byte of the line's indent, which no case matches until the called
// scene writes its outcome. The frame is named by a handle, so a frame that ended meanwhile is
// never written.
std::function<void(uint8_t)> BranchWriter(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                                          const TLcfEventScriptLine& line) {
  frame.SetBranch(line.Indent, kBranchUnset);
  const TBranchHandle handle = s.HandleFor(frame, line.Indent);
  return [&s, handle](uint8_t value) { s.SetBranchResult(handle, value); };
}

// A parameter that older lines may lack, with its value when missing.
int32_t ParamOr(const TLcfEventScriptLine& line, int32_t index, int32_t missing) {
  return index < line.ParamCount() ? line.GetParam(index) : missing;
}

}  // namespace

void CmdBattle(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TBattleRequest request;
  if (line.GetParam(0) == 0)
    request.TroopID = line.GetParam(1);
  else if (line.GetParam(0) == 1)
    request.TroopID = GetGameVariable(line.GetParam(1));
  // No troop: no battle to start (a battle without a troop has nobody to fight). The branch
  // byte says "not run", so no case after the command reads an older outcome.
  if (request.TroopID <= 0) {
    frame.SetBranch(line.Indent, kBranchUnset);
    return;
  }
  request.Condition = ParamOr(line, 6, 0);
  switch (line.GetParam(2)) {
    case 1:
      request.BackdropName = line.Text;
      request.Formation = ParamOr(line, 7, 1);
      break;
    case 2:
      request.TerrainID = ParamOr(line, 8, 1);
      break;
    default:
      if (LcfgSystem && !LcfgSystem->AreaBackdrop.empty()) {
        request.BackdropName = LcfgSystem->AreaBackdrop;
        request.TerrainID = LcfgSystem->AreaTerrainID;
      } else if (LcfgParty) {
        request.TerrainID = LcfgParty->GetTerrainID();
      }
      break;
  }
  request.EscapeAllowed = line.GetParam(3) > 0;
  request.DefeatContinues = line.GetParam(4) > 0;
  request.FirstStrike = line.GetParam(5) != 0;
  request.StartedByEvent = true;
  request.Result = BranchWriter(s, frame, line);
  s.BattleResult = s.HandleFor(frame, line.Indent);
  GameSeams.Field->StartBattle(request);
  // With escape handling 1 an escape ends the script instead of running the escape case.
  if (line.GetParam(3) == 1) s.EndOnEscape = 1;
}

void CmdShop(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TShopCall call;
  call.Kind = line.GetParam(0);
  call.MessageSet = line.GetParam(1);
  // The items on sale follow two parameters that are not read.
  for (int32_t i = 4; i < line.ParamCount(); ++i) call.Items.push_back(line.GetParam(i));
  call.Result = BranchWriter(s, frame, line);
  GameSeams.Scenes->SetUpShop(call);
  GameSeams.Message->Release();
  SetEventMessageFlag();
  EnterScene(lsShop);
}

void CmdInn(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  const int32_t price = line.GetParam(1);
  TMessageSeam& window = *GameSeams.Message;
  s.InnOffer.Pending = true;
  s.InnOffer.Price = price;
  s.InnOffer.Answer = s.HandleFor(frame, line.Indent);
  if (price == 0) {
    // A free night needs no question: the next step pays nothing and the party stays.
    frame.SetBranch(line.Indent, 0);
    return;
  }
  const TLcfVocabularyInn* terms =
      LcfVocabulary ? LcfVocabulary->GetInnTerms(line.GetParam(0)) : nullptr;
  const TLcfVocabularyInn none;
  if (!terms) terms = &none;
  const std::string currency = LcfVocabulary ? LcfVocabulary->Currency : std::string();
  SetEventMessageFlag();
  window.BeginMessage();
  // "\$" opens the gold window; byte 1 is a half space.
  window.AddLine("\\$" + terms->InnTerm1 + '\x01' + std::to_string(price) + currency +
                 terms->InnTerm2);
  if (!terms->InnTerm3.empty()) window.AddLine(terms->InnTerm3);
  const bool tooDear = !LcfgPartyInfo || LcfgPartyInfo->Gold < price;
  window.AddChoice((tooDear ? "\\C[3]" : "\\C[0]") + terms->InnTerm4);
  window.AddChoice("\\C[0]" + terms->InnTerm5);
  // Cancelling declines.
  window.SetChoiceCancel(2);
  window.SetGoldCheck(price);
  window.SetChoiceResult(BranchWriter(s, frame, line));
  s.WaitingForMessage = 1;
}

void CmdNameEntry(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TNameEntryCall call;
  call.ActorID = line.GetParam(0);
  call.Page = line.GetParam(1);
  call.StartsWithName = line.GetParam(2) != 0;
  GameSeams.Scenes->SetUpNameEntry(call);
  GameSeams.Message->Release();
  EnterScene(lsName);
}

void CmdSaveScene(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine&) {
  GameSeams.Scenes->SetUpSaveScene();
  EnterScene(lsSaveFile);
}

void CmdAllowSave(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (LcfgSystem) LcfgSystem->SaveAllowed = static_cast<uint8_t>(line.GetParam(0) != 0);
}

void CmdMenuScene(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine&) {
  EnterScene(lsMenu);
}

void CmdAllowMenu(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (LcfgSystem) LcfgSystem->MenuAllowed = static_cast<uint8_t>(line.GetParam(0) != 0);
}

void CmdGameOver(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine&) {
  if (!LcfgSystem) return;
  LcfgSystem->PlayMusic(LcfgSystem->GetGameOverMusic());
  if (LcfgSystem->SceneId == lsBattle)
    GameSeams.Battle->FadeOut();
  else
    GameSeams.Scenes->FadeOutField(3);
  EnterScene(lsGameOver);
}

void CmdReturnToTitle(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine&) {
  if (LcfgSystem) LcfgSystem->StopMusic();
  TonewellStopSounds();
  // Raises in the program, so nothing after it in the frame runs.
  GameSeams.Scenes->ReturnToTitle();
}
