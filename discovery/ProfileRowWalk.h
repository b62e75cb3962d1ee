// Row-at-a-time reading of the profile table.  Before the walk's own loop
// runs, one SNMPv1 GetNext asks for the next cell of every column at once, a
// row per round trip, and every answer is kept by the OID it followed.  The
// walk's loop then takes its answers from there and asks the agent itself
// only for what was not fetched, so it finds exactly what the column-by-
// column walk finds, on every table.  An agent that refuses several variables
// in one request (an error for the whole request, another number of
// variables back, or no answer at all) leaves the walk to ask one variable at
// a time.
#pragma once

#include <map>
#include <vector>

#include "ProfileSnmp.h"

// The columns read side by side: the profile table's seven.  Cells after the
// last one are read by its cursor alone.
enum { kRowWalkColumns = 7 };

struct WalkAnswers {
    WalkAnswers() = default;
    WalkAnswers(const WalkAnswers &) = delete;
    WalkAnswers &operator=(const WalkAnswers &) = delete;
    ~WalkAnswers();

    // The agent's GetNext answer to each OID asked, one variable each.
    std::map<std::vector<oid>, netsnmp_variable_list *> next;
    // A request of one variable timed out: the agent is not answering, so
    // the walk does not wait for it a second time.
    bool timedOut = false;
    // A request of several variables timed out: the agent is silent or drops
    // such requests; the walk asks one variable per request from there on.
    bool manyUnanswered = false;
    int requests = 0;  // requests sent while fetching
};

// Fetches the table under root a row per request into answers, stopping
// after at most maxVariables answers of a column, and once the walk could
// not get past the columns before it.  The first request is sent once,
// without the session's retries: an agent that drops it is asked one
// variable at a time, and a silent one costs one timeout here.
void vFetchRows(netsnmp_session *ss, const oid *root, size_t rootLength, long maxVariables, WalkAnswers &answers);

// Answers a GetNext request of one variable from answers when it can, else
// sends it to the agent (snmp_synch_response).  Takes pdu either way.
int iWalkGetNext(netsnmp_session *ss, netsnmp_pdu *pdu, netsnmp_pdu **response, const WalkAnswers &answers);
