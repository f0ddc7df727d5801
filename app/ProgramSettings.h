#pragma once
// The sections and keys of the settings file, their defaults, and the
// main window's read at start-up and write at close, shared by the window
// program and the command line.

#include <cstdint>
#include <string>

#include "engine/Common.h"
#include "lists/ListGenerator.h"

inline constexpr const char* kSectionSettings = "Einstellungen";
inline constexpr const char* kSectionLists = "Listen";
inline constexpr const char* kSectionTemplates = "Vorlagen";

inline constexpr const char* kKeySpecialCharSet = "Sonderzeichen_Auswahl";

// Buffer lengths of the text reads (capacity + terminator).
inline constexpr std::size_t kPatternKeyBuffer = 999;        // "Muster": 998 characters
inline constexpr std::size_t kSpecialCharKeyBuffer = 260;    // "Sonderzeichen_Auswahl": 259
inline constexpr std::size_t kTemplateKeyBuffer = 900;       // "Name%d", "Muster%d": 899

// Everything the main window restores at start-up and saves at its close.
struct MainWindowSettings {
    std::int32_t winX = -1;
    std::int32_t winY = -1;
    bool lowercase = true;
    bool uppercase = true;
    bool digits = true;
    bool specialChars = false;
    bool space = false;
    bool umlauts = false;
    bool optionsMode = true;
    UmlautPolicyData umlautPolicy;
    std::int32_t minimum = 6;
    std::int32_t maximum = 16;
    std::string pattern;                                 // Windows-1252, at most 998 read
    std::string specialCharSet = kDefaultSpecialCharSet; // never empty
    ListSettingsData lists;
    bool pluginsDisabled = false;
};

// The class flags of the six check boxes.
CharClassFlags FlagsOf(const MainWindowSettings& s);

// Reads the keys in the order the main window's creation reads them.
// Values are taken as stored; Min and Max are not brought into range here.
MainWindowSettings ReadMainWindowSettings(const std::string& path);

// Writes the keys the main window's close writes, in its order.
void WriteMainWindowSettings(const std::string& path, const MainWindowSettings& s);

// "StartWindow": only the exact value 1 shows the splash window.
bool ReadShowSplash(const std::string& path);

// The special-character set from the settings file: at most 259 characters;
// the default set when the key is missing or empty.
std::string ReadSpecialCharSet(const std::string& path);

// Sets SpecialCharSet from the settings file.
void RestoreSpecialCharSet(const std::string& path);

// A length brought into the spinners' range 1..99.
std::int32_t ClampLength(std::int32_t length);
