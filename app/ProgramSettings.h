#pragma once
// The sections and keys of the settings file, their defaults, and the
// main window's read at start-up and write at close, shared by the window
// program and the command line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "base/SettingsFile.h"
#include "engine/Builder.h"
#include "engine/Common.h"
#include "lists/ListGenerator.h"

inline constexpr const char* kSectionLists = "Listen";

inline constexpr const char* kKeySpecialCharSet = "Sonderzeichen_Auswahl";

// Buffer lengths of the text reads (capacity + terminator).
inline constexpr std::size_t kPatternKeyBuffer = kPatternCapacity + 1;  // "Muster": what the field holds
inline constexpr std::size_t kSpecialCharKeyBuffer = 260;    // "Sonderzeichen_Auswahl": 259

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
    std::string pattern;                                 // Windows-1252, at most 1499 read
    std::string specialCharSet = kDefaultSpecialCharSet; // never empty
    ListSettingsData lists;
    bool pluginsDisabled = false;
};

// How a key's value is read.
enum class KeyKind {
    Integer,
    Boolean,      // any value but 0 is true
    ExactlyOne,   // only the value 1 is true
    Text,
    TextOrDefault // an empty value reads as the default too
};

// One key of the main window: where it lies, its default, the field it
// fills, and its place in the close's writes (0: the program never writes it).
struct MainWindowKey {
    const char* section;
    const char* key;
    KeyKind kind;
    std::variant<std::int32_t, const char*> defaultValue;
    std::size_t buffer;  // texts: capacity + terminator
    int writeRank;
    std::variant<std::int32_t& (*)(MainWindowSettings&), bool& (*)(MainWindowSettings&),
                 std::string& (*)(MainWindowSettings&)>
        field;
};

// Every key the main window reads, in the order of its creation's reads.
extern const MainWindowKey kMainWindowKeys[];
extern const std::size_t kMainWindowKeyCount;

// The class flags of the six check boxes.
CharClassFlags FlagsOf(const MainWindowSettings& s);

// What a password is built from, for the make-up these settings describe.
PasswordRequest RequestOf(const MainWindowSettings& s);

// Reads the keys in the order the main window's creation reads them.
// Values are taken as stored; Min and Max are not brought into range here.
MainWindowSettings ReadMainWindowSettings(const std::string& path);
MainWindowSettings ReadMainWindowSettings(const settings::Document& file);

// Writes the keys the main window's close writes, in its order, as one
// atomic replace of the file. Returns 0 or the errno of the failure.
// With `asRead`, the settings as they were restored: a key whose stored
// value the program could not read (and so restored as its default) is
// left as it is unless its setting changed since.
int WriteMainWindowSettings(const std::string& path, const MainWindowSettings& s,
                            const MainWindowSettings* asRead = nullptr);

// "StartWindow": only the exact value 1 shows the splash window.
bool ReadShowSplash(const std::string& path);

// The special-character set from the settings file: at most 259 characters;
// the default set when the key is missing or empty.
std::string ReadSpecialCharSet(const std::string& path);

// Sets SpecialCharSet from the settings file.
void RestoreSpecialCharSet(const std::string& path);

// Stores the special-character set at once; 0 or the errno of the failure.
// A stored set the program could not read stays when `set` is still
// `previous`, the set the program had: the user did not change it.
int WriteSpecialCharSet(const std::string& path, const std::string& set, const std::string& previous);


// A length brought into the spinners' range 1..99.
std::int32_t ClampLength(std::int32_t length);
