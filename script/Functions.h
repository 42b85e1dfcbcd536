#pragma once
// The @-function handlers. Each is listed in the function table (FunctionTable.cpp) at its
// keyword's position; a handler reads its arguments with NextArgument or ArgumentOrDefault and
// returns its result text. The boxes, the common dialogs, the mouse and the window functions
// belong to the window module (see GuiModule.h).
#include <string>

// Arithmetic (FunctionsMath.cpp).
std::string FnSum();
std::string FnDiff();
std::string FnProd();
std::string FnDiv();
std::string FnMod();
std::string FnSucc();
std::string FnPred();
std::string FnRandom();
std::string FnFadd();
std::string FnFsub();
std::string FnFmul();
std::string FnFdiv();
std::string FnFln();
std::string FnFexp();
std::string FnFsqt();
std::string FnFsin();
std::string FnFcos();
std::string FnFatn();
std::string FnFormat();

// Texts, truth values, comparison, keys and file-name parts (FunctionsText.cpp).
std::string FnAsc();
std::string FnChr();
std::string FnCr();
std::string FnTab();
std::string FnEsc();
std::string FnLen();
std::string FnUpper();
std::string FnLower();
std::string FnTrim();
std::string FnPos();
std::string FnSubstr();
std::string FnStrdel();
std::string FnStrins();
std::string FnBoth();
std::string FnNot();
std::string FnNull();
std::string FnZero();
std::string FnOk();
std::string FnEqual();
std::string FnGreater();
std::string FnNumeric();
std::string FnHex();
std::string FnEvent();
std::string FnError();
std::string FnKey();
std::string FnShift();
std::string FnCtrl();
std::string FnAlt();
std::string FnPath();
std::string FnName();
std::string FnExt();

// The system, dates and times (FunctionsSystem.cpp); the mouse (FunctionsScreen.cpp).
std::string FnEnv();
std::string FnCurdir();
std::string FnSysinfo();
std::string FnVolinfo();
std::string FnWindir();
std::string FnShortname();
std::string FnVerinfo();
std::string FnDatetime();
std::string FnTimer();
std::string FnMousepos();
std::string FnMousedown();
std::string FnMci();
std::string FnStrbuf();

// Message boxes, the input box and the common dialogs (FunctionsBoxes.cpp).
std::string FnMsgbox();
std::string FnAsk();
std::string FnQuery();
std::string FnInput();
std::string FnColordlg();
std::string FnFontdlg();
std::string FnDirdlg();
std::string FnFiledlg();
std::string FnDdeitem();

// What the current dialog reports (FunctionsDialog.cpp).
std::string FnDlgtext();
std::string FnDlgpos();
std::string FnFocus();
std::string FnClick();

// Ini files (CommandsIni.cpp).
std::string FnIniread();

// Files (CommandsFiles.cpp).
std::string FnBinfile();
std::string FnFile();

// Script lists (CommandsList.cpp).
std::string FnCount();
std::string FnIndex();
std::string FnItem();
std::string FnMatch();
std::string FnNext();
std::string FnText();

// The registry (CommandsRegistry.cpp).
std::string FnRegread();

// Programs (CommandsPrograms.cpp).
std::string FnRetcode();

// The windows of other programs (CommandsWindow.cpp).
std::string FnWinexists();
std::string FnWinpos();
std::string FnWinactive();
std::string FnWintext();
std::string FnWinclass();
std::string FnWindow();
std::string FnWinatpoint();
std::string FnSendmsg();
