// The walk reads the profile table a row per request.  Against snmpsimd
// tables with holes, ragged columns and cells beyond the known columns, the
// walk must find what a column-by-column walk finds (the same spool, result
// and variable count), while asking about one request per row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "DiscoveryTestSupport.h"
#include "ProfileList.h"
#include "ProfileRowWalk.h"
#include "ProfileSnmp.h"
#include "ProfileWalk.h"
#include "agent/SnmpAgent.h"

namespace {

const char *const kEntry = kProfileEntryOidText;
constexpr int kTimeoutSeconds = 2;
constexpr int kRetries = 1;

// One line of a .snmprec file below the entry: column, first index, row.
struct Cell {
    int column, first, row;
    std::string typeAndValue;  // "2|7", "4|NAME.ICC", "2:error|status=..."
    bool operator<(const Cell &o) const
    {
        return std::tie(column, first, row) < std::tie(o.column, o.first, o.row);
    }
};

// The value a column of the table holds in a row.
std::string ValueOf(int column, int row)
{
    switch (column) {
    case 1: return "2|" + std::to_string(2000 + row);
    case 2: return row % 2 ? "2|4" : "2|5";
    case 3: return "4|Name " + std::to_string(row);
    case 4: return "4|R" + std::to_string(row) + ".ICC";
    case 5: return "2|" + std::to_string(1 + row % 3);
    default: return "2|1";
    }
}

struct TableCase {
    const char *title;
    std::function<bool(int column, int row)> present;  // which cells the table has
    int rows;                                          // rows 1 to rows are considered
    std::vector<Cell> extra;                           // cells outside that pattern
    bool after;  // a variable after the table, so the walk ends leaving the subtree
};

const TableCase kTables[] = {
    {"holes: every column misses other rows", [](int c, int r) { return c != 6 && (r * 7 + c) % 5 != 0; }, 60,
     {}, true},
    {"ragged columns of different lengths, some empty",
     [](int c, int r) {
         const int length[] = {0, 120, 5, 0, 40, 120, 0, 300};
         return r <= length[c];
     },
     300, {{9, 1, 1, "2|5"}, {9, 1, 2, "2|6"}, {12, 1, 1, "4|late"}}, false},
    {"rows under other first indexes, and cells beyond the seven columns",
     [](int c, int r) { return c <= 5 && r <= 20; }, 20,
     {{1, 2, 3, "2|77"}, {3, 2, 3, "4|Second index"}, {8, 1, 1, "2|1"}, {8, 1, 2, "2|1"}}, true},
    {"an agent error in the fourth column", [](int c, int r) { return c != 6 && r <= 30; }, 30,
     {{4, 1, 12, "4:error|status=resourceunavailable"}}, true},
    {"only the last column", [](int c, int r) { return c == 7 && r <= 25; }, 25, {}, false},
};

void PrintTo(const TableCase &c, std::ostream *out)
{
    *out << c.title;
}

// Writes the table as snmpsimd wants it, in OID order; returns the length of
// its longest column.
int WriteTable(const TableCase &t, const std::string &path)
{
    std::vector<Cell> cells = t.extra;
    for (int c = 1; c <= 7; c++)
        for (int r = 1; r <= t.rows; r++)
            if (t.present(c, r) &&
                std::none_of(cells.begin(), cells.end(), [&](const Cell &e) {
                    return e.column == c && e.first == 1 && e.row == r;
                }))
                cells.push_back({c, 1, r, ValueOf(c, r)});
    std::sort(cells.begin(), cells.end());
    std::ofstream out(path);
    out << "1.3.6.1.2.1.1.1.0|4|QV17 colour printer\n";
    std::vector<int> lengths(32, 0);
    for (const Cell &c : cells) {
        out << kEntry << '.' << c.column << '.' << c.first << '.' << c.row << '|' << c.typeAndValue << '\n';
        lengths[c.column]++;
    }
    if (t.after)
        out << "1.3.6.1.4.1.18334.1.1.1.1.6.14.0|2|1\n";
    return *std::max_element(lengths.begin(), lengths.end());
}

netsnmp_session *OpenSession()
{
    netsnmp_session session;
    snmp_sess_init(&session);
    char peer[] = "127.0.0.1";
    static u_char community[] = "tundra";
    session.peername = peer;
    session.version = SNMP_VERSION_1;
    session.community = community;
    session.community_len = 6;
    return snmp_open(&session);
}

// The column-by-column walk: one variable per GetNext from the entry, each
// inside the subtree spooled, until it leaves the subtree or the agent ends
// or refuses.  Its result as the walk reports it, and the variables spooled.
std::pair<SInt32, long> ColumnWalk(netsnmp_session *ss)
{
    oid root[MAX_OID_LEN];
    size_t rootLength = MAX_OID_LEN;
    read_objid(kEntry, root, &rootLength);
    std::vector<oid> name(root, root + rootLength);
    vSpoolPlist(nullptr, 0, nullptr, 1);
    long spooled = 0;
    while (true) {
        netsnmp_pdu *pdu = snmp_pdu_create(SNMP_MSG_GETNEXT);
        snmp_add_null_var(pdu, name.data(), name.size());
        netsnmp_pdu *response = nullptr;
        if (snmp_synch_response(ss, pdu, &response) != STAT_SUCCESS || response == nullptr)
            return {kWalkFailed, spooled};
        SInt32 result = kWalkCompleted;
        bool more = false;
        if (response->errstat == SNMP_ERR_NOERROR && response->variables != nullptr) {
            netsnmp_variable_list *v = response->variables;
            if (v->name_length >= rootLength && std::memcmp(v->name, root, rootLength * sizeof(oid)) == 0) {
                vSpoolPlist(v->name, v->name_length, v, 0);
                spooled++;
                name.assign(v->name, v->name + v->name_length);
                more = true;
            }
        } else if (response->errstat != SNMP_ERR_NOSUCHNAME) {
            result = kWalkAgentError;
        }
        snmp_free_pdu(response);
        if (!more)
            return {result, spooled};
    }
}

class RowWalkTest : public ::testing::TestWithParam<TableCase> {
protected:
    void SetUp() override
    {
        setup = &SnmpPrepareEnvironment(kTimeoutSeconds, kRetries);
        ASSERT_FALSE(setup->workDir.empty());
    }
    void TearDown() override { SnmpStopAgent(agent); }

    static SInt32 Walk()
    {
        char program[] = "snmpwalk", output[] = "-Os", communityFlag[] = "-c", community[] = "tundra",
             versionFlag[] = "-v", version[] = "1", host[] = "127.0.0.1", root[] = kProfileEntryOidText;
        char *argv[] = {program, output, communityFlag, community, versionFlag, version, host, root};
        return mib_walk(8, argv);
    }

    const SnmpTestSetup *setup = nullptr;
    pid_t agent = -1;
    TempHome home;
};

TEST_P(RowWalkTest, FindsWhatTheColumnWalkFindsARowPerRequest)
{
    const TableCase &t = GetParam();
    std::string table = setup->workDir + "/rows.snmprec";
    int longest = WriteTable(t, table);
    std::string error;
    agent = SnmpStartAgent(*setup, table, &error);
    ASSERT_GT(agent, 0) << error;

    SInt32 before = numprinted;
    SInt32 result = Walk();
    long walked = numprinted - before;
    ProfileList rowSpool = PlistForSpool;

    netsnmp_session *ss = OpenSession();
    ASSERT_NE(ss, nullptr);
    auto [columnResult, columnSpooled] = ColumnWalk(ss);
    EXPECT_EQ(result, columnResult);
    EXPECT_EQ(walked, columnSpooled);
    EXPECT_EQ(rowSpool.iNum, PlistForSpool.iNum);
    EXPECT_EQ(std::memcmp(&rowSpool, &PlistForSpool, sizeof rowSpool), 0);
    EXPECT_GT(walked, 0);

    // The fetch asks about one request per row of the longest column, and a
    // few to find the ends.
    oid root[MAX_OID_LEN];
    size_t rootLength = MAX_OID_LEN;
    read_objid(kEntry, root, &rootLength);
    WalkAnswers answers;
    vFetchRows(ss, root, rootLength, kWalkMaxVariables, answers);
    EXPECT_LE(answers.requests, longest + kRowWalkColumns + 2);
    snmp_close(ss);
}

INSTANTIATE_TEST_SUITE_P(Tables, RowWalkTest, ::testing::ValuesIn(kTables),
                         [](const ::testing::TestParamInfo<TableCase> &info) {
                             return "Case" + std::to_string(info.index);
                         });

} // namespace
