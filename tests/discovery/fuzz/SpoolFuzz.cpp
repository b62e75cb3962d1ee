// Fuzz target: the walk's spool fed arbitrary variable lists.  The input is a
// series of variables, each: a byte choosing the name's length (14 to 21
// sub-identifiers, the first 15 those of the profile table's entry), the
// column, the first index component, the row (two bytes), the value type, the
// value's length and its bytes.  After the list the spool must hold at most
// 500 rows and every text field must end within its 32 bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ProfileList.h"
#include "ProfileSnmp.h"

namespace {

const oid kEntry[] = {1, 3, 6, 1, 4, 1, 18334, 1, 1, 1, 1, 6, 13, 1, 1};
const u_char kTypes[] = {ASN_INTEGER, ASN_OCTET_STR, ASN_NULL, ASN_OBJECT_ID, SNMP_NOSUCHOBJECT, ASN_COUNTER};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vSpoolPlist(nullptr, 0, nullptr, 1);
    size_t pos = 0;
    while (pos + 7 <= size) {
        oid name[21];
        std::memcpy(name, kEntry, sizeof kEntry);
        size_t nameLength = 14 + data[pos] % 8;
        name[15] = data[pos + 1] % 10;
        name[16] = data[pos + 2];
        name[17] = oid(data[pos + 3]) << 8 | data[pos + 4];
        name[18] = name[19] = name[20] = 1;
        u_char type = data[pos + 5] < 0xF0 ? kTypes[data[pos + 5] % sizeof kTypes] : data[pos + 5];
        size_t valueLength = data[pos + 6];
        pos += 7;
        if (valueLength > size - pos)
            valueLength = size - pos;
        // The value in its own allocation, as the library hands it over, so
        // that a read past its end is caught.
        std::vector<u_char> value(data + pos, data + pos + valueLength);
        pos += valueLength;
        long integer = 0;
        if (valueLength > 0)
            std::memcpy(&integer, value.data(), valueLength < sizeof integer ? valueLength : sizeof integer);

        netsnmp_variable_list var;
        std::memset(&var, 0, sizeof var);
        var.name = name;
        var.name_length = nameLength;
        var.type = type;
        var.val_len = valueLength;
        if (type == ASN_INTEGER || type == ASN_COUNTER)
            var.val.integer = &integer;
        else
            var.val.string = value.empty() ? nullptr : value.data();
        vSpoolPlist(name, nameLength, &var, 0);
    }
    if (PlistForSpool.iNum < 0 || PlistForSpool.iNum > kProfileListSlots)
        std::abort();
    for (const ProfileEntry &e : PlistForSpool.entry)
        if (e.FileName[kProfileTextSize - 1] != '\0' || e.ProfileName[kProfileTextSize - 1] != '\0')
            std::abort();
    return 0;
}
