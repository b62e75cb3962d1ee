// Row-at-a-time reading of the profile table: cursors side by side, one per
// column, each following its column's GetNext chain until it reaches the
// start of the next cursor's range.
#include "ProfileRowWalk.h"

#include <cstring>

namespace {

using Oid = std::vector<oid>;

struct Cursor {
    Oid at;          // the OID the next request asks after
    Oid end;         // the range ends here (its cells are the next cursor's); empty for the last
    long taken = 0;  // answers kept for this cursor
    bool done = false;
};

Oid OidOf(const oid *name, size_t length)
{
    return Oid(name, name + length);
}

bool bInSubtree(const Oid &name, const oid *root, size_t rootLength)
{
    return name.size() >= rootLength && name.size() <= MAX_OID_LEN &&
           std::memcmp(name.data(), root, rootLength * sizeof(oid)) == 0;
}

bool bIsStop(u_char type)
{
    return type == SNMP_NOSUCHOBJECT || type == SNMP_NOSUCHINSTANCE || type == SNMP_ENDOFMIBVIEW;
}

// Keeps a copy of var as the answer to the OID asked.
void vKeep(WalkAnswers &answers, const Oid &asked, const netsnmp_variable_list *var)
{
    netsnmp_variable_list *copy = nullptr;
    if (snmp_varlist_add_variable(&copy, var->name, var->name_length, var->type, var->val.string, var->val_len) ==
        nullptr)
        return;
    netsnmp_variable_list *&slot = answers.next[asked];
    if (slot != nullptr)
        snmp_free_varbind(slot);
    slot = copy;
}

// Whether the walk could reach cursor index: every cursor before it has ended
// by running into the next one's range, and together they hold fewer answers
// than the walk takes.
bool bReachable(const std::vector<Cursor> &cursors, const std::vector<bool> &handedOver, size_t index,
                long maxVariables)
{
    long before = 0;
    for (size_t i = 0; i < index; i++) {
        before += cursors[i].taken;
        if ((cursors[i].done && !handedOver[i]) || before >= maxVariables)
            return false;
    }
    return true;
}

} // namespace

WalkAnswers::~WalkAnswers()
{
    for (auto &entry : next)
        snmp_free_varbind(entry.second);
}

void vFetchRows(netsnmp_session *ss, const oid *root, size_t rootLength, long maxVariables, WalkAnswers &answers)
{
    if (rootLength + 1 > MAX_OID_LEN)
        return;
    // The first cursor starts at the root, cursor c at column c + 1.
    std::vector<Cursor> cursors(kRowWalkColumns);
    for (size_t c = 0; c < cursors.size(); c++) {
        Oid column = OidOf(root, rootLength);
        column.push_back(c + 1);
        cursors[c].at = c == 0 ? OidOf(root, rootLength) : column;
        if (c > 0)
            cursors[c - 1].end = column;
    }
    // A cursor that ran into the next one's range handed the rest over.
    std::vector<bool> handedOver(cursors.size(), false);

    while (true) {
        std::vector<size_t> asked;
        for (size_t c = 0; c < cursors.size(); c++) {
            if (!cursors[c].done && !bReachable(cursors, handedOver, c, maxVariables))
                cursors[c].done = true;
            if (!cursors[c].done)
                asked.push_back(c);
        }
        if (asked.empty())
            return;

        netsnmp_pdu *pdu = snmp_pdu_create(SNMP_MSG_GETNEXT);
        for (size_t c : asked)
            snmp_add_null_var(pdu, cursors[c].at.data(), cursors[c].at.size());
        netsnmp_pdu *response = nullptr;
        const int retries = ss->retries;
        if (answers.requests == 0)
            ss->retries = 0;
        int status = snmp_synch_response(ss, pdu, &response);
        ss->retries = retries;
        answers.requests++;
        if (status != STAT_SUCCESS || response == nullptr) {
            // The walk meets the same failure on its own; a silent agent
            // is not waited for twice.  Several variables unanswered may be
            // an agent that drops only those: the walk asks it one by one.
            if (status == STAT_TIMEOUT && asked.size() > 1)
                answers.manyUnanswered = true;
            else
                answers.timedOut = status == STAT_TIMEOUT;
            if (response != nullptr)
                snmp_free_pdu(response);
            return;
        }
        if (response->errstat != SNMP_ERR_NOERROR) {
            // An error names the variable it concerns: that cursor stops and
            // the walk asks for that cell itself.  Without a valid index the
            // agent refuses requests of several variables.
            long index = response->errindex;
            snmp_free_pdu(response);
            if (index < 1 || index > long(asked.size()))
                return;
            cursors[asked[index - 1]].done = true;
            continue;
        }
        size_t count = 0;
        for (netsnmp_variable_list *v = response->variables; v != nullptr; v = v->next_variable)
            count++;
        if (count != asked.size()) {
            snmp_free_pdu(response);
            return;
        }
        size_t k = 0;
        for (netsnmp_variable_list *v = response->variables; v != nullptr; v = v->next_variable, k++) {
            Cursor &cursor = cursors[asked[k]];
            vKeep(answers, cursor.at, v);
            Oid name = OidOf(v->name, v->name_length);
            bool inRange = bInSubtree(name, root, rootLength) &&
                           (cursor.end.empty() || snmp_oid_compare(v->name, v->name_length, cursor.end.data(),
                                                                   cursor.end.size()) <= 0);
            if (!inRange) {
                // Past the range: the next cursor's cells, or the table's end.
                cursor.done = true;
                handedOver[asked[k]] = !cursor.end.empty() && bInSubtree(name, root, rootLength);
                continue;
            }
            cursor.taken++;
            bool increasing =
                snmp_oid_compare(cursor.at.data(), cursor.at.size(), v->name, v->name_length) < 0;
            if (bIsStop(v->type) || !increasing || cursor.taken >= maxVariables)
                cursor.done = true;
            cursor.at = std::move(name);
        }
        snmp_free_pdu(response);
    }
}

int iWalkGetNext(netsnmp_session *ss, netsnmp_pdu *pdu, netsnmp_pdu **response, const WalkAnswers &answers)
{
    *response = nullptr;
    const netsnmp_variable_list *asked = pdu->variables;
    if (asked != nullptr && asked->next_variable == nullptr) {
        auto it = answers.next.find(OidOf(asked->name, asked->name_length));
        if (it != answers.next.end()) {
            netsnmp_pdu *answer = snmp_pdu_create(SNMP_MSG_RESPONSE);
            answer->errstat = SNMP_ERR_NOERROR;
            const netsnmp_variable_list *v = it->second;
            if (snmp_varlist_add_variable(&answer->variables, v->name, v->name_length, v->type, v->val.string,
                                          v->val_len) != nullptr) {
                snmp_free_pdu(pdu);
                *response = answer;
                return STAT_SUCCESS;
            }
            snmp_free_pdu(answer);
        }
    }
    if (answers.timedOut) {
        snmp_free_pdu(pdu);
        return STAT_TIMEOUT;
    }
    return snmp_synch_response(ss, pdu, response);
}
