#pragma once
// What the dialog tests share: a run reset for every test, with a GUI application object, and
// the DIALOG command, expressions and the elements of the current dialog at hand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <string>

#include "ScriptTestSupport.h"
#include "script/Commands.h"
#include "script/DialogCommand.h"
#include "script/DialogElements.h"
#include "script/Dlgwin.h"
#include "script/ScriptEngine.h"
#include "script/ScriptRun.h"

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    StartFunctionRun();
    ASSERT_NE(EnsureApplicationForTest(), nullptr);
  }
  void TearDown() override {
    EndScript();
    Engine.StopFlag = false;
  }
  static QApplication* EnsureApplicationForTest() {
    Dialog("CREATE,Probe,0,0,10,10");
    EndScript();
    Engine.StopFlag = false;
    StartFunctionRun();
    return qobject_cast<QApplication*>(QCoreApplication::instance());
  }
  // Runs "DIALOG <rest>" and returns the error code it left.
  static int Dialog(const std::string& rest) {
    Engine.ErrorCode = 0;
    RunCommandLine(CmdDialog, "DIALOG " + rest);
    return Engine.ErrorCode;
  }
  static std::string Eval(const std::string& expression) {
    Engine.ErrorCode = 0;
    return Evaluate(expression);
  }
  static TPellDialog& Current() { return *DialogList().Current(); }
  static QWidget* Widget(const std::string& name) {
    TDialogElement* e = Current().FindElement(name);
    return e ? e->Widget.data() : nullptr;
  }
  static QImage Snapshot() {
    QApplication::processEvents();
    return Current().Surface()->grab().toImage();
  }
};
