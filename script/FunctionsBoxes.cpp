// Message boxes, the input box and the common dialogs. The common dialogs belong to a script's
// dialog: without one they are error 22.
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QPalette>

#include <algorithm>
#include <cstdio>

#include "script/FunctionSupport.h"
#include "script/Functions.h"
#include "script/Parameters.h"
#include "script/PellFileDialog.h"
#include "script/ScriptApp.h"
#include "script/ScriptColors.h"
#include "script/ScriptEngine.h"
#include "script/ScriptForms.h"
#include "script/ScriptLists.h"
#include "script/ScriptUtils.h"

namespace {

// Error 22 unless a dialog exists.
bool NeedDialog() {
  // The error is raised here, so a caller only has to return an empty result. Callers read their
  // arguments first, which leaves the script position behind them even when the call fails.
  if (DialogExists()) return true;
  ScriptError(22);
  return false;
}

// Upper-case digits, padded with zeros to at least the given count: 255 with 6 digits is "0000FF".
// A larger value is not cut. The buffer holds 15 digits, enough for the 6 and 8 asked for here.
std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

uint32_t ColorValue(const QColor& color) {
  return RgbColor(color.red(), color.green(), color.blue());
}

// The chosen colour in the OPTION COLORDLG display mode.
std::string ColorResult(uint32_t color) {
  // For red 255, green 128, blue 0, RGBONLY gives "255|128|0" and WEBONLY "#FF8000". HEXONLY
  // prints the colour value as it is stored, not rearranged. In any other mode the result is the
  // colour's name, or "FF8000" without a "#" when it has none.
  const std::string& mode = Engine.Settings.ColorDialogDisplay;
  const int r = RedOf(color), g = GreenOf(color), b = BlueOf(color);
  const uint32_t rgb =
      static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
  if (mode == "HEXONLY") return "$" + Hex(color, 8);
  if (mode == "RGBONLY")
    return std::to_string(r) + "|" + std::to_string(g) + "|" + std::to_string(b);
  if (mode == "WEBONLY") return "#" + Hex(rgb, 6);
  if (const auto name = ColorName(color)) return *name;
  return Hex(rgb, 6);
}

// The script list that a text names, or null.
TScriptList* ScriptListOf(const std::string& text) {
  // Lists are numbered from 1 in scripts, so "1" is Engine.Lists[0]. The engine keeps ownership;
  // the pointer is only borrowed.
  const auto number = ParseWholeNumber(text);
  if (!number || *number < 1 || *number > kScriptListCount) return nullptr;
  return Engine.Lists[static_cast<size_t>(*number - 1)].get();
}

}  // namespace

std::string FnMsgbox() {
  const std::string text = NextArgument();
  const std::string caption = ArgumentOrDefault(Engine.ScriptTitle);
  int type = IntegerArgumentOrDefault("1");
  // Zero and negative types all become 0, so -3 opens the same box as 0.
  if (type < 1) type = 0;
  // Checked after all three arguments are read, so a failed argument opens no box.
  if (Engine.ErrorCode != 0) return {};
  return IntToVarText(ScriptMessageBox(caption, text, type));
}

std::string FnAsk() {
  const std::string question = NextArgument();
  if (Engine.ErrorCode != 0) return {};
  // The result is a script truth value: "1" for Yes, the empty text for any other way out of the
  // box.
  return ScriptMessageBox(Engine.ScriptTitle, question, 36) == kIdYes ? "1" : "";
}

std::string FnQuery() {
  const std::string question = NextArgument();
  if (Engine.ErrorCode != 0) return {};
  return ScriptMessageBox(Engine.ScriptTitle, question, 33) == kIdOk ? "1" : "";
}

std::string FnInput() {
  const std::string prompt = NextArgument();
  const std::string text = NextArgument();
  const bool password = SameText(NextArgument(), "PASSWORD");
  // A prompt is required; its absence is error 11, raised before any box opens.
  if (prompt.empty()) {
    ScriptError(11);
    return {};
  }
  if (Engine.ErrorCode != 0) return {};
  const std::optional<std::string> entered =
      ShowInputBox(Engine.ScriptTitle, prompt, text, password);
  // A cancelled box returns the text that was offered, so only the OK flag tells it from an
  // unchanged entry that was confirmed.
  Engine.OkFlag = entered.has_value();
  return entered ? *entered : text;
}

std::string FnColordlg() {
  const std::string initial = NextArgument();
  const std::string listName = NextArgument();
  if (!NeedDialog() || Engine.ErrorCode != 0) return {};
  // Cleared before anything can fail, so that a missing window system and a cancelled dialog both
  // return empty text with the flag off. It is set again only after acceptance.
  Engine.OkFlag = false;
  if (!EnsureApplication()) return {};
  QColorDialog dialog(ScriptOwnerWindow());
  dialog.setObjectName(QStringLiteral("ColorDialog"));
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (!initial.empty()) {
    const int32_t color = ColorFromName(initial);
    // A colour that cannot be read leaves the dialog at its own starting colour.
    if (color != kNoColor) dialog.setCurrentColor(DisplayColor(static_cast<uint32_t>(color)));
  }
  // The list's colours become the custom colours; the rest stay unset (white).
  TScriptList* list = ScriptListOf(listName);
  const bool custom = Engine.Settings.ColorDialogCustom != "NOCUSTOM";
  // Marks the slots filled from the list. White is also the filler, so this is what tells a white
  // the script supplied from an unused slot when the list is written back.
  std::array<bool, 16> given{};
  for (int i = 0; i < QColorDialog::customCount(); ++i) {
    QColor c(Qt::white);
    if (custom && list && static_cast<size_t>(i) < list->Items.size()) {
      const int32_t value = ColorFromName(list->Items[static_cast<size_t>(i)]);
      if (value != kNoColor) {
        c = DisplayColor(static_cast<uint32_t>(value));
        given[static_cast<size_t>(i)] = true;
      }
    }
    // Qt keeps the custom colours for the whole process, not for one dialog. Every slot is
    // written, since colours from an earlier call would otherwise show up here.
    QColorDialog::setCustomColor(i, c);
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  Engine.OkFlag = true;
  if (custom && list) {
    std::vector<std::string> colors;
    for (int i = 0; i < QColorDialog::customCount() && i < 16; ++i) {
      const QColor c = QColorDialog::customColor(i);
      // Unused slots are left out, so the list closes up. If the second of three items was
      // unreadable and its slot stayed white, two colours are written back.
      if (!given[static_cast<size_t>(i)] && c == QColor(Qt::white)) continue;
      colors.push_back(Hex(static_cast<uint32_t>(c.red() << 16 | c.green() << 8 | c.blue()), 6));
    }
    TListRef refilled(list);
    refilled.SetItems(std::move(colors));
    refilled.SetIndex(0);
  }
  return ColorResult(ColorValue(dialog.currentColor()));
}

std::string FnFontdlg() {
  const std::string name = ArgumentOrDefault("Arial");
  // Serves later as the fallback size as well, when the chosen font reports none in points.
  int size = IntegerArgumentOrDefault("8");
  const std::string style = UpperCase(NextArgument());
  const std::string colorText = NextArgument();
  if (!NeedDialog() || Engine.ErrorCode != 0) return {};
  Engine.OkFlag = false;
  if (!EnsureApplication()) return {};
  const TScriptSettings& s = Engine.Settings;
  // Takes a bit number, not a mask: flag(3) tests the value 8 and flag(13) the value 8192, so a
  // setting of 8200 turns on both.
  const auto flag = [&s](int bit) { return (s.FontDialogFlags >> bit & 1) != 0; };
  // Qt needs a point size above 0, hence the lower limit of 1.
  QFont font(AnsiToQString(name), std::max(size, 1));
  font.setBold(style.find('B') != std::string::npos);
  font.setItalic(style.find('I') != std::string::npos);
  font.setUnderline(style.find('U') != std::string::npos);
  font.setStrikeOut(style.find('S') != std::string::npos);
  QFontDialog dialog(font, ScriptOwnerWindow());
  dialog.setObjectName(QStringLiteral("FontDialog"));
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  if (flag(3)) dialog.setOption(QFontDialog::MonospacedFonts);
  if (flag(14)) dialog.setOption(QFontDialog::ScalableFonts);
  if (dialog.exec() != QDialog::Accepted) return {};
  Engine.OkFlag = true;
  const QFont chosen = dialog.selectedFont();
  // pointSize() is -1 for a font measured in pixels; the requested size then stands.
  size = chosen.pointSize() > 0 ? chosen.pointSize() : size;
  // The order of the limits is tested first because std::clamp is undefined when the minimum
  // exceeds the maximum. With limits 8 and 24 a chosen 40 becomes 24.
  if (flag(13) && s.FontDialogMaxSize >= s.FontDialogMinSize)
    size = std::clamp(size, s.FontDialogMinSize, s.FontDialogMaxSize);
  std::string letters;
  if (chosen.bold()) letters += 'B';
  if (chosen.italic()) letters += 'I';
  if (chosen.underline()) letters += 'U';
  if (chosen.strikeOut()) letters += 'S';
  // The style field is present even when empty: "Arial|12|BI" for bold italic, "Arial|12|" for
  // plain.
  std::string result = QStringToAnsi(chosen.family()) + "|" + std::to_string(size) + "|" + letters;
  if (flag(2)) {
    // The dialog offers no colour: the colour given comes back.
    const int32_t color =
        colorText.empty() ? static_cast<int32_t>(0x80000008u) : ColorFromName(colorText);
    const auto colorName = ColorName(static_cast<uint32_t>(color));
    result += "|" + (colorName ? *colorName : "$" + Hex(static_cast<uint32_t>(color), 8));
  }
  return result;
}

std::string FnDirdlg() {
  const std::string title = ArgumentOrDefault("Choose a directory");
  const std::string start = NextArgument();
  if (!NeedDialog() || Engine.ErrorCode != 0) return {};
  const std::optional<std::string> folder = BrowseForFolder(title, start);
  // Cancelling gives empty text with the OK flag cleared.
  Engine.OkFlag = folder.has_value();
  return folder.value_or(std::string());
}

std::string FnFiledlg() {
  std::string filter = ArgumentOrDefault("All files (*.*)|*.*");
  const std::string title = NextArgument();
  const std::string name = NextArgument();
  const std::string mode = UpperCase(NextArgument());
  if (!NeedDialog() || Engine.ErrorCode != 0) return {};
  // A bare pattern is expanded to description and pattern: "*.txt" becomes "TXT files
  // (*.txt)|*.txt". The description takes at most three letters of the extension, so "*.html" is
  // shown as "HTM files (*.html)" but still filters on "*.html".
  if (filter.rfind("*.", 0) == 0)
    filter = UpperCase(filter.substr(2, 3)) + " files (" + filter + ")|" + filter;
  TPellFileDialog dialog;
  dialog.Filter = filter;
  dialog.Title = title;
  dialog.FileName = name;
  if (mode == "MULTI") dialog.Options |= ofAllowMultiSelect;
  // Only SAVE asks for a save dialog; MULTI, an empty mode and any other word open files.
  Engine.OkFlag = dialog.Execute(mode == "SAVE");
  return Engine.OkFlag ? dialog.FileName : std::string();
}

std::string FnDdeitem() {
  // The argument is read and dropped to move past it in the script.
  NextArgument();
  if (!NeedDialog()) return {};
  // There is no dynamic data exchange, so no conversation is ever open.
  Engine.OkFlag = false;
  return {};
}
