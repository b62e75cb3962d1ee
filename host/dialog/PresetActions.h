// The dialog's presets: CUPS instances QUEUE/NAME of the chosen queue, which
// every application's print dialog lists.  Asking for a name, and telling a
// preset's entry in the printer chooser from a queue's.
#pragma once

#include <functional>
#include <vector>
#include <string>

#include <QString>

class QWidget;

// Opens a small window over parent asking for a preset's name, without
// blocking the dialog; done receives the name when the person confirms.
void AskPresetName(QWidget *parent, const std::function<void(const std::string &)> &done);

// Splits a chooser entry "QUEUE/NAME" into queue and name; false for a
// queue's own entry.
bool SplitPresetEntry(const std::string &entry, std::string &queue, std::string &name);

// What the pane's custom profiles that cannot reach the printer mean, one
// line each, in the user's language (empty when there are none).
QString PresetUnreachableText(const std::vector<std::string> &lines);
