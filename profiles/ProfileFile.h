// The profile list file: the three lists as an XML property list in the user's
// preferences, its previous copy, and the list maintenance operations.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include "ProfileList.h"

// Reverse-DNS prefix of both file names.
#define kProfileFilePrefix "net.colorpane"

// Readers: 0, or -1 with nothing read.
SInt32 VxPListReadProfile_All(ProfileList *rgb, ProfileList *sim, ProfileList *dst);
SInt32 VxPListReadProfile_Dict(ProfileList *list, SInt32 type);
// Writers: 0 written, -1 not written.
SInt32 VxPListWriteProfile_All(const ProfileList *rgb, const ProfileList *sim, const ProfileList *dst);
SInt32 VxPListWriteProfile_Dict(const ProfileList *list, SInt32 type, ProfileList *rgbOut, ProfileList *simOut,
                                ProfileList *dstOut);
// 1 when the current file can be opened for writing.
Boolean VxPListIsAdminProfile(void);
// mode: 0 restore the previous copy, 1 discard it, 2 back the current file up.
void VxPListSwapProfile(SInt32 mode);
// which: 2 the previous copy, 3 the current file.  1 when removed.
SInt32 VxPListRemove(SInt32 which);

// Advisory lock (flock on a lock file beside the list) around one
// read-modify-write of the list file; calls nest within a process.  The
// writers, the backup and the restore take it themselves and do nothing
// without it.  A lock held by another process is waited for a few seconds at
// most.  1 when the lock is held (for a nested call: when the outermost one
// got it).
Boolean VxPListLock(void);
void VxPListUnlock(void);
Boolean VxPListLockHeld(void);
// Why the latest outermost VxPListLock did not get the lock: 0 when it did,
// EWOULDBLOCK when another program kept it, else the error of its lock file.
int VxPListLockError(void);
// How many VxPListLock calls of this process have failed so far.
UInt32 VxPListLockFailureCount(void);
// How long a lock held elsewhere is waited for (4 seconds unless set).
void VxPListSetLockWaitForTesting(long milliseconds);

// The Profile Management window's claim on the list: 1 when this process
// holds it (or nothing can be written beside the list), 0 when another
// window has the list open, -1 when its lock file can neither be used nor
// replaced (VxPListWindowLockError says why).  Released by
// VxPListEndWindowEdit (or when the process ends).
SInt32 VxPListBeginWindowEdit(void);
int VxPListWindowLockError(void);
void VxPListEndWindowEdit(void);

// The window's own changes.  Started after the walk that opens the window
// (and ended by VxPListEndWindowEdit), a session makes the window's saves
// write only the entries the window added, changed or deleted since it last
// loaded or saved the list of that class, over whatever the file holds then,
// and makes Cancel take back only what the window and its walk changed.
// Without a session they are VxPListWriteProfile_Dict, and the restore and
// removal of the previous copy.
void VxPListWindowSessionStart(void);
void VxPListWindowSessionEnd(void);
SInt32 VxPListWindowSave(const ProfileList *list, SInt32 type, ProfileList *rgbOut, ProfileList *simOut,
                         ProfileList *dstOut);
void VxPListWindowCancel(void);

// Maintenance of one list in place.
void VxPListPaddingProfile_Dict(ProfileList *list);
void VxPlistCheckWithInMenu_Dict(ProfileList *list);
void VxPListCleanProfile_Dict(ProfileList *list);
void VxPListSalvage_Dict(ProfileList *list);

// File-layer helpers.
CFDictionaryRef CreatePropsDictionary(SInt32 type, const ProfileList *list, CFMutableDictionaryRef *classDict,
                                      CFMutableDictionaryRef *indexOnDevice, CFMutableDictionaryRef *inMenu,
                                      CFMutableDictionaryRef *profileClass, CFMutableDictionaryRef *location,
                                      CFMutableDictionaryRef *fileName, CFMutableDictionaryRef *profileName);
Boolean ReadDictionaryStringEntry(CFDictionaryRef dict, CFStringRef key, char *field, CFIndex fieldSize);
Boolean ReadDictionaryIntEntry(CFDictionaryRef dict, CFStringRef key, SInt32 *value);

// Paths of the two files (false when the path would exceed 255 bytes or the
// home folder is unknown).
Boolean VxPListCurrentPath(char *path, size_t size);
Boolean VxPListPreviousPath(char *path, size_t size);

// The home folder under which "Library/Preferences/" lies.  Production code
// takes it from the password entry of the real user; tests set it here.  Null
// goes back to the password entry.
void VxPListSetHomeDirectoryForTesting(const char *home);
