// Shared by the files of the profile list file layer: the stored fields, the
// class keys, the trace and the helpers around paths and file modes.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

#include "ProfileFile.h"

enum { kProfileStoredFieldCount = 6, kProfileClassCount = 3 };

// One stored field of an entry: its key in the class dictionary (also the
// prefix of its item keys) and where it lives in the entry.
struct ProfileStoredField {
    const char *key;
    bool isText;
    size_t offset;
};

extern const ProfileStoredField kProfileStoredFields[kProfileStoredFieldCount];
// "RGB", "SIM", "DST" by class number.
extern const char *const kProfileClassKeys[kProfileClassCount];

// Hands "[Vxplist] <name> <Entry>" to the debug trace.
void vProfileTraceEntry(const char *name);

// The item key of a stored field (index into kProfileStoredFields) and slot,
// "InMenu0042": an immortal string, made once per process and not released.
CFStringRef ProfileItemKey(int field, int slot);

// The lock files beside the list: one for each read-modify-write, one that
// the Profile Management window holds while it is open.
enum ProfileLockFile { kProfileListLockFile = 0, kProfileWindowLockFile = 1 };
bool bProfileLockPath(ProfileLockFile which, char *path, size_t size);

// Makes "<home>/Library/Preferences" (not the home itself) when it is missing;
// true when the folder exists afterwards.
bool bProfileEnsurePreferencesFolder(void);

// Opens path with flags, creating it rw-rw-r-- when O_CREAT is among them,
// and leaves the process's file-creation mask as it found it.  -1 on failure.
int iProfileOpenShared(const char *path, int flags);

// Moves the used entries of a list to its front in order, clearing the slots
// they leave; iNum is not touched.
void vProfileCompact(ProfileList *list);

// ---- Files on disk -------------------------------------------------------

// The version of a file: a new one whenever it is replaced or rewritten.
struct ProfileFileIdentity {
    dev_t device;
    ino_t inode;
    off_t size;
    long long mtimeNs;
    // Any in-place rewrite moves the change time, even one that puts the
    // size and modification time back (cp -p, rsync -t).
    long long ctimeNs;

    bool operator==(const ProfileFileIdentity &) const = default;
};

// Largest list file read or copied (a full file is about 0.5 MB).
constexpr off_t kProfileFileMaxBytes = 16 * 1024 * 1024;

enum ProfileFileState { kProfileFileMissing, kProfileFileUnusable, kProfileFileRead };

// Reads the whole file at path (through a link) when it is a regular file of
// at most kProfileFileMaxBytes, without ever blocking on open.
ProfileFileState iProfileReadRegularFile(const char *path, std::string *bytes, ProfileFileIdentity *identity);

// The file that writing path replaces: path itself when it is missing or a
// regular file, the regular file that a link at path names.  False for
// anything else (a dangling link, a FIFO, a device, a folder).
bool bProfileWriteTarget(const char *path, std::string *target, bool *exists);

// Writes bytes to path (through a link to a regular file) as a private
// temporary file beside the target, renamed into place; durable: synced to
// disk before the rename.  A new file gets rw-rw-r--; a replaced one keeps
// its permission bits.
bool bProfileWriteFileAtomically(const char *path, const std::string &bytes, bool durable);

// The same for a copy kept by this program: whatever stands at path (a link
// included) is replaced, never written through, and the file gets mode.
bool bProfileReplaceFileAtomically(const char *path, const std::string &bytes, mode_t mode);

// ---- Locks ---------------------------------------------------------------

// Holds the advisory lock beside the list file for one read-modify-write.
// Nested holders in one process share the outermost lock.  Without a lock
// file (no preferences folder that can be written) it holds nothing: then
// nothing can be written either.
class ProfileListLockHolder {
public:
    ProfileListLockHolder() : held_(VxPListLock() != 0) {}
    ~ProfileListLockHolder() { VxPListUnlock(); }
    bool Held() const { return held_; }
    ProfileListLockHolder(const ProfileListLockHolder &) = delete;
    ProfileListLockHolder &operator=(const ProfileListLockHolder &) = delete;

private:
    bool held_;
};

// True when another process has the Profile Management window of this list
// open: the previous copy is that window's undo, and is left alone.
bool bProfileWindowOpenElsewhere(void);

// The descriptor of this process's window lock, -1 when it holds none.
int iProfileWindowLockFd(void);

// The window lock of a window that ended without OK or Cancel: locked and
// returned when the lock file holds a window's mark and no process holds
// it; -1 otherwise (also while this process holds it).
int iProfileClaimAbandonedWindowLock(void);

// Puts the list back as the Cancel of a window whose process was killed
// would have (its mark is in the window lock file), then clears the mark.
// Called with the list lock held or taking it.
void vProfileRecoverAbandonedWindow(void);

// Marks this process's window lock file with what the window's undo holds
// (a backup of a file, or of no file), or clears the mark (kNoBackup).
enum ProfileBackupState { kNoBackup, kBackupOfFile, kBackupOfNothing };
void vProfileMarkWindowUndo(ProfileBackupState state);

// Removes the temporary files that saves killed midway left beside the list
// file and its previous copy; called with the list lock held.
void vProfileRemoveStaleTemporaries(void);

// Keeps the regular file at path (or the one a link names) under a new name
// beside it that says it could not be read; false when that failed.
bool bProfileKeepAside(const char *path);

// ---- The current file, parsed once per version -------------------------

// What the current file holds: whether it exists and parses, and for each
// class whether its dictionary and six sub-dictionaries are there.
struct ProfileFileView {
    ProfileFileState state;
    bool classFound[kProfileClassCount];
};

// True when the current file exists but does not read in full (all three
// classes); such a file is kept aside before anything replaces it.
bool bProfileCurrentFileIsDamaged(void);

// The view of the current file, and (when the class was found) its list
// read into list: items present in the file overwrite the fields, the
// others keep their values.  The count check is left to the caller.
ProfileFileView ProfileReadCurrentFile(SInt32 type, ProfileList *list);

// The same for the three classes from one version of the file: each class
// found is read into its list (none when onlyWhenComplete and a class is
// missing).
ProfileFileView ProfileReadCurrentFileClasses(ProfileList *const lists[kProfileClassCount], bool onlyWhenComplete);

// The view of the current file only.
ProfileFileView ProfileCurrentFileView(void);

// Reads the three lists from the file at path (the previous copy), each
// count-checked; false unless the file reads with all three classes.
bool bProfileReadFileLists(const char *path, ProfileList *const lists[kProfileClassCount]);

// The three-way merge of one list: the entries (known by file name and
// location) that mine changed, added or deleted against base are applied to
// theirs, whose other changes stay.  An entry changed on both sides takes
// mine's version when mineWins, else theirs'.  Mine's order comes first,
// theirs' additions follow.  out may not be one of the inputs.
void vProfileMergeChanges(const ProfileList &base, const ProfileList &mine, const ProfileList &theirs, bool mineWins,
                          ProfileList *out);

// True when the two lists hold the same entries in the same slots (stored
// fields only) and the same count.
bool bProfileSameList(const ProfileList &a, const ProfileList &b);

// What the latest backup of this process found at the list's path.
ProfileBackupState eProfileLastBackup(void);

// Forgets the parsed copy: called whenever this process changes the file.
void vProfileDropParsedCopy(void);

// Reads the three lists, each class on its own: a class that cannot be read
// stays as it was (empty in a fresh list) and costs the others nothing.
void vProfileReadReadableClasses(ProfileList *const lists[kProfileClassCount]);

// ---- The stored XML ------------------------------------------------------

// The XML of the three lists, written straight from the lists.
void vProfileWriteXml(const ProfileList *const lists[kProfileClassCount], std::string *out);

// The same XML, built through a tree of property-list objects (the writer
// that the direct one must match byte for byte).  False when it fails.
bool bProfileWriteXmlThroughTree(const ProfileList *const lists[kProfileClassCount], std::string *out);

// Reads a file that is exactly what vProfileWriteXml writes straight into
// the lists; false (lists then undefined) for any other content.
bool bProfileReadCanonicalXml(const std::string &xml, ProfileList *const lists[kProfileClassCount]);
