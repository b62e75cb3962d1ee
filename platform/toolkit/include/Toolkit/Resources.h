// String list resources of a bundle.  A bundle's string lists live in
// Contents/Resources/[<language>.lproj/]StringLists.plist: a dictionary from
// the list's number (as a decimal string key, "128") to an array of strings.
// The lists of the localization that the bundle's lookup chooses win.
#pragma once

#include <Toolkit/Toolkit.h>

// The toolkit's resource chain: every bundle whose resource file was opened
// with CreateNibReferenceWithCFBundle, or named here, newest first.  The chain
// remembers the bundle's resource folder and localization, not the bundle
// itself: it keeps no CF object alive (callers that count their CF objects
// stay balanced), and a bundle released meanwhile still answers.
void TKAddResourceBundle(CFBundleRef bundle);
// String index (from 1) of string list strListID of the resource chain, as a
// length-prefixed UTF-8 string (cut at 255 bytes on a character boundary);
// the empty string when there is no such list or string.
void GetIndString(Str255 theString, SInt16 strListID, SInt16 index);
