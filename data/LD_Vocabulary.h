#pragma once
// The vocabulary: every game-specific word and message fragment the scenes and the interpreter
// print, with the texts of three shop styles and two inn styles. An empty term prints nothing.
#include <array>
#include <string>

#include "data/Catalog.h"

// The chunk ids of the record's own terms; term N is the member TermN.
// clang-format off
#define KESTREL_VOCABULARY_TERMS(X)                                                     \
  X(2) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17)    \
  X(18) X(19) X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31)   \
  X(32) X(33) X(34) X(35) X(36) X(37) X(38) X(39) X(92) X(93) X(95) X(101) X(102)       \
  X(103) X(104) X(105) X(106) X(107) X(108) X(110) X(112) X(114) X(115) X(117) X(118)   \
  X(119) X(120) X(121) X(122) X(123) X(124) X(125) X(126) X(127) X(128) X(129) X(130)   \
  X(131) X(132) X(133) X(134) X(135) X(136) X(137) X(138) X(139) X(140) X(146) X(147)   \
  X(148) X(151) X(152) X(153)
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

#define KESTREL_VOCABULARY_MEMBER(n) std::string Term##n;
  KESTREL_VOCABULARY_TERMS(KESTREL_VOCABULARY_MEMBER)
#undef KESTREL_VOCABULARY_MEMBER

  std::array<TLcfVocabularyShop, 3> Shops;
  std::array<TLcfVocabularyInn, 2> Inns;

  // The term set of shop style 0..2, or null.
  TLcfVocabularyShop* GetShopTerms(int32_t shopType);
  // The term set of inn style 0..1, or null.
  TLcfVocabularyInn* GetInnTerms(int32_t innType);
};
