/*
 * Builds the table that ties each vocabulary string to a chunk id and a field name, and looks up
 * shop and inn styles by number. The record's own terms come from the header's macro list; the
 * nested shop and inn strings are reached through accessor templates, one instance per style and
 * term. The table is built on the first Schema() call and shared by all records afterwards.
 */
#include "data/LD_Vocabulary.h"

#include <deque>
#include <utility>
#include <vector>

namespace {

// Order matters: index i is stored under the style's first chunk id plus i, so swapping entries
// would swap texts in the data.
constexpr std::string TLcfVocabularyShop::*kShopTerms[] = {
    &TLcfVocabularyShop::ShopTerm1,  &TLcfVocabularyShop::ShopTerm2,
    &TLcfVocabularyShop::ShopTerm3,  &TLcfVocabularyShop::ShopTerm4,
    &TLcfVocabularyShop::ShopTerm5,  &TLcfVocabularyShop::ShopTerm6,
    &TLcfVocabularyShop::ShopTerm7,  &TLcfVocabularyShop::ShopTerm8,
    &TLcfVocabularyShop::ShopTerm9,  &TLcfVocabularyShop::ShopTerm10,
    &TLcfVocabularyShop::ShopTerm11,
};

constexpr std::string TLcfVocabularyInn::*kInnTerms[] = {
    &TLcfVocabularyInn::InnTerm1, &TLcfVocabularyInn::InnTerm2, &TLcfVocabularyInn::InnTerm3,
    &TLcfVocabularyInn::InnTerm4, &TLcfVocabularyInn::InnTerm5,
};

// Style and Term are template parameters because the accessor's address is itself a template
// argument of chunk::String.
template <size_t Style, size_t Term>
std::string& ShopTerm(TLcfVocabulary& v) {
  return v.Shops[Style].*kShopTerms[Term];
}

template <size_t Style, size_t Term>
std::string& InnTerm(TLcfVocabulary& v) {
  return v.Inns[Style].*kInnTerms[Term];
}

// Field names made at run time ("Shops[1].ShopTerm4"), kept for the life of the program.
const char* FieldName(std::string name) {
  // A deque leaves existing elements in place as it grows, so earlier c_str() pointers stay valid;
  // a vector could move them.
  static std::deque<std::string> names;
  return names.emplace_back(std::move(name)).c_str();
}

// Every term is written, also when empty.
constexpr bool keep = chunk::kKeepIfEmpty;

// The terms of one shop style, from chunk id `first` on.
template <size_t Style, size_t... Term>
void AddShopTerms(std::vector<TFieldDef>& fields, int32_t first, std::index_sequence<Term...>) {
  (fields.push_back(chunk::String<&ShopTerm<Style, Term>>(
       first + static_cast<int32_t>(Term),
       FieldName("Shops[" + std::to_string(Style) + "].ShopTerm" + std::to_string(Term + 1)),
       keep)),
   ...);
}

template <size_t Style, size_t... Term>
void AddInnTerms(std::vector<TFieldDef>& fields, int32_t first, std::index_sequence<Term...>) {
  (fields.push_back(chunk::String<&InnTerm<Style, Term>>(
       first + static_cast<int32_t>(Term),
       FieldName("Inns[" + std::to_string(Style) + "].InnTerm" + std::to_string(Term + 1)), keep)),
   ...);
}

std::vector<TFieldDef> VocabularyFields() {
  using R = TLcfVocabulary;
  std::vector<TFieldDef> fields = {
#define KESTREL_VOCABULARY_CHUNK(n, member) chunk::String<&R::member>(n, "Term" #n, keep),
      KESTREL_VOCABULARY_TERMS(KESTREL_VOCABULARY_CHUNK)
#undef KESTREL_VOCABULARY_CHUNK
  };
  constexpr auto shop = std::make_index_sequence<std::size(kShopTerms)>();
  constexpr auto inn = std::make_index_sequence<std::size(kInnTerms)>();
  // Eleven terms per style: 41 to 51, then 54 to 64 and 67 to 77.
  AddShopTerms<0>(fields, 41, shop);
  AddShopTerms<1>(fields, 54, shop);
  AddShopTerms<2>(fields, 67, shop);
  // Five terms per style, 80 to 84 and 85 to 89, with no gap: a sixth would collide with the
  // second style's first id.
  AddInnTerms<0>(fields, 80, inn);
  AddInnTerms<1>(fields, 85, inn);
  return fields;
}

}  // namespace

const TRecordSchema& TLcfVocabulary::Schema() {
  static const TRecordSchema s(VocabularyFields());
  return s;
}

// The pointer refers into this record, so it must not outlive it.
TLcfVocabularyShop* TLcfVocabulary::GetShopTerms(int32_t shopType) {
  return shopType >= 0 && shopType < 3 ? &Shops[static_cast<size_t>(shopType)] : nullptr;
}

TLcfVocabularyInn* TLcfVocabulary::GetInnTerms(int32_t innType) {
  return innType >= 0 && innType < 2 ? &Inns[static_cast<size_t>(innType)] : nullptr;
}
