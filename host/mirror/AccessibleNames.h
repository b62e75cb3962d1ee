// What a screen reader calls a control: the text a sighted person reads with
// it, taken from the toolkit model for every control in one place.
#pragma once

#include <QString>

#include <vector>

#include <Toolkit/Toolkit.h>

// A piece of text that can label other controls: a static text, or a
// titled control whose title sits at its left edge.
struct LabelCandidate {
    Rect bounds;
    QString text;
};

// The label of an untitled control at bounds (window coordinates): the
// nearest candidate on its row to its left, else the nearest one just above
// it that overlaps it horizontally.  Its index, or -1 for none.
int NearestLabel(const Rect &bounds, const std::vector<LabelCandidate> &labels);

// A label's text as a name: without mnemonic marks and the trailing colon.
QString NameFromLabel(const QString &label);
