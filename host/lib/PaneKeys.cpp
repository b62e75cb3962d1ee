#include "PaneKeys.h"

#include <algorithm>

namespace {

const char *const kOptionKeywords[] = {
    "VxQuickColor", "VxBrightness", "VxColorAsGray", "VxColorSeparation", "VxEconoMode", "VxEdgeType",
    "VxImageRGBSource", "VxImageRenderIntent", "VxImageGrayTreatment", "VxImageDestinationProfile",
    "VxImageHalftone", "VxImageEdgeEnhance",
    "VxTextRGBSource", "VxTextRenderIntent", "VxTextGrayTreatment", "VxTextDestinationProfile",
    "VxTextHalftone", "VxTextEdgeEnhance",
    "VxGraphicsRGBSource", "VxGraphicsRenderIntent", "VxGraphicsGrayTreatment", "VxGraphicsDestinationProfile",
    "VxGraphicsHalftone", "VxGraphicsEdgeEnhance",
    "VxSimSource", "VxSimRenderIntent", "VxSimGrayTreatment",
};

// The options that may name a custom profile on the printer.
const char *const kProfileKeywords[] = {
    "VxImageRGBSource", "VxImageDestinationProfile", "VxTextRGBSource", "VxTextDestinationProfile",
    "VxGraphicsRGBSource", "VxGraphicsDestinationProfile", "VxSimSource",
};

} // namespace

// Returns the 27 option keywords, then each profile option's two extra keys.
const std::vector<std::string> &PaneTicketKeys()
{
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> all(std::begin(kOptionKeywords), std::end(kOptionKeywords));
        for (const char *profile : kProfileKeywords) {
            all.push_back(std::string(profile) + "Custom");
            all.push_back(std::string(profile) + "CustomFilename");
        }
        return all;
    }();
    return keys;
}

// Returns whether key is one of the pane's ticket keys.
bool IsPaneTicketKey(const std::string &key)
{
    const std::vector<std::string> &keys = PaneTicketKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Returns the seven profile option keywords.
const std::vector<std::string> &PaneProfileKeywords()
{
    static const std::vector<std::string> keys(std::begin(kProfileKeywords), std::end(kProfileKeywords));
    return keys;
}

// Returns whether key is one of the 27 option keywords.
bool IsPaneOptionKeyword(const std::string &key)
{
    return std::find(std::begin(kOptionKeywords), std::end(kOptionKeywords), key) != std::end(kOptionKeywords);
}
