// Where the pane finds the files it uses outside its bundle on a Linux
// installation: the printer icon of the profile list, the folder the file
// chooser starts in, and the download application.  Kept together so that a
// package changes them in one place.
#pragma once

// Marks the profiles that the printer reported in the list of the Profile
// Management window.  Missing: the list shows no icon.
#define kPrinterIconPath "/usr/share/orven/icons/fileExistQV17.icns"
// Where the printer's profile files are kept on this computer; Browse starts
// here.  Missing: the chooser starts wherever it likes.
#define kProfilesFolderPath "/usr/share/orven/profiles"
// The download manager of the Download Manager button.
#define kDownloadManagerPath "/usr/share/orven/download-manager-qv17/download-manager"
