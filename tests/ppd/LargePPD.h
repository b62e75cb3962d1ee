// A generated PPD with one very large option, for the test and the benchmark
// of building its choice array.
#pragma once

#include <cstdio>
#include <string>

// Choice k of the large option is "H" and five digits.
inline std::string LargeChoice(int k)
{
    char name[16];
    std::snprintf(name, sizeof name, "H%05d", k);
    return name;
}

// Writes a PPD of the supported model whose option "VxHuge" (PickOne) has
// choices H00000 to H<choices - 1>, default H00000; the middle choice is
// constrained against the default of "VxColorAsGray", so it alone conflicts.
// False when the file cannot be written.
inline bool WriteLargePPD(const std::string &path, int choices)
{
    FILE *f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    std::fputs("*PPD-Adobe: \"4.3\"\n*% ORVEN QV17 PPD\n*FormatVersion: \"4.3\"\n*LanguageEncoding: ISOLatin1\n"
               "*OpenUI *VxColorAsGray/Color as Grayscale: Boolean\n*DefaultVxColorAsGray: False\n"
               "*VxColorAsGray True/On: \"\"\n*VxColorAsGray False/Off: \"\"\n*CloseUI: *VxColorAsGray\n"
               "*OpenUI *VxHuge/Huge: PickOne\n*DefaultVxHuge: H00000\n",
               f);
    for (int k = 0; k < choices; ++k)
        std::fprintf(f, "*VxHuge %s/Choice %d: \"\"\n", LargeChoice(k).c_str(), k);
    const std::string middle = LargeChoice(choices / 2);
    std::fprintf(f, "*CloseUI: *VxHuge\n*UIConstraints: *VxHuge %s *VxColorAsGray False\n"
                    "*UIConstraints: *VxColorAsGray False *VxHuge %s\n",
                 middle.c_str(), middle.c_str());
    return std::fclose(f) == 0;
}
