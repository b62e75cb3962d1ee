#include "QueueStates.h"

#include <cups/cups.h>

#include "DialogTexts.h"

std::vector<QueueState> CupsQueueStates()
{
    cups_dest_t *dests = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<QueueState> queues;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t &dest = dests[i];
        if (dest.instance != nullptr)
            continue;
        auto option = [&dest](const char *name) {
            return QString::fromUtf8(cupsGetOption(name, dest.num_options, dest.options));
        };
        QueueState q;
        q.name = QString::fromUtf8(dest.name);
        q.isDefault = dest.is_default != 0;
        const int state = option("printer-state").toInt();
        q.stopped = state == IPP_PSTATE_STOPPED;
        q.printing = state == IPP_PSTATE_PROCESSING;
        q.accepting = option("printer-is-accepting-jobs") != QLatin1String("false");
        q.reason = option("printer-state-message");
        if (q.reason.isEmpty()) {
            QStringList reasons = option("printer-state-reasons").split(',', Qt::SkipEmptyParts);
            reasons.removeAll(QStringLiteral("none"));
            q.reason = reasons.join(QStringLiteral(", "));
        }
        q.location = option("printer-location");
        q.model = option("printer-make-and-model");
        if (q.isDefault)
            queues.insert(queues.begin(), q);
        else
            queues.push_back(q);
    }
    cupsFreeDests(count, dests);
    return queues;
}

QString DescribeQueueState(const QueueState &state)
{
    QString text = state.stopped ? DialogText("Stopped") : state.printing ? DialogText("Printing") : DialogText("Idle");
    if (!state.accepting)
        text += DialogText(", not accepting jobs");
    if (!state.reason.isEmpty())
        text += QStringLiteral(" (") + state.reason + QStringLiteral(")");
    return text;
}

QString DescribeQueue(const QueueState &state)
{
    QStringList parts{DescribeQueueState(state)};
    if (!state.location.isEmpty())
        parts << state.location;
    if (!state.model.isEmpty())
        parts << state.model;
    return parts.join(QStringLiteral(" · "));
}
