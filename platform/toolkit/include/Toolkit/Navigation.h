// The file chooser.  Headless, it asks the answer function that the host
// installed (TKSetFileChooser): that stands in for the person; a desktop host
// installs one that shows a real chooser.  Without an answer function every
// chooser is cancelled.
#pragma once

#include <Toolkit/Toolkit.h>

typedef UInt32 NavDialogOptionFlags;
enum {
    kNavNoTypePopup = 0x00000001,
    kNavDontAutoTranslate = 0x00000002,
    kNavDontAddTranslateItems = 0x00000004,
    kNavAllowStationery = 0x00000020,
    kNavAllowPreviews = 0x00000040,
    kNavAllowMultipleFiles = 0x00000080,
    kNavAllowOpenPackages = 0x00002000,
    kNavDefaultNavDlogOptions = 0x000000E4,
};
enum { kNavDialogOptionsVersion = 0 };
struct NavDialogOptions {
    UInt16 version;
    NavDialogOptionFlags dialogOptionFlags;
    Point location;
    Str255 clientName;
    Str255 windowTitle;
};
enum { userCanceledErr = -128, errAECoercionFail = -1700, errAEDescNotFound = -1701 };

// An FSSpec names a file: on this platform the file's POSIX path (UTF-8) in a
// fixed buffer, and its name as a length-prefixed string.
struct FSSpec {
    char path[1024];
    Str255 name;
};
enum { typeFSS = FourCC("fss "), typeNull = FourCC("null"), typeWildCard = FourCC("****"), typeAEList = FourCC("list") };
typedef UInt32 DescType;
typedef UInt32 AEKeyword;
struct AEDesc {
    DescType descriptorType;
    void *dataHandle;
};
typedef AEDesc AEDescList;
OSErr AECreateDesc(DescType typeCode, const void *dataPtr, Size dataSize, AEDesc *result);
OSErr AEDisposeDesc(AEDesc *desc);
// Item index (from 1) of a list of descriptors: copies up to maximumSize
// bytes, *actualSize being the item's whole size; errAEDescNotFound outside
// the list, errAECoercionFail for an item of another type (typeWildCard
// takes any).
OSErr AEGetNthPtr(const AEDescList *list, SInt32 index, DescType desiredType, AEKeyword *keyword,
                  DescType *typeCode, void *dataPtr, Size maximumSize, Size *actualSize);
// The spec for a POSIX path (the file need not exist; fnfErr when its folder
// does not).
OSErr FSMakeFSSpecFromPath(const char *path, FSSpec *spec);

struct NavReplyRecord {
    UInt16 version;
    Boolean validRecord;
    Boolean replacing;
    AEDescList selection;   // FSSpecs of the chosen files
};
typedef void *NavPreviewUPP;
typedef void *NavObjectFilterUPP;
typedef void *NavTypeListHandle;

OSErr NavGetDefaultDialogOptions(NavDialogOptions *options);
// Runs the chooser.  defaultLocation (a typeFSS descriptor, or null) is the
// folder it starts in.  userCanceledErr when the person cancels; on success
// the reply is valid and its selection holds one typeFSS item, which
// NavDisposeReply frees (the reply is set up even on failure, so disposing
// of it is always safe).
OSErr NavChooseFile(AEDesc *defaultLocation, NavReplyRecord *reply, NavDialogOptions *options,
                    NavPreviewUPP previewProc, NavObjectFilterUPP filterProc, NavTypeListHandle typeList,
                    void *callBackUD);
OSErr NavDisposeReply(NavReplyRecord *reply);

// What a host installs: given the start folder (may be empty), the client
// name and the option flags, put the chosen file's POSIX path into path and
// return true, or return false for a cancel.
typedef bool (*TKFileChooser)(const char *startFolder, const char *clientName, NavDialogOptionFlags flags,
                              char *path, size_t pathSize, void *userData);
void TKSetFileChooser(TKFileChooser chooser, void *userData);
