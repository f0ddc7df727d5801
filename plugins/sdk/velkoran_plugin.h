/*
 * velkoran_plugin.h - the interface between Velkoran and its plug-ins.
 *
 * A plug-in is a shared library (a DLL on Windows) named like the pattern
 * "PLUGIN??.DLL" - "PLUGIN", up to two more characters, ".DLL", case
 * ignored: PLUGIN.DLL, PLUGIN7.DLL, plugin12.dll - that lies in the
 * directory of the program's executable. Velkoran looks there (never in the
 * current directory) when its main window is created, loads every match by
 * its full path in name order, and loads at most 100. Name order: the names'
 * bytes compared with the ASCII letters a-z taken as A-Z (nothing else
 * folded), so "." comes before the digits, the digits before the letters,
 * "_" after the letters, and bytes above 127 last (PLUGIN.DLL, PLUGIN1.DLL,
 * PLUGIN10.DLL, PLUGIN2.DLL, PLUGINA.DLL, PLUGIN_.DLL); two names that differ
 * only in case go by their bytes (PLUGIN1.DLL before plugin1.dll). Only
 * libraries that load count toward the 100: a file skipped or failing to
 * load takes no place, and once 100 are loaded the rest are neither loaded
 * nor named.
 *
 * Every entry point below is optional: the host looks each one up by its
 * exact name, underscore included, every time it calls it, and skips a
 * library that does not export it. Export only what the plug-in needs.
 * Entry points are plain C functions with the platform's C calling
 * convention (cdecl on 32-bit Windows, the system's ABI elsewhere); define
 * each one with VELKORAN_PLUGIN_API and VELKORAN_PLUGIN_CALL as declared
 * here, so that its name is exported undecorated.
 *
 * Texts: every text the host passes and every text a plug-in writes is a
 * zero-terminated string of 8-bit characters in the Windows-1252 code page
 * (the umlauts are single bytes: 0xE4 for a-umlaut, and so on).
 *
 * How long they live: a buffer the host hands over (_GetDLLMenu, the four
 * list texts) and the password of _InformPassword are valid only during the
 * call; the host reads a buffer back as soon as the call returns. The inform
 * texts ("Velkoran", "VELKORAN", "1.1") are constants of the program and the
 * settings path is one buffer for the whole run: their pointers stay valid
 * until the library is unloaded after _DoClose.
 *
 * The settings path: the full path of VELKORAN.INI in Windows-1252, or the
 * empty text "" when the path holds a character Windows-1252 lacks (a folder
 * named with Cyrillic letters, say) or bytes that are no UTF-8. Then the
 * plug-in has no settings path and keeps its state elsewhere; the host never
 * hands over bytes in another encoding. The same pointer and text come with
 * every call of one run.
 *
 * Order of the calls, all on the program's one user-interface thread, each
 * finished before the host goes on:
 *
 *   1. Start-up, main window being created. The host loads every plug-in,
 *      then calls each inform entry point on every plug-in (in load order)
 *      before the next inform entry point:
 *        _InformProgrammName, _InformProgrammInternalName,
 *        _InformProgrammVersion, _InformProgrammArt, _InformPlugInRevision,
 *        _InformStrengthQuery.
 *      Then _GetDLLMenu on every plug-in, then _DoCreate on every plug-in.
 *   2. First activation of the main window (once): _DoFirstActivate.
 *   3. While the program runs: _DoMenuClick when the user picks the
 *      plug-in's menu entry; the four text entry points each time the list
 *      "Installierte PlugIns..." opens; _DoShowAbout when the user clicks
 *      the plug-in's "About" cell in that list; _InformPassword for each
 *      password the main window shows and each one a list run accepts.
 *   4. Each time the main window is asked to close: _DoCanClose, in load
 *      order, until the first plug-in that answers 0.
 *   5. When the main window closes: the program writes its settings to
 *      VELKORAN.INI, then _DoClose, then the library is unloaded.
 *
 * A plug-in that keeps the main window's address must forget it in
 * _DoClose; after _DoClose the library is unloaded, so nothing of it (a
 * timer, a connected function, a window) may outlive that call.
 *
 * When the user switches plug-ins off ("noDLL=1" in section "Einstellungen"
 * of VELKORAN.INI), no library is searched, loaded or called.
 */
#ifndef VELKORAN_PLUGIN_H
#define VELKORAN_PLUGIN_H

#include <stdint.h>

/* The interface revision the host reports through _InformPlugInRevision. */
#define VELKORAN_PLUGIN_REVISION_MAJOR 1
#define VELKORAN_PLUGIN_REVISION_MINOR 2

/* The values of the inform calls. */
#define VELKORAN_PROGRAM_NAME "Velkoran"
#define VELKORAN_PROGRAM_INTERNAL_NAME "VELKORAN"
#define VELKORAN_PROGRAM_VERSION "1.1"
#define VELKORAN_PROGRAM_KIND 1

/* Sizes of the buffers the host hands over, terminating zero included. */
#define VELKORAN_MENU_BUFFER_SIZE 500
#define VELKORAN_TEXT_BUFFER_SIZE 1000

#if defined(_WIN32) && (defined(_M_IX86) || defined(__i386__))
#define VELKORAN_PLUGIN_CALL __cdecl
#else
#define VELKORAN_PLUGIN_CALL
#endif

#if defined(_WIN32)
#define VELKORAN_PLUGIN_EXPORT __declspec(dllexport)
#elif defined(__GNUC__)
#define VELKORAN_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define VELKORAN_PLUGIN_EXPORT
#endif

#ifdef __cplusplus
#define VELKORAN_PLUGIN_API extern "C" VELKORAN_PLUGIN_EXPORT
#else
#define VELKORAN_PLUGIN_API VELKORAN_PLUGIN_EXPORT
#endif

/* --- Inform calls: who hosts the plug-in (start-up, in this order). ----- */

/* "Velkoran", the program's display name. */
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _InformProgrammName(const char* name);

/* "VELKORAN", the program's internal name. */
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _InformProgrammInternalName(const char* internalName);

/* "1.1", the program's version. */
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _InformProgrammVersion(const char* version);

/* The kind of program: 1 for Velkoran. */
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _InformProgrammArt(int32_t kind);

/* The interface revision: 1 and 2 (VELKORAN_PLUGIN_REVISION_MAJOR, _MINOR).
   A plug-in that needs a newer interface can keep quiet from here on. */
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _InformPlugInRevision(int32_t major, int32_t minor);

/* --- The strength of the main window's settings (optional). -------------
   How hard the passwords of the main window's current settings are to
   guess, in bits: the three numbers the command line prints with
   "velkoran-cli --strength", computed by the program from the same request,
   special characters, umlaut rule and code table, so both show the same
   numbers for the same settings. */

/* Which of the numbers limits the estimate. */
#define VELKORAN_LIMIT_CHOICES 0   /* what lengths, classes and pattern allow */
#define VELKORAN_LIMIT_PICKER 1    /* the character picker favours some characters */
#define VELKORAN_LIMIT_GENERATOR 2 /* the seed and stir values hold fewer bits */

typedef struct VelkoranStrength {
    double choiceBits;        /* the ceiling of the choices: every choice equally likely */
    double pickerMinBits;     /* measured: the single most likely password (min-entropy) */
    double pickerShannonBits; /* measured: the average guess (Shannon entropy) */
    double generatorBits;     /* the ceiling of the seed and the four stir values */
    double strengthBits;      /* the smaller of pickerMinBits and generatorBits */
    int32_t limit;            /* VELKORAN_LIMIT_... */
    uint32_t samplesPerClassSet; /* picks measured per set of character classes */
} VelkoranStrength;

/* The program's function that a plug-in calls to learn the strength. It fills
   *result (when not null) and writes the German explanation, several lines
   in Windows-1252, at most textSize - 1 characters and a zero, into text
   (when not null and textSize > 0). It returns 1, or 0 when the settings
   build no password (no class ticked, no pattern): then only text is set,
   to the program's refusal. A call takes some 30 to 100 ms. Call it only on
   the program's thread (from an entry point or the Qt event loop) and not
   after _DoClose. */
typedef int32_t (VELKORAN_PLUGIN_CALL* VelkoranStrengthQuery)(VelkoranStrength* result, char* text,
                                                              int32_t textSize);

/* Start-up, right after _InformPlugInRevision: hands over the program's
   strength function. A plug-in without this entry point is not affected. */
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _InformStrengthQuery(VelkoranStrengthQuery query);

/* --- The menu entry (start-up, after the inform calls). ----------------- */

/* The plug-in's entry in the main window's popup menu under "PlugIns": the
   caption ("&" marks the access key; "&&" shows one "&") and the hint (shown
   as the entry's tool tip), each one line of at most 499 characters and a
   zero in its 500-byte buffer; a line break (CR, LF or CR LF) shows as one
   blank. Both buffers hold empty texts when the call begins and are valid
   only during the call. Export this only when the plug-in wants an entry;
   the entry is created whenever it is exported. */
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _GetDLLMenu(char* caption, char* hint);

/* The user picked the plug-in's entry. */
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoMenuClick(void* mainWindow, const char* settingsPath);

/* --- The main window's life. -------------------------------------------
   mainWindow: the address of the main window object (see the README for
   what a plug-in may do with it); zero: always 0; settingsPath: the full
   path of VELKORAN.INI in Windows-1252, or "" when that code page cannot
   write it (see above), valid for the whole run. */

/* End of the main window's creation, after the menu has been built. */
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoCreate(void* mainWindow, int32_t zero, const char* settingsPath);

/* The main window's first activation, once per run. */
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoFirstActivate(void* mainWindow, int32_t zero,
                                                               const char* settingsPath);

/* The main window is asked to close: non-zero lets it close, 0 keeps it
   open (the plug-ins after this one are then not asked). Asked again at
   every close request. Only the low 8 bits of the result count; a call
   that throws counts as agreeing. */
VELKORAN_PLUGIN_API uint8_t VELKORAN_PLUGIN_CALL _DoCanClose(void* mainWindow, int32_t zero, const char* settingsPath);

/* The main window closes; the library is unloaded right after. The program
   has written its settings to VELKORAN.INI just before this call and writes
   nothing after it: a main-window key a plug-in writes here stays, one it
   writes earlier is overwritten by the close's write. */
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoClose(void* mainWindow, int32_t zero, const char* settingsPath);

/* --- The plug-in list "Installierte PlugIns..." (each time it opens). ----
   Each buffer holds "?" when the call begins and takes at most 999
   characters and a zero. A missing entry point shows "?". */

/* Column "Identifikation": the plug-in's name. (Column "Dateiname" is the
   library's full path, which the program fills itself; column "Info" is the
   "About" cell of _DoShowAbout.) */
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoIdentName(char* text);

/* Column "V.": the plug-in's version. */
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoIdentVersion(char* text);

/* Column "Erstellt für": the program the plug-in was made for. */
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoDesignedFor(char* text);

/* Column "Lizenz": the plug-in's licence. */
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoLicence(char* text);

/* The user clicked the plug-in's "About" cell; without this entry point the
   cell is greyed out. */
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _DoShowAbout(const char* settingsPath);

/* --- The passwords the program makes (optional). ----------------------- */

/* One password the program has just made: the main window calls this with
   each password it puts into its field ("Passwort erzeugen"), right after
   the field shows it; a list run calls it with each password it accepts,
   right after the line has been added to the list, in the list's order (not
   with candidates the difference rule throws away). The text is the
   password alone, without label or line end, in Windows-1252, and valid
   only during the call: a plug-in that needs it later copies it (the
   program keeps no copy for it either). During a list run every call holds
   the run up, so return quickly. A plug-in without this entry point is not
   affected. */
VELKORAN_PLUGIN_API void VELKORAN_PLUGIN_CALL _InformPassword(const char* password);

/* --- Function-pointer types, one per entry point. ----------------------
   The host calls every entry point through these types, and checks at build
   time that each matches the prototype above; a plug-in written in C++ may
   check its definitions the same way. */
typedef void (VELKORAN_PLUGIN_CALL* VelkoranInformProgrammNameFn)(const char* name);
typedef void (VELKORAN_PLUGIN_CALL* VelkoranInformProgrammInternalNameFn)(const char* internalName);
typedef void (VELKORAN_PLUGIN_CALL* VelkoranInformProgrammVersionFn)(const char* version);
typedef void (VELKORAN_PLUGIN_CALL* VelkoranInformProgrammArtFn)(int32_t kind);
typedef void (VELKORAN_PLUGIN_CALL* VelkoranInformPlugInRevisionFn)(int32_t major, int32_t minor);
typedef void (VELKORAN_PLUGIN_CALL* VelkoranInformStrengthQueryFn)(VelkoranStrengthQuery query);
typedef void (VELKORAN_PLUGIN_CALL* VelkoranInformPasswordFn)(const char* password);
typedef void (VELKORAN_PLUGIN_CALL* VelkoranGetDLLMenuFn)(char* caption, char* hint);
typedef void (VELKORAN_PLUGIN_CALL* VelkoranDoMenuClickFn)(void* mainWindow, const char* settingsPath);
typedef void (VELKORAN_PLUGIN_CALL* VelkoranDoCreateFn)(void* mainWindow, int32_t zero, const char* settingsPath);
typedef void (VELKORAN_PLUGIN_CALL* VelkoranDoFirstActivateFn)(void* mainWindow, int32_t zero,
                                                               const char* settingsPath);
typedef uint8_t (VELKORAN_PLUGIN_CALL* VelkoranDoCanCloseFn)(void* mainWindow, int32_t zero, const char* settingsPath);
typedef void (VELKORAN_PLUGIN_CALL* VelkoranDoCloseFn)(void* mainWindow, int32_t zero, const char* settingsPath);
typedef void (VELKORAN_PLUGIN_CALL* VelkoranDoIdentNameFn)(char* text);
typedef void (VELKORAN_PLUGIN_CALL* VelkoranDoIdentVersionFn)(char* text);
typedef void (VELKORAN_PLUGIN_CALL* VelkoranDoDesignedForFn)(char* text);
typedef void (VELKORAN_PLUGIN_CALL* VelkoranDoLicenceFn)(char* text);
typedef void (VELKORAN_PLUGIN_CALL* VelkoranDoShowAboutFn)(const char* settingsPath);

#endif /* VELKORAN_PLUGIN_H */
