/*
 * Checks a page list in one pass: Number reads each run of digits, and each round of
 * PageListIsValid's loop checks one piece and then wants a comma or the end of the text.
 */
#include "PageList.h"

#include <cctype>
#include <climits>

namespace {

// Reads digits at pos into *n; false when there are none or too many.
bool Number(const std::string &s, size_t &pos, long *n)
{
    size_t start = pos;
    long value = 0;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
        value = value * 10 + (s[pos++] - '0');
        // The check runs after every digit, so an overlong number such as 99999999999 is refused
        // as soon as it passes INT_MAX.
        if (value > INT_MAX)
            return false;
    }
    *n = value;
    return pos > start;
}

} // namespace

bool PageListIsValid(const std::string &list)
{
    if (list.empty())
        return false;
    size_t pos = 0;
    while (true) {
        long first = 1, last = INT_MAX;
        bool hasFirst = Number(list, pos, &first);
        bool range = pos < list.size() && list[pos] == '-';
        if (range) {
            ++pos;
            bool hasLast = Number(list, pos, &last);
            if (!hasFirst && !hasLast)
                return false;
        } else if (!hasFirst) {
            return false;
        } else {
            last = first;
        }
        // Refuses page 0 and a falling range: for "5-3", first is 5 and last is 3.
        if (first < 1 || last < first)
            return false;
        if (pos == list.size())
            return true;
        // A trailing comma fails on the next round: for "1,", pos comes to the end after the comma
        // and no piece follows.
        if (list[pos++] != ',')
            return false;
    }
}
