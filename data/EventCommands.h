/*
 * Keeps the numeric codes of event command lines in two macro lists and expands them into one enum
 * and one constexpr array. Each list takes the name of another macro as X and applies it to every
 * (code, name) pair, so a code and its name are written in one place only. The enum is built from
 * both lists, while the array is built from the first alone and holds the codes that have a
 * handler. Moving an entry between the lists therefore keeps its enum value but changes whether
 * the array contains it. Both list macros stay defined for includers, which can expand them with
 * an X of their own.
 */
#pragma once
// Event command codes: the code of every line of an event's command list, named once. The
// interpreter dispatches the codes of KESTREL_EVENT_COMMANDS; the lines of
// KESTREL_EVENT_FOLLOW_LINES carry codes it holds no handler for: continuation lines that their
// head reads, and the end lines of blocks, which are skipped when reached.
#include <cstdint>

// clang-format off
#define KESTREL_EVENT_COMMANDS(X)                                                           \
  X(0,     kCmdEnd)                 /* end of the list, or of a block */                    \
  X(1005,  kCmdCallCommonEvent)                                                              \
  X(1006,  kCmdForceBattleEnd)                                                               \
  X(1007,  kCmdRepeatedBattleCommand)                                                        \
  X(1008,  kCmdChangeClass)                                                                  \
  X(1009,  kCmdChangeBattleCommands)                                                         \
  X(10110, kCmdShowMessage)                                                                  \
  X(10120, kCmdMessageOptions)                                                               \
  X(10130, kCmdMessageFace)                                                                  \
  X(10140, kCmdShowChoices)                                                                  \
  X(10150, kCmdNumberInput)                                                                  \
  X(10210, kCmdSwitches)                                                                     \
  X(10220, kCmdVariables)                                                                    \
  X(10230, kCmdTimer)                                                                        \
  X(10310, kCmdChangeGold)                                                                   \
  X(10320, kCmdChangeItems)                                                                  \
  X(10330, kCmdChangeParty)                                                                  \
  X(10410, kCmdChangeExperience)                                                             \
  X(10420, kCmdChangeLevel)                                                                  \
  X(10430, kCmdChangeParameters)                                                             \
  X(10440, kCmdChangeSkills)                                                                 \
  X(10450, kCmdChangeEquipment)                                                              \
  X(10460, kCmdChangeHP)                                                                     \
  X(10470, kCmdChangeSP)                                                                     \
  X(10480, kCmdChangeState)                                                                  \
  X(10490, kCmdFullRecovery)                                                                 \
  X(10500, kCmdAttackDamage)                                                                 \
  X(10610, kCmdChangeActorName)                                                              \
  X(10620, kCmdChangeActorTitle)                                                             \
  X(10630, kCmdChangeActorGraphic)                                                           \
  X(10640, kCmdChangeActorFace)                                                              \
  X(10650, kCmdChangeVehicleGraphic)                                                         \
  X(10660, kCmdChangeSystemMusic)                                                            \
  X(10670, kCmdChangeSystemSound)                                                            \
  X(10680, kCmdChangeWindowSkin)                                                             \
  X(10690, kCmdChangeTransition)                                                             \
  X(10710, kCmdBattle)                                                                       \
  X(10720, kCmdShop)                                                                         \
  X(10730, kCmdInn)                                                                          \
  X(10740, kCmdNameEntry)                                                                    \
  X(10810, kCmdTeleport)                                                                     \
  X(10820, kCmdStorePlace)                                                                   \
  X(10830, kCmdReturnToPlace)                                                                \
  X(10840, kCmdBoardVehicle)                                                                 \
  X(10850, kCmdPlaceVehicle)                                                                 \
  X(10860, kCmdPlaceEvent)                                                                   \
  X(10870, kCmdSwapEvents)                                                                   \
  X(10910, kCmdReadTerrain)                                                                  \
  X(10920, kCmdReadEventAt)                                                                  \
  X(11010, kCmdEraseScreen)                                                                  \
  X(11020, kCmdShowScreen)                                                                   \
  X(11030, kCmdTintScreen)                                                                   \
  X(11040, kCmdFlashScreen)                                                                  \
  X(11050, kCmdShakeScreen)                                                                  \
  X(11060, kCmdPanScreen)                                                                    \
  X(11070, kCmdWeather)                                                                      \
  X(11110, kCmdShowPicture)                                                                  \
  X(11120, kCmdMovePicture)                                                                  \
  X(11130, kCmdErasePicture)                                                                 \
  X(11210, kCmdMapAnimation)                                                                 \
  X(11310, kCmdCharacterTransparency)                                                        \
  X(11320, kCmdFlashCharacter)                                                               \
  X(11330, kCmdSetMoveRoute)                                                                 \
  X(11340, kCmdWaitForMoveRoutes)                                                            \
  X(11350, kCmdStopMoveRoutes)                                                               \
  X(11410, kCmdWait)                                                                         \
  X(11510, kCmdPlayMusic)                                                                    \
  X(11520, kCmdFadeOutMusic)                                                                 \
  X(11530, kCmdRememberMusic)                                                                \
  X(11540, kCmdPlayRememberedMusic)                                                          \
  X(11550, kCmdPlaySound)                                                                    \
  X(11560, kCmdPlayMovie)                                                                    \
  X(11610, kCmdKeyInput)                                                                     \
  X(11710, kCmdChangeTileSet)                                                                \
  X(11720, kCmdChangeParallax)                                                               \
  X(11740, kCmdChangeEncounterRate)                                                          \
  X(11750, kCmdSubstituteTiles)                                                              \
  X(11810, kCmdSetTeleportTarget)                                                            \
  X(11820, kCmdAllowTeleport)                                                                \
  X(11830, kCmdSetEscapeTarget)                                                              \
  X(11840, kCmdAllowEscape)                                                                  \
  X(11910, kCmdSaveScene)                                                                    \
  X(11930, kCmdAllowSave)                                                                    \
  X(11950, kCmdMenuScene)                                                                    \
  X(11960, kCmdAllowMenu)                                                                    \
  X(12010, kCmdConditionalBranch)                                                            \
  X(12110, kCmdLabel)                                                                        \
  X(12120, kCmdJumpToLabel)                                                                  \
  X(12210, kCmdLoop)                                                                         \
  X(12220, kCmdBreakLoop)                                                                    \
  X(12310, kCmdEndEventProcessing)                                                           \
  X(12320, kCmdEraseEvent)                                                                   \
  X(12330, kCmdCallEvent)                                                                    \
  X(12410, kCmdComment)                                                                      \
  X(12420, kCmdGameOver)                                                                     \
  X(12510, kCmdReturnToTitle)                                                                \
  X(13110, kCmdChangeEnemyHP)                                                                \
  X(13120, kCmdChangeEnemySP)                                                                \
  X(13130, kCmdChangeEnemyState)                                                             \
  X(13150, kCmdShowHiddenEnemy)                                                              \
  X(13210, kCmdChangeBattleBackground)                                                       \
  X(13260, kCmdBattleAnimation)                                                              \
  X(13310, kCmdBattleBranch)                                                                 \
  X(13410, kCmdAbortBattle)                                                                  \
  X(20140, kCmdChoiceCase)                                                                   \
  X(20710, kCmdBattleVictory)                                                                \
  X(20711, kCmdBattleEscape)                                                                 \
  X(20712, kCmdBattleDefeat)                                                                 \
  X(20720, kCmdShopTransaction)                                                              \
  X(20721, kCmdShopNoTransaction)                                                            \
  X(20730, kCmdInnStayed)                                                                    \
  X(20731, kCmdInnDeclined)                                                                  \
  X(22010, kCmdElse)                                                                         \
  X(22210, kCmdLoopEnd)                                                                      \
  X(23310, kCmdBattleBranchElse)

// These codes follow a numbering pattern: a line that belongs to a head command carries the head's
// code plus 10000, counted up within a block. A message is 10110 and its further lines are 20110;
// a battle is 10710, its branches are 20710 to 20712 and its end is 20713. Not every such line
// belongs here: kCmdChoiceCase, kCmdElse and kCmdLoopEnd sit in the dispatched list. In both lists
// each entry except the last needs its trailing backslash, and notes must be block comments,
// because a line comment ending in a backslash would swallow the entries after it.
#define KESTREL_EVENT_FOLLOW_LINES(X)                                                       \
  X(20110, kCmdMessageLine)         /* a further line of the message above */               \
  X(20141, kCmdChoiceEnd)                                                                    \
  X(20713, kCmdBattleEnd)                                                                    \
  X(20722, kCmdShopEnd)                                                                      \
  X(20732, kCmdInnEnd)                                                                       \
  X(22410, kCmdCommentLine)         /* a further line of the comment above */
// clang-format on

#define KESTREL_EVENT_COMMAND_ENUM(code, name) name = code,
// The enum is unscoped, so its names land in the enclosing scope, which the kCmd prefix keeps
// apart, and a name converts to int32_t without a cast. The other direction needs a static_cast.
// Because the underlying type is fixed, such a cast is well defined for any int32_t, even a code
// that has no name here, so holding a TEventCommandCode does not prove that the code is a known
// one. A zero-initialised value equals kCmdEnd, whose code is 0, and cannot be told apart from a
// real end line.
enum TEventCommandCode : int32_t {
  // The helper turns X(10110, kCmdShowMessage) into "kCmdShowMessage = 10110," and its trailing
  // comma is what lets the two lists stand side by side with nothing between them; C++ accepts the
  // comma left after the last entry. Since every value is explicit, the order of the entries has
  // no effect on the enum. A name used twice, even once in each list, fails to compile, but two
  // names with the same code are accepted silently here, so a new code must be checked against
  // both lists by hand. The helper only has to exist while the lists expand, hence the #undef
  // right after.
  KESTREL_EVENT_COMMANDS(KESTREL_EVENT_COMMAND_ENUM)
      KESTREL_EVENT_FOLLOW_LINES(KESTREL_EVENT_COMMAND_ENUM)
};
#undef KESTREL_EVENT_COMMAND_ENUM

// The codes the interpreter dispatches, ascending.
#define KESTREL_EVENT_COMMAND_CODE(code, name) name,
// The array takes its order straight from the list and nothing sorts or checks it, so a new
// command must be inserted at its numeric place, for example a code 11730 between 11720 and 11740,
// or the ascending order is lost. The length follows from the number of entries. The first element
// is kCmdEnd with the value 0, so 0 is a real entry and cannot serve as an end marker; the last is
// 23310. A code such as 20110 is a valid enum value yet is absent here, because the follow lines
// are not expanded. Being inline, the array is one object shared by all files that include the
// header.
inline constexpr TEventCommandCode kDispatchedEventCommands[] = {
    KESTREL_EVENT_COMMANDS(KESTREL_EVENT_COMMAND_CODE)};
#undef KESTREL_EVENT_COMMAND_CODE
