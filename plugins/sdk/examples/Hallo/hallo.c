/* A first plug-in in C, without Qt: a menu entry that greets on standard
   error, and its name and version in the plug-in list. Built out of tree
   against the installed kit, with CMake (CMakeLists.txt beside it) or with
   pkg-config (see the kit's README). */
#include <stdio.h>
#include <string.h>

#include "velkoran_plugin.h"

VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _GetDLLMenu(char* caption, char* hint) {
    strcpy(caption, "&Hallo");
    strcpy(hint, "Gr\xFC\xDF" "t auf der Konsole"); /* "Grüßt" in Windows-1252 */
}

VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoMenuClick(void* mainWindow, const char* settingsPath) {
    (void)mainWindow;
    fprintf(stderr, "Hallo! Die Einstellungen liegen in %s\n", settingsPath);
}

VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoIdentName(char* text) { strcpy(text, "Hallo"); }
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoIdentVersion(char* text) { strcpy(text, "1.0"); }
