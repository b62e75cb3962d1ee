// One row of the dialog's summary: a label and its value, under a pane's heading.
#pragma once

#include <QString>

struct SummaryRow {
    QString label, value;
};

// A label's text without its mnemonic ("&Copies:", "部数(&C):"), its colon
// and a conflict mark, as the summary shows it.
QString SummaryLabel(QString text);
