// Hand-built binary property lists for the tests of the readers: object
// graphs that no writer makes (deep nesting, shared and circular references).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace binplist {

// n as width big-endian bytes.
inline std::string bigEndian(uint64_t n, int width)
{
    std::string out;
    for (int i = width - 1; i >= 0; --i)
        out += char((n >> (8 * i)) & 0xFF);
    return out;
}

// The marker and length of an object of type (high four bits of the marker).
inline std::string header(unsigned type, uint64_t length)
{
    if (length < 15)
        return std::string(1, char((type << 4) | length));
    return std::string(1, char((type << 4) | 0x0F)) + char(0x13) + bigEndian(length, 8);
}

// An array holding references (four bytes wide) to the given objects.
inline std::string array(const std::vector<uint32_t> &refs)
{
    std::string out = header(0xA, refs.size());
    for (uint32_t r : refs)
        out += bigEndian(r, 4);
    return out;
}

// An ASCII string object.
inline std::string ascii(const std::string &text) { return header(0x5, text.size()) + text; }

// A dictionary of key and value references.
inline std::string dict(const std::vector<uint32_t> &keys, const std::vector<uint32_t> &values)
{
    std::string out = header(0xD, keys.size());
    for (uint32_t r : keys)
        out += bigEndian(r, 4);
    for (uint32_t r : values)
        out += bigEndian(r, 4);
    return out;
}

// The whole file: header, the objects (object 0 on top), the offset table and
// the trailer, with offsets and references four bytes wide.
inline std::string file(const std::vector<std::string> &objects)
{
    std::string out = "bplist00";
    std::vector<uint64_t> offsets;
    for (const std::string &o : objects) {
        offsets.push_back(out.size());
        out += o;
    }
    uint64_t table = out.size();
    for (uint64_t off : offsets)
        out += bigEndian(off, 4);
    out += std::string(6, '\0') + char(4) + char(4) + bigEndian(objects.size(), 8) + bigEndian(0, 8) +
           bigEndian(table, 8);
    return out;
}

// levels arrays, each holding the next (width times over), the last empty.
inline std::string nestedArrays(int levels, int width = 1)
{
    std::vector<std::string> objects;
    for (int i = 0; i + 1 < levels; ++i)
        objects.push_back(array(std::vector<uint32_t>(size_t(width), uint32_t(i + 1))));
    objects.push_back(array({}));
    return file(objects);
}

} // namespace binplist
