// The message boxes of the windows and dialogs: the general error box and the questions about
// files.
// GUI thread only.
#pragma once

#include <string>

class QWidget;

namespace quavel {

// Error box titled "Quavel" with an OK button and the warning icon (texts UTF-8).
void ShowMessage(QWidget* parent, const std::string& text);

// Yes/No question with the question icon; true for Yes.
bool AskYesNo(QWidget* parent, const std::string& title, const std::string& text);

}  // namespace quavel
