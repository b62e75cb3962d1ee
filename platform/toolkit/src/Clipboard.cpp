// The process's one clipboard: data by flavor.  There is only ever one
// clipboard, so every ScrapRef handed out names it.
#include "Model.h"

#include <algorithm>
#include <cstring>

using namespace tk;

struct OpaqueScrapRef {};

namespace {

OpaqueScrapRef theClipboard;

ScrapRef current() { return &theClipboard; }

} // namespace

// The clipboard.
OSStatus GetCurrentScrap(ScrapRef *scrap)
{
    if (!scrap)
        return paramErr;
    *scrap = current();
    return noErr;
}

// Empties the clipboard.
OSStatus ClearCurrentScrap(void)
{
    model().clipboard.clear();
    return noErr;
}

// Stores a copy of the data under the flavor, replacing what was there.
OSStatus PutScrapFlavor(ScrapRef scrap, ScrapFlavorType flavor, ScrapFlavorFlags, Size size, const void *data)
{
    if (scrap != current() || size < 0 || (size > 0 && !data))
        return paramErr;
    const UInt8 *bytes = static_cast<const UInt8 *>(data);
    model().clipboard[flavor].assign(bytes, bytes + size);
    return noErr;
}

// The size of the flavor's data; noTypeErr when there is none.
OSStatus GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType flavor, Size *byteCount)
{
    if (scrap != current() || !byteCount)
        return paramErr;
    const auto &clipboard = model().clipboard;
    auto it = clipboard.find(flavor);
    if (it == clipboard.end())
        return noTypeErr;
    *byteCount = Size(it->second.size());
    return noErr;
}

// Copies up to *byteCount bytes of the flavor's data; *byteCount becomes the
// number copied.  noTypeErr when there is none.
OSStatus GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType flavor, Size *byteCount, void *destination)
{
    if (scrap != current() || !byteCount || *byteCount < 0 || (*byteCount > 0 && !destination))
        return paramErr;
    const auto &clipboard = model().clipboard;
    auto it = clipboard.find(flavor);
    if (it == clipboard.end())
        return noTypeErr;
    Size n = std::min(*byteCount, Size(it->second.size()));
    if (n > 0)
        std::memcpy(destination, it->second.data(), size_t(n));
    *byteCount = n;
    return noErr;
}
