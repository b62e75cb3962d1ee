// Where a program finds the files that come with it: relative to its own
// location, so that an installed tree works wherever its prefix is moved, and
// the build tree works as it is.
#pragma once

#include <initializer_list>
#include <string>

// The installed tree's folders below its prefix; the build sets them to match
// its install rules.
#ifndef QV_INSTALL_PKGLIBDIR
#define QV_INSTALL_PKGLIBDIR "lib/colorpane"
#endif
#ifndef QV_INSTALL_PKGDATADIR
#define QV_INSTALL_PKGDATADIR "share/colorpane"
#endif

// The folder of the running program (from /proc/self/exe); empty if unknown.
std::string HostProgramFolder();
// The first of the paths, each relative to the program's folder, that exists;
// when none does, the first whose folder exists (else the last), so that an
// error names the place the file belongs in.
std::string HostFindBesideProgram(std::initializer_list<const char *> relativePaths);
// The sample PPD: PREFIX/share/colorpane/ppd/ORVEN-QV17.ppd when installed,
// else buildTreePath (the source tree's copy).
std::string HostSamplePPD(const std::string &buildTreePath);
