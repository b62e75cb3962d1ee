// The SNMP library's functions that the walk calls, each forwarded to the
// library loaded on first use (SnmpLibrary.h).
#include "SnmpLibrary.h"

#include <dlfcn.h>

#include "ProfileSnmp.h"

namespace {

// Opened on the first call only, through a function-local static; a failed dlopen leaves the
// handle null for the rest of the process, with no second attempt. RTLD_NOW binds every symbol at
// load, so a library missing one fails here rather than in the middle of a walk.
void *pLibrary(void)
{
    static void *handle = dlopen(QV_NETSNMP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// The library's function of that name, or null.
template <typename F> F fnSymbol(const char *name)
{
    // Null either when the library did not load or when it has no symbol of that name; callers
    // treat both alike.
    void *handle = pLibrary();
    return handle != nullptr ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
}

} // namespace

// One forwarding definition per function: the library's own, looked up once.
#define QV_SNMP_CALL(name, failed, ...)                                                                             \
    static const auto fn = fnSymbol<decltype(&name)>(#name);                                                    \
    if (fn == nullptr)                                                                                          \
        return failed;                                                                                          \
    return fn(__VA_ARGS__)

// The first call is what loads the library, so mib_walk checks this before its first SNMP call.
bool bSnmpLibraryAvailable(void)
{
    return pLibrary() != nullptr;
}

int snmp_parse_args(int argc, char **argv, netsnmp_session *session, const char *localOpts,
                    void (*proc)(int, char *const *, int))
{
    // Inside each forwarding function, decltype(&name) is the type of that function itself, so the
    // pointer found has the library's declared signature; the static lookup runs once per
    // function, and a missing symbol makes every later call return the failure value without
    // calling anything. Here -1 is the parser failure that mib_walk hands to the merge.
    QV_SNMP_CALL(snmp_parse_args, -1, argc, argv, session, localOpts, proc);
}

oid *snmp_parse_oid(const char *text, oid *root, size_t *rootLength)
{
    QV_SNMP_CALL(snmp_parse_oid, nullptr, text, root, rootLength);
}

netsnmp_session *snmp_open(netsnmp_session *session)
{
    QV_SNMP_CALL(snmp_open, nullptr, session);
}

int snmp_close(netsnmp_session *session)
{
    QV_SNMP_CALL(snmp_close, 0, session);
}

netsnmp_pdu *snmp_pdu_create(int type)
{
    QV_SNMP_CALL(snmp_pdu_create, nullptr, type);
}

void snmp_free_pdu(netsnmp_pdu *pdu)
{
    // The failure value is left empty for void functions, so the macro expands to a bare return.
    QV_SNMP_CALL(snmp_free_pdu, , pdu);
}

netsnmp_variable_list *snmp_add_null_var(netsnmp_pdu *pdu, const oid *name, size_t length)
{
    QV_SNMP_CALL(snmp_add_null_var, nullptr, pdu, name, length);
}

netsnmp_variable_list *snmp_varlist_add_variable(netsnmp_variable_list **list, const oid *name, size_t length,
                                                 u_char type, const void *value, size_t valueLength)
{
    QV_SNMP_CALL(snmp_varlist_add_variable, nullptr, list, name, length, type, value, valueLength);
}

void snmp_free_varbind(netsnmp_variable_list *list)
{
    QV_SNMP_CALL(snmp_free_varbind, , list);
}

int snmp_synch_response(netsnmp_session *session, netsnmp_pdu *pdu, netsnmp_pdu **response)
{
    // A missing symbol reads as STAT_ERROR, which mib_walk handles as a transport failure with
    // kWalkFailed.
    QV_SNMP_CALL(snmp_synch_response, STAT_ERROR, session, pdu, response);
}

int snmp_oid_compare(const oid *a, size_t aLength, const oid *b, size_t bLength)
{
    QV_SNMP_CALL(snmp_oid_compare, 0, a, aLength, b, bLength);
}

int snprint_objid(char *buffer, size_t size, const oid *name, size_t length)
{
    QV_SNMP_CALL(snprint_objid, -1, buffer, size, name, length);
}

void print_variable(const oid *name, size_t length, const netsnmp_variable_list *var)
{
    QV_SNMP_CALL(print_variable, , name, length, var);
}

void snmp_perror(const char *message)
{
    QV_SNMP_CALL(snmp_perror, , message);
}

void snmp_sess_perror(const char *message, netsnmp_session *session)
{
    QV_SNMP_CALL(snmp_sess_perror, , message, session);
}

int netsnmp_ds_register_config(u_char type, const char *application, const char *token, int store, int which)
{
    QV_SNMP_CALL(netsnmp_ds_register_config, SNMPERR_GENERR, type, application, token, store, which);
}

int netsnmp_ds_get_boolean(int store, int which)
{
    // A missing getter yields 0: every walk boolean reads as off, and a 0 from netsnmp_ds_get_int
    // lets vSetWaiting apply its own timeout and retries.
    QV_SNMP_CALL(netsnmp_ds_get_boolean, 0, store, which);
}

int netsnmp_ds_get_int(int store, int which)
{
    QV_SNMP_CALL(netsnmp_ds_get_int, 0, store, which);
}

int netsnmp_ds_toggle_boolean(int store, int which)
{
    QV_SNMP_CALL(netsnmp_ds_toggle_boolean, SNMPERR_GENERR, store, which);
}
