// The three-way merge of one profile list: one side's changes against a base
// applied over another side's list, entry by entry.  An entry is known by its
// file name and location (and, for the rare list that repeats them, by which
// repetition it is), as the printer walk's merge knows it.
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ProfileFileInternal.h"

namespace {

using EntryKey = std::pair<std::string, int>;  // file name + location, repetition

// The used entries of a list by key.
std::map<EntryKey, const ProfileEntry *> Index(const ProfileList &list, std::vector<EntryKey> *order)
{
    std::map<EntryKey, const ProfileEntry *> index;
    std::map<std::string, int> seen;
    for (const ProfileEntry &e : list.entry) {
        if (e.InMenu == kInMenuEmpty)
            continue;
        std::string name(e.FileName, kProfileTextSize);
        name.append(reinterpret_cast<const char *>(&e.Location), sizeof e.Location);
        EntryKey key{name, seen[name]++};
        index.emplace(key, &e);
        if (order != nullptr)
            order->push_back(key);
    }
    return index;
}

const ProfileEntry *Find(const std::map<EntryKey, const ProfileEntry *> &index, const EntryKey &key)
{
    auto found = index.find(key);
    return found == index.end() ? nullptr : found->second;
}

// Equal in every stored field (both absent counts as equal).
bool bSame(const ProfileEntry *a, const ProfileEntry *b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    for (const ProfileStoredField &field : kProfileStoredFields) {
        size_t size = field.isText ? size_t{kProfileTextSize} : sizeof(SInt32);
        if (std::memcmp(reinterpret_cast<const char *>(a) + field.offset, reinterpret_cast<const char *>(b) + field.offset,
                        size) != 0)
            return false;
    }
    return true;
}

} // namespace

void vProfileMergeChanges(const ProfileList &base, const ProfileList &mine, const ProfileList &theirs, bool mineWins,
                          ProfileList *out)
{
    std::memset(static_cast<void *>(out), 0, sizeof *out);
    std::vector<EntryKey> mineOrder, theirsOrder;
    const auto baseIndex = Index(base, nullptr);
    const auto mineIndex = Index(mine, &mineOrder);
    const auto theirsIndex = Index(theirs, &theirsOrder);
    int used = 0;
    auto take = [&](const ProfileEntry *e) {
        if (e != nullptr && used < kProfileListSlots)
            out->entry[used++] = *e;
    };
    for (const EntryKey &key : mineOrder) {
        const ProfileEntry *b = Find(baseIndex, key), *m = Find(mineIndex, key), *t = Find(theirsIndex, key);
        if (bSame(t, b))
            take(m);  // theirs left it alone
        else if (bSame(m, b))
            take(t);  // mine left it alone
        else
            take(mineWins ? m : t);
    }
    for (const EntryKey &key : theirsOrder) {
        if (Find(mineIndex, key) != nullptr)
            continue;
        const ProfileEntry *b = Find(baseIndex, key), *t = Find(theirsIndex, key);
        if (b == nullptr)
            take(t);  // theirs added it
        else if (!bSame(t, b) && !mineWins)
            take(t);  // mine deleted it, theirs changed it since
    }
    out->iNum = used;
}

bool bProfileSameList(const ProfileList &a, const ProfileList &b)
{
    if (a.iNum != b.iNum)
        return false;
    for (int slot = 0; slot < kProfileListSlots; slot++) {
        bool usedA = a.entry[slot].InMenu != kInMenuEmpty, usedB = b.entry[slot].InMenu != kInMenuEmpty;
        if (usedA != usedB || (usedA && !bSame(&a.entry[slot], &b.entry[slot])))
            return false;
    }
    return true;
}
