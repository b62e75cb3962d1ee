// The dialog's own texts, in the language the user's locale chooses among
// those the dialog speaks (English and Japanese), as the bundle chooses its.
#pragma once

#include <QString>

// The text for the English key, in the user's language.
QString DialogText(const char *english);
// The language chosen ("en" or "ja").
QString DialogLanguage();
// What a failure of that host status means, for a message box.
QString DialogFailureText(int status);
