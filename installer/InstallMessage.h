// The installer's message boxes: title ProgTitle, an OK button and the exclamation icon.
#pragma once

#include <QString>
#include <QWidget>

namespace quavel {

inline const char* const kInstallSuccess = "Das Programm wurde erfolgreich installiert.";
inline const char* const kInstallFailure =
    "Das Programm wurde nicht erfolgreich installiert. Versuchen Sie die Installation erneut.";

// Shows `text` modally over `parent` (nullptr: on the desktop) and returns when it is closed.
void ShowInstallMessage(QWidget* parent, const QString& title, const QString& text);

}  // namespace quavel
