/*
 * Turns runtime error texts into single terminal lines with an English explanation. EnglishPhrase
 * looks a text up in two constant tables, first the string table's entries and then the decoder
 * and device texts. DescribeText puts the phrase it finds before the text, and DescribeError adds
 * the file and the reason carried by the exception. Unknown texts pass through without a phrase.
 */
#include "media/ErrorReport.h"

#include "media/CirrelPng.h"
#include "media/CirrelXyz.h"
#include "media/Graphics.h"
#include "resources/ResourceStrings.h"

namespace {

// The runtime's texts with the phrase a terminal gets, by the string table's ids.
struct TResourcePhrase {
  // Resolved through LoadResString at each lookup, so the table holds no copy of the text itself.
  int Id;
  const char* Phrase;
};

constexpr TResourcePhrase kResourcePhrases[] = {
    {65263, "the runtime package is not installed"},
    {65264, "the event script names a battle weapon animation that does not exist"},
    {65265, "the event script names a battle pose that does not exist"},
    {65266, "the event script names a battle command that does not exist"},
    {65267, "the event script names a battle animation that does not exist"},
    {65280, "the event script names a common event that does not exist"},
    {65281, "the event script names an event that does not exist"},
    {65282, "the event script names an event page that does not exist"},
    {65283, "the event script names a terrain that does not exist"},
    {65284, "the event script names an item that does not exist"},
    {65285, "the event script names a class that does not exist"},
    {65286, "the event script names a map that does not exist"},
    // A battle test's words name troops too.
    {65287, "a monster group that does not exist is named"},
    {65288, "the event script names a monster that does not exist"},
    {65289, "the event script names a hero that does not exist"},
    {65290, "the event script names a skill that does not exist"},
    {65291, "the event script names a condition that does not exist"},
    {65292, "the event script names a switch that does not exist"},
    {65293, "the event script names a variable that does not exist"},
    {65294, "event calls nested too deeply"},
    {65295, "data file with a wrong header"},
    {65308, "the heroes' start position is not set"},
    {65309, "the event script names a battle animation that does not exist"},
    {65310, "the event script names an attribute that does not exist"},
    // Maps name tile sets too: the file that names it comes first on the line.
    {65311, "a tile set that does not exist is named"},
};

// The decoders' and devices' texts: the whole text, or its start where the device's own words
// follow.
struct TTextPhrase {
  const char* Text;
  // True when Text need only match the beginning; otherwise the whole text must be equal.
  bool Prefix;
  const char* Phrase;
};

// Cannot be constexpr like the table above: SInvalidXyz, for one, is defined in another source
// file, so its value is not a constant expression here.
const TTextPhrase kTextPhrases[] = {
    {SInvalidPng, false, "not a valid PNG picture"},
    {SUnsupportedPng, false, "a PNG picture of a kind that is not supported"},
    {SInvalidXyz, false, "not a valid XYZ picture"},
    {SInvalidBitmap, false, "not a valid BMP picture"},
    {SInvalidImageFormat, false, "not a picture of a known format"},
    {SZlibError, false, "compressed data that cannot be unpacked"},
    {"Fichier Wave non valide", false, "not a valid WAVE sound"},
    {"Erreur de DirectShow\r", true, "the movie or music decoder failed"},
    {"Erreur de DirectSound\r", true, "the sound output failed"},
    {"Erreur d'ACM\r", true, "the sound data cannot be converted"},
    {"Erreur de DirectDraw", true, "the screen cannot be drawn"},
    {"Le dossier de l'utilisateur est introuvable.", false, "the user's home folder is not known"},
    {"Dossier spécial inconnu.", false, "unknown special folder"},
    {"Mémoire insuffisante.", false, "out of memory"},
};

}  // namespace

std::string_view EnglishPhrase(std::string_view systemText) {
  if (systemText.empty()) return {};
  // The first match wins. The view returned points into a string literal, so it stays valid after
  // systemText is gone.
  for (const TResourcePhrase& p : kResourcePhrases)
    if (systemText == LoadResString(p.Id)) return p.Phrase;
  for (const TTextPhrase& p : kTextPhrases) {
    const std::string_view text = p.Text;
    // Taking substr from 0 cuts a short text to its own length instead of throwing, so a text
    // shorter than the prefix simply does not match.
    if (p.Prefix ? systemText.substr(0, text.size()) == text : systemText == text) return p.Phrase;
  }
  return {};
}

namespace {

// The device texts break their line before the device's words; a terminal line keeps one line.
std::string OneLine(std::string_view text) {
  std::string line;
  // Each break character becomes its own space, so a carriage return followed by a line feed
  // leaves two.
  for (char c : text) line += c == '\r' || c == '\n' ? ' ' : c;
  return line;
}

}  // namespace

std::string DescribeText(std::string_view systemText) {
  // The lookup needs the raw text, because several prefixes end in a carriage return that OneLine
  // would replace. "Erreur d'ACM\r5" becomes "the sound data cannot be converted: Erreur d'ACM 5".
  const std::string_view phrase = EnglishPhrase(systemText);
  if (phrase.empty()) return OneLine(systemText);
  return std::string(phrase) + ": " + OneLine(systemText);
}

std::string DescribeError(const std::exception& error, const std::string& inputFile) {
  const std::string text = error.what();
  // Null for exceptions of other types, such as those of the standard library. These carry no file
  // or reason, so only inputFile can name the file.
  const auto* own = dynamic_cast<const Exception*>(&error);
  // A reference to one of two strings that both outlive the call, so nothing is copied.
  const std::string& file = own && !own->FileName.empty() ? own->FileName : inputFile;
  const std::string reason = own && !own->Reason.empty() ? " (" + own->Reason + ")" : "";
  std::string line;
  // A plain substring search: the file is left out when the text contains it exactly as spelled
  // here.
  if (!file.empty() && text.find(file) == std::string::npos) line = file + ": ";
  const std::string_view phrase = EnglishPhrase(text);
  if (phrase.empty()) return line + OneLine(text) + reason;
  // With file "a.xyz", reason "r" and the text of SInvalidXyz, the line reads "a.xyz: not a valid
  // XYZ picture (r): Image XYZ non valide".
  return line + std::string(phrase) + reason + ": " + OneLine(text);
}
