// The file chooser.  Headless, the host's answer function stands in for the
// person choosing; without one every chooser is cancelled.
#include "Descriptors.h"
#include "Model.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace tk;

namespace {

// The text of a length-prefixed string.
std::string textOf(const Str255 s) { return std::string(reinterpret_cast<const char *>(s + 1), s[0]); }

// Sets a length-prefixed string to text, cut to 255 bytes without splitting
// a UTF-8 character.
void setPascal(Str255 out, const std::string &text)
{
    size_t n = std::min<size_t>(text.size(), 255);
    if (n < text.size())
        while (n > 0 && (UInt8(text[n]) & 0xC0) == 0x80)
            --n;
    out[0] = UInt8(n);
    std::memcpy(out + 1, text.data(), n);
}

// The start folder a typeFSS descriptor names ("" for none).
std::string folderOf(const AEDesc *location)
{
    Size size = 0;
    const void *bytes = location && location->descriptorType == typeFSS ? descriptorBytes(*location, &size) : nullptr;
    if (!bytes || size != Size(sizeof(FSSpec)))
        return {};
    FSSpec spec;
    std::memcpy(&spec, bytes, sizeof spec);
    return std::string(spec.path, strnlen(spec.path, sizeof spec.path));
}

} // namespace

// The defaults: version 0, kNavDefaultNavDlogOptions, no position, empty
// client name and title.
OSErr NavGetDefaultDialogOptions(NavDialogOptions *options)
{
    if (!options)
        return paramErr;
    *options = NavDialogOptions{};
    options->version = kNavDialogOptionsVersion;
    options->dialogOptionFlags = kNavDefaultNavDlogOptions;
    options->location = {-1, -1};
    return noErr;
}

// The FSSpec of the POSIX path: the path and its last component as the name.
// paramErr for an empty path, one too long for the record or a name longer
// than 255 bytes; fnfErr when the folder it lies in does not exist.
OSErr FSMakeFSSpecFromPath(const char *path, FSSpec *spec)
{
    if (!path || !spec)
        return paramErr;
    *spec = FSSpec{};
    std::string p(path);
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (p.empty() || p.size() >= sizeof spec->path)
        return paramErr;
    size_t slash = p.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
    std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    if (name.size() > 255)
        return paramErr;
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return fnfErr;
    std::memcpy(spec->path, p.data(), p.size());
    setPascal(spec->name, name);
    return noErr;
}

// Asks the host's answer function for one file.  The reply (valid only on
// success) holds one typeFSS item; the caller frees it with NavDisposeReply.
// userCanceledErr when the person cancels or no answer function is
// installed; the status of FSMakeFSSpecFromPath for an answer that names no
// possible file.
OSErr NavChooseFile(AEDesc *defaultLocation, NavReplyRecord *reply, NavDialogOptions *options, NavPreviewUPP,
                    NavObjectFilterUPP, NavTypeListHandle, void *)
{
    if (!reply)
        return paramErr;
    *reply = NavReplyRecord{};
    reply->selection = AEDesc{typeNull, nullptr};
    const Model &m = model();
    if (!m.fileChooser)
        return userCanceledErr;
    NavDialogOptions defaults;
    NavGetDefaultDialogOptions(&defaults);
    const NavDialogOptions &o = options ? *options : defaults;
    char path[sizeof(FSSpec::path)] = {};
    if (!m.fileChooser(folderOf(defaultLocation).c_str(), textOf(o.clientName).c_str(), o.dialogOptionFlags, path,
                       sizeof path, m.fileChooserData))
        return userCanceledErr;
    path[sizeof path - 1] = '\0';
    FSSpec spec;
    if (OSErr status = FSMakeFSSpecFromPath(path, &spec))
        return status;
    AEDesc item;
    if (OSErr status = AECreateDesc(typeFSS, &spec, sizeof spec, &item))
        return status;
    reply->selection = createList();
    appendToList(&reply->selection, item);
    AEDisposeDesc(&item);
    reply->validRecord = true;
    return noErr;
}

// Frees the reply's selection and marks it invalid.
OSErr NavDisposeReply(NavReplyRecord *reply)
{
    if (!reply)
        return paramErr;
    AEDisposeDesc(&reply->selection);
    reply->validRecord = false;
    return noErr;
}

// Installs the answer function (null: every chooser is cancelled).
void TKSetFileChooser(TKFileChooser chooser, void *userData)
{
    model().fileChooser = chooser;
    model().fileChooserData = userData;
}
