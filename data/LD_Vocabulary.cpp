#include "data/LD_Vocabulary.h"

namespace {

template <size_t S, std::string TLcfVocabularyShop::*M>
std::string& ShopTerm(TLcfVocabulary& v) {
  return v.Shops[S].*M;
}

template <size_t S, std::string TLcfVocabularyInn::*M>
std::string& InnTerm(TLcfVocabulary& v) {
  return v.Inns[S].*M;
}

// The eleven shop terms of style S from chunk id First on.
#define KESTREL_SHOP_TERMS(S, First)                                                             \
  chunk::String<&ShopTerm<S, &TLcfVocabularyShop::ShopTerm1>>(First + 0, "Shops[" #S "].ShopTerm1", keep),   \
  chunk::String<&ShopTerm<S, &TLcfVocabularyShop::ShopTerm2>>(First + 1, "Shops[" #S "].ShopTerm2", keep),   \
  chunk::String<&ShopTerm<S, &TLcfVocabularyShop::ShopTerm3>>(First + 2, "Shops[" #S "].ShopTerm3", keep),   \
  chunk::String<&ShopTerm<S, &TLcfVocabularyShop::ShopTerm4>>(First + 3, "Shops[" #S "].ShopTerm4", keep),   \
  chunk::String<&ShopTerm<S, &TLcfVocabularyShop::ShopTerm5>>(First + 4, "Shops[" #S "].ShopTerm5", keep),   \
  chunk::String<&ShopTerm<S, &TLcfVocabularyShop::ShopTerm6>>(First + 5, "Shops[" #S "].ShopTerm6", keep),   \
  chunk::String<&ShopTerm<S, &TLcfVocabularyShop::ShopTerm7>>(First + 6, "Shops[" #S "].ShopTerm7", keep),   \
  chunk::String<&ShopTerm<S, &TLcfVocabularyShop::ShopTerm8>>(First + 7, "Shops[" #S "].ShopTerm8", keep),   \
  chunk::String<&ShopTerm<S, &TLcfVocabularyShop::ShopTerm9>>(First + 8, "Shops[" #S "].ShopTerm9", keep),   \
  chunk::String<&ShopTerm<S, &TLcfVocabularyShop::ShopTerm10>>(First + 9, "Shops[" #S "].ShopTerm10", keep), \
  chunk::String<&ShopTerm<S, &TLcfVocabularyShop::ShopTerm11>>(First + 10, "Shops[" #S "].ShopTerm11", keep)

#define KESTREL_INN_TERMS(S, First)                                                          \
  chunk::String<&InnTerm<S, &TLcfVocabularyInn::InnTerm1>>(First + 0, "Inns[" #S "].InnTerm1", keep), \
  chunk::String<&InnTerm<S, &TLcfVocabularyInn::InnTerm2>>(First + 1, "Inns[" #S "].InnTerm2", keep), \
  chunk::String<&InnTerm<S, &TLcfVocabularyInn::InnTerm3>>(First + 2, "Inns[" #S "].InnTerm3", keep), \
  chunk::String<&InnTerm<S, &TLcfVocabularyInn::InnTerm4>>(First + 3, "Inns[" #S "].InnTerm4", keep), \
  chunk::String<&InnTerm<S, &TLcfVocabularyInn::InnTerm5>>(First + 4, "Inns[" #S "].InnTerm5", keep)

}  // namespace

const TRecordSchema& TLcfVocabulary::Schema() {
  using R = TLcfVocabulary;
  // Every term is written, also when empty.
  constexpr bool keep = chunk::kKeepIfEmpty;
#define KESTREL_VOCABULARY_CHUNK(n) chunk::String<&R::Term##n>(n, "Term" #n, keep),
  static const TRecordSchema s{
      KESTREL_VOCABULARY_TERMS(KESTREL_VOCABULARY_CHUNK)
      KESTREL_SHOP_TERMS(0, 41),
      KESTREL_SHOP_TERMS(1, 54),
      KESTREL_SHOP_TERMS(2, 67),
      KESTREL_INN_TERMS(0, 80),
      KESTREL_INN_TERMS(1, 85),
  };
#undef KESTREL_VOCABULARY_CHUNK
  return s;
}

TLcfVocabularyShop* TLcfVocabulary::GetShopTerms(int32_t shopType) {
  return shopType >= 0 && shopType < 3 ? &Shops[static_cast<size_t>(shopType)] : nullptr;
}

TLcfVocabularyInn* TLcfVocabulary::GetInnTerms(int32_t innType) {
  return innType >= 0 && innType < 2 ? &Inns[static_cast<size_t>(innType)] : nullptr;
}
