#pragma once
// The modal forms the runtime shows for the @-functions: the input box and the folder browser.
// Both need the window system: without one they return nothing, as a cancelled form does.
#include <optional>
#include <string>

// A modal form with the caption, the prompt, an edit field holding Text (masked with "*" for a
// password), and "OK" (the default) and "Cancel" buttons, centred on the screen and sized by the
// screen's pixels per inch. Owned by the current dialog, in its font, when one exists. The
// entered text when OK is pressed.
//
// For hosts that drive the form, it is named "InputBox", its edit field "InputEdit" and its
// buttons "InputOK" and "InputCancel".
std::optional<std::string> ShowInputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& text, bool password);

// A folder browser (folders only) owned by ScriptOwnerWindow, opened on Start (a trailing "/"
// dropped); the chosen folder.
std::optional<std::string> BrowseForFolder(const std::string& title, const std::string& start);
