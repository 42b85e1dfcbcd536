#pragma once
// The dialogs of the script tests: one dialog whose elements answer as a real dialog's would,
// standing in for the DIALOG command's windows.
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "script/ScriptEngine.h"

// A list element of the stand-in dialog.
class TStandInList : public TListElement {
 public:
  std::vector<std::string> Items() const override { return Lines; }
  size_t ItemCount() const override { return Lines.size(); }
  std::string ItemText(int index) const override { return Lines[static_cast<size_t>(index)]; }
  void SetItems(const std::vector<std::string>& items) override {
    Lines = items;
    Selected = -1;
  }
  void InsertItem(int index, const std::string& text) override {
    Lines.insert(Lines.begin() + index, text);
    if (Selected >= index) ++Selected;
  }
  void ReplaceItem(int index, const std::string& text) override {
    Lines[static_cast<size_t>(index)] = text;
  }
  void RemoveItem(int index) override {
    Lines.erase(Lines.begin() + index);
    Selected = Selected == index ? -1 : Selected > index ? Selected - 1 : Selected;
  }
  int ItemIndex() const override { return Selected; }
  void SetItemIndex(int index) override {
    Selected = index >= 0 && static_cast<size_t>(index) < Lines.size() ? index : -1;
  }
  size_t ItemBytes() const override {
    size_t bytes = 0;
    for (const std::string& line : Lines) bytes += ListItemBytes(line);
    return bytes;
  }
  std::vector<std::string> Lines;
  int Selected = -1;
};

// One dialog with an edit element "NAME" (text "Alice", with the focus) and a list element "Box",
// and two files dropped on it. With a window, that window owns the forms and boxes the script
// shows (a window needs the application to exist).
class TStandInDialogs : public TScriptDialogs {
 public:
  enum TWindow { kNoWindow, kWithWindow };
  explicit TStandInDialogs(TWindow window = kNoWindow)
      : Window(window == kWithWindow ? std::make_unique<QWidget>() : nullptr) {}

  bool Exists() const override { return true; }
  QWidget* CurrentWindow() const override { return Window.get(); }
  bool AssignElement(const std::string&, const std::string&) override { return false; }
  void ResetCursor() override {}
  void CloseAll() override {}
  bool ElementText(const std::string& name, std::string& text) const override {
    if (name != "NAME") return false;
    text = "Alice";
    return true;
  }
  bool ElementBounds(const std::string& name, int (&bounds)[4]) const override {
    if (!name.empty() && name != "NAME") return false;
    const int dialog[4] = {10, 20, 300, 200}, element[4] = {5, 6, 70, 18};
    for (int i = 0; i < 4; ++i) bounds[i] = name.empty() ? dialog[i] : element[i];
    return true;
  }
  std::string FocusedElement() const override { return "NAME"; }
  TListElement* ListElement(const std::string& name) override {
    return name == "Box" ? &List : nullptr;
  }
  std::vector<std::string> TakeDroppedFiles() override { return std::exchange(Dropped, {}); }

  TStandInList List;
  std::vector<std::string> Dropped{"/a/one", "/b/two"};

 private:
  std::unique_ptr<QWidget> Window;
};
