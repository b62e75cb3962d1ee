// The dialog's own texts, in the language the user's locale chooses among
// those the dialog speaks (English and Japanese), as the bundle chooses its.
#pragma once

#include <QString>

// The text for the English key, in the user's language.
QString DialogText(const char *english);
// The language chosen ("en" or "ja").
QString DialogLanguage();
// The headline of a message box for a failure of that host status; the
// reason goes in the box's text.
QString DialogFailureText(int status);
