#pragma once
// The vocabulary: every game-specific word and message fragment the scenes and the interpreter
// print, with the texts of three shop styles and two inn styles. An empty term prints nothing.
#include <array>
#include <string>

#include "data/Catalog.h"

// The record's own terms: chunk id and member. A dump names each field "Term<id>", as the file
// format does; terms that nothing prints keep that name as their member's.
// clang-format off
#define KESTREL_VOCABULARY_TERMS(X) \
  X(2, FirstStrike) /* first-strike message at battle start */ \
  X(4, EscapeFailed) /* escape-failed message */ \
  X(5, Victory) /* victory message */ \
  X(6, Defeat) /* defeat message */ \
  X(7, ExperienceGained) /* experience message, after the experience number */ \
  X(8, GoldFoundStart) /* gold message start, before the gold amount */ \
  X(9, GoldFoundEnd) /* gold message end, after the currency word */ \
  X(10, ItemFound) /* item-found message, after the item name */ \
  X(11, Term11) /* stored only; nothing prints it */ \
  X(12, Term12) /* stored only; nothing prints it */ \
  X(13, Term13) /* stored only; nothing prints it */ \
  X(14, Term14) /* stored only; nothing prints it */ \
  X(15, Term15) /* stored only; nothing prints it */ \
  X(16, Term16) /* stored only; nothing prints it */ \
  X(17, Term17) /* stored only; nothing prints it */ \
  X(18, Term18) /* stored only; nothing prints it */ \
  X(19, Term19) /* stored only; nothing prints it */ \
  X(20, Term20) /* stored only; nothing prints it */ \
  X(21, Term21) /* stored only; nothing prints it */ \
  X(22, Term22) /* stored only; nothing prints it */ \
  X(23, Term23) /* stored only; nothing prints it */ \
  X(24, Term24) /* stored only; nothing prints it */ \
  X(25, Term25) /* stored only; nothing prints it */ \
  X(26, Term26) /* stored only; nothing prints it */ \
  X(27, Term27) /* stored only; nothing prints it */ \
  X(28, Term28) /* stored only; nothing prints it */ \
  X(29, Term29) /* stored only; nothing prints it */ \
  X(30, Term30) /* stored only; nothing prints it */ \
  X(31, Term31) /* stored only; nothing prints it */ \
  X(32, Term32) /* stored only; nothing prints it */ \
  X(33, Term33) /* stored only; nothing prints it */ \
  X(34, Term34) /* stored only; nothing prints it */ \
  X(35, Term35) /* stored only; nothing prints it */ \
  X(36, LevelUp) /* level-up text, after the level word and the new level */ \
  X(37, SkillLearned) /* skill-learned text, after the skill name */ \
  X(38, BattleStart) /* battle-start message */ \
  X(39, Miss) /* miss word shown on a missed target */ \
  X(92, Possessed) /* held count of an item */ \
  X(93, Equipped) /* equipped count in the shop */ \
  X(95, Currency) /* currency word */ \
  X(101, PartyFight) /* battle party command: fight */ \
  X(102, PartyAuto) /* battle party command: automatic battle */ \
  X(103, PartyEscape) /* battle party command: escape */ \
  X(104, Term104) /* stored only; nothing prints it */ \
  X(105, Term105) /* stored only; nothing prints it */ \
  X(106, MenuItem) /* menu command: items */ \
  X(107, MenuSkill) /* menu command: skills */ \
  X(108, MenuEquipment) /* menu command: equipment */ \
  X(110, MenuSave) /* menu command: save */ \
  X(112, MenuEndGame) /* menu command: end game */ \
  X(114, TitleNewGame) /* title command: new game */ \
  X(115, TitleContinue) /* title command: continue */ \
  X(117, TitleShutDown) /* title command: shut down */ \
  X(118, MenuStatus) /* menu command: status */ \
  X(119, MenuRow) /* menu command: row; last entry of an actor's battle commands */ \
  X(120, MenuOrder) /* menu command: order */ \
  X(121, MenuWaitOn) /* menu command: battle wait mode while it is on */ \
  X(122, MenuWaitOff) /* menu command: battle wait mode while it is off */ \
  X(123, Level) /* level word */ \
  X(124, HP) /* HP word */ \
  X(125, SP) /* SP word */ \
  X(126, NormalCondition) /* shown for a battler without conditions */ \
  X(127, Experience) /* EXP word */ \
  X(128, LevelShort) /* level abbreviation */ \
  X(129, HPShort) /* HP abbreviation */ \
  X(130, SPShort) /* SP abbreviation */ \
  X(131, SPCost) /* SP-cost word */ \
  X(132, Attack) /* attack word */ \
  X(133, Defense) /* defense word */ \
  X(134, Spirit) /* spirit word */ \
  X(135, Agility) /* agility word */ \
  X(136, Weapon) /* weapon slot word */ \
  X(137, Shield) /* shield slot word */ \
  X(138, Armor) /* armour slot word */ \
  X(139, Helmet) /* helmet slot word */ \
  X(140, Accessory) /* accessory slot word */ \
  X(146, SavePrompt) /* save prompt */ \
  X(147, LoadPrompt) /* load prompt */ \
  X(148, File) /* file word of the save slots */ \
  X(151, EndGameQuestion) /* end-game question */ \
  X(152, EndGameYes) /* first answer of the end-game question */ \
  X(153, EndGameNo) /* second answer of the end-game question */
// clang-format on

// The texts of one shop style: greeting, follow-up question, buy, sell and leave words, buy
// prompt, buy quantity prompt, bought message, sell prompt, sell quantity prompt, sold message.
class TLcfVocabularyShop {
 public:
  std::string ShopTerm1, ShopTerm2, ShopTerm3, ShopTerm4, ShopTerm5, ShopTerm6, ShopTerm7,
      ShopTerm8, ShopTerm9, ShopTerm10, ShopTerm11;
};

// The texts of one inn style: greeting, price text, second line, stay choice, decline choice.
class TLcfVocabularyInn {
 public:
  std::string InnTerm1, InnTerm2, InnTerm3, InnTerm4, InnTerm5;
};

class TLcfVocabulary : public TCatalogBaseItem {
 public:
  TLcfVocabulary() { Reset(); }
  KESTREL_RECORD_SCHEMA

#define KESTREL_VOCABULARY_MEMBER(n, member) std::string member;
  KESTREL_VOCABULARY_TERMS(KESTREL_VOCABULARY_MEMBER)
#undef KESTREL_VOCABULARY_MEMBER

  std::array<TLcfVocabularyShop, 3> Shops;
  std::array<TLcfVocabularyInn, 2> Inns;

  // The term set of shop style 0..2, or null.
  TLcfVocabularyShop* GetShopTerms(int32_t shopType);
  // The term set of inn style 0..1, or null.
  TLcfVocabularyInn* GetInnTerms(int32_t innType);
};
