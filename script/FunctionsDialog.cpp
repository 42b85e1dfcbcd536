// What the current dialog reports: an element's value and bounds, the focused element, and the
// last click.
#include "script/FunctionSupport.h"
#include "script/Functions.h"
#include "script/Parameters.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"

std::string FnDlgtext() {
  const std::string name = NextArgument();
  if (!DialogExists()) {
    ScriptError(22);
    return {};
  }
  std::string text;
  // An unknown element is error 23, unlike the missing dialog above, which is 22.
  if (!Engine.Dialogs->ElementText(name, text)) ScriptError(23);
  return text;
}

std::string FnDlgpos() {
  const std::string name = NextArgument();
  const std::string letters = UpperCase(NextArgument());
  if (!DialogExists()) {
    ScriptError(22);
    return {};
  }
  int bounds[4] = {};
  if (!Engine.Dialogs->ElementBounds(name, bounds)) {
    ScriptError(23);
    return {};
  }
  // The place of a letter here is its index in bounds, so the order must match what ElementBounds
  // fills in: top, left, width, height. "WH" picks bounds[2] and bounds[3].
  static const std::string kLetters = "TLWH";
  TFieldList fields;
  for (char c : letters) {
    const size_t at = kLetters.find(c);
    if (at == std::string::npos) {
      // One unknown letter discards the fields already collected.
      ScriptError(13);
      return {};
    }
    fields.Add(bounds[at]);
  }
  return fields.Text();
}

std::string FnFocus() {
  // Without a dialog this is simply empty, not error 22.
  return DialogExists() ? Engine.Dialogs->FocusedElement() : std::string();
}

std::string FnClick() {
  const std::string letters = UpperCase(ArgumentOrDefault("XY"));
  const TScriptClick& click = Engine.LastClick;
  TFieldList fields;
  for (char c : letters) {
    switch (c) {
      case 'X':
        fields.Add(click.X);
        break;
      case 'Y':
        fields.Add(click.Y);
        break;
      case 'B':
        fields.Add(click.Button);
        break;
      case 'R': {
        // R reads four more arguments when its turn comes, in the order top, left, bottom, right;
        // a second R would read another four. The edges count as inside: a click at X 10, Y 20 is
        // within 20, 10, 40, 50.
        const int top = IntegerArgument(), left = IntegerArgument();
        const int bottom = IntegerArgument(), right = IntegerArgument();
        const bool inside =
            click.X >= left && click.X <= right && click.Y >= top && click.Y <= bottom;
        fields.Add(inside ? "1" : "");
        break;
      }
      default:
        // Unknown letters are skipped here, where DLGPOS raises an error.
        break;
    }
  }
  return fields.Text();
}
