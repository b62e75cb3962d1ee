/*
 * Builds the printer chooser's view of CUPS queues. CupsQueueStates walks the libcups destination
 * list once and reads state, acceptance, reasons, location and model from each destination's
 * options. It asks the queue over IPP for its state message only when the queue is stopped or has
 * reasons. The describe functions turn one QueueState into the chooser's text. CupsJobSheets is
 * separate: one IPP request for one named queue's cover pages.
 */
#include "QueueStates.h"

#include <cups/cups.h>

#include "DialogTexts.h"

namespace {

// The queue's printer-state-message (the reason given when it was stopped),
// which the destination's options do not carry; empty when it has none.
QString StateMessage(const char *printerURI)
{
    if (printerURI == nullptr)
        return {};
    // The request asks for this one attribute; cupsDoRequest frees the request, so only the
    // response is deleted here.
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerURI);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state-message");
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString message;
    if (ipp_attribute_t *attr = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
        message = QString::fromUtf8(ippGetString(attr, 0, nullptr));
    ippDelete(response);
    return message;
}

} // namespace

std::vector<QueueState> CupsQueueStates()
{
    cups_dest_t *dests = nullptr;
    // Every field is copied into a QString before the list is freed at the end.
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<QueueState> queues;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t &dest = dests[i];
        auto option = [&dest](const char *name) {
            return QString::fromUtf8(cupsGetOption(name, dest.num_options, dest.options));
        };
        QueueState q;
        // A preset, an instance of the queue in the user's lpoptions, is QUEUE/NAME.
        q.name = QString::fromUtf8(dest.name);
        if (dest.instance != nullptr)
            q.name += '/' + QString::fromUtf8(dest.instance);
        q.isDefault = dest.is_default != 0;
        // printer-state arrives as text holding the IPP enum: "5" is stopped, "4" processing, "3"
        // idle. A missing option reads as an empty string and so as 0, which leaves the queue
        // neither stopped nor printing.
        const int state = option("printer-state").toInt();
        q.stopped = state == IPP_PSTATE_STOPPED;
        q.printing = state == IPP_PSTATE_PROCESSING;
        // Only an explicit "false" marks the queue as refusing jobs; a missing option counts as
        // accepting.
        q.accepting = option("printer-is-accepting-jobs") != QLatin1String("false");
        QStringList reasons = option("printer-state-reasons").split(',', Qt::SkipEmptyParts);
        reasons.removeAll(QStringLiteral("none"));
        // An idle queue whose reasons are just "none" ends with an empty list, so it gets no
        // request and an empty reason.
        if (q.stopped || !reasons.isEmpty())
            q.reason = StateMessage(cupsGetOption("printer-uri-supported", dest.num_options, dest.options));
        // Without a state message the keywords stand in: "toner-low,media-empty" gives "toner-low,
        // media-empty".
        if (q.reason.isEmpty())
            q.reason = reasons.join(QStringLiteral(", "));
        q.location = option("printer-location");
        q.model = option("printer-make-and-model");
        // The default moves to the front; the others keep libcups's order.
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
    // Stopped wins over printing. A stopped queue that refuses jobs, with reason "paused", reads
    // "Stopped, not accepting jobs (paused)".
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
    // Empty location or model parts are left out, so no separator dangles: "Idle · Room 2".
    return parts.join(QStringLiteral(" · "));
}

QStringList CupsJobSheets(const QString &queue)
{
    QStringList sheets;
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr);
    const char *uri = dest != nullptr ? cupsGetOption("printer-uri-supported", dest->num_options, dest->options) : nullptr;
    if (uri != nullptr) {
        ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                     "job-sheets-supported");
        ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        // IPP_TAG_ZERO accepts the attribute whatever its value tag; values without a string are
        // skipped.
        if (ipp_attribute_t *attr = ippFindAttribute(response, "job-sheets-supported", IPP_TAG_ZERO))
            for (int i = 0; i < ippGetCount(attr); ++i)
                if (const char *name = ippGetString(attr, i, nullptr))
                    sheets << QString::fromUtf8(name);
        ippDelete(response);
    }
    cupsFreeDests(dest != nullptr ? 1 : 0, dest);
    return sheets;
}
