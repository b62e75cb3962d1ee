// What the printer chooser tells about each CUPS queue: its state (idle,
// printing, stopped, not accepting jobs) with the reason CUPS gives, its
// location and its model, from the destinations' attributes.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct QueueState {
    QString name;
    bool isDefault = false;
    bool stopped = false;
    bool accepting = true;
    bool printing = false;
    QString reason;   // printer-state-message, else printer-state-reasons other than "none"
    QString location; // printer-location
    QString model;    // printer-make-and-model
};

// The queues of the scheduler libcups chooses, the default first, each
// followed by its presets (the user's instances, named QUEUE/NAME).
std::vector<QueueState> CupsQueueStates();
// The state in a few words, in the user's language: "Idle", "Printing",
// "Stopped (reason)", "Idle, not accepting jobs" ...
QString DescribeQueueState(const QueueState &state);
// The state, location and model as one line for the chooser.
QString DescribeQueue(const QueueState &state);
// The cover pages the queue offers (job-sheets-supported: "none",
// "standard" ...); empty when the scheduler does not say.
QStringList CupsJobSheets(const QString &queue);
