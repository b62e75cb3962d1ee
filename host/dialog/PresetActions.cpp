/*
 * Small helpers for presets: a name prompt that does not block, the split of a chooser entry at
 * its first slash, and the joining of explanation lines into one text.
 */
#include "PresetActions.h"

#include <vector>

#include <QInputDialog>
#include <QStringList>

#include "DialogTexts.h"

void AskPresetName(QWidget *parent, const std::function<void(const std::string &)> &done)
{
    auto *ask = new QInputDialog(parent);
    ask->setObjectName("PresetName");
    ask->setWindowTitle(DialogText("Save as Preset"));
    ask->setLabelText(DialogText("Name of the preset (other applications list it as QUEUE/NAME):"));
    // The prompt is shown with open(), not exec(), and deletes itself once closed.
    ask->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(ask, &QInputDialog::textValueSelected,
                     [done](const QString &name) { done(name.toStdString()); });
    ask->open();
}

bool SplitPresetEntry(const std::string &entry, std::string &queue, std::string &name)
{
    // Splits at the first slash: "office/two sided/a4" gives the queue "office" and the name "two
    // sided/a4".
    size_t slash = entry.find('/');
    if (slash == std::string::npos)
        return false;
    queue = entry.substr(0, slash);
    name = entry.substr(slash + 1);
    return true;
}

QString PresetUnreachableText(const std::vector<std::string> &lines)
{
    QStringList texts;
    for (const std::string &line : lines)
        texts << QString::fromStdString(line);
    // An empty list gives an empty text.
    return texts.join('\n');
}
