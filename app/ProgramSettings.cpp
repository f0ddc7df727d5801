#include "app/ProgramSettings.h"

#include <algorithm>

#include "app/SettingsFile.h"
#include "engine/Builder.h"

namespace {

bool ReadBool(const std::string& path, const char* key, bool defaultValue) {
    return settings::ReadInt(path, kSectionSettings, key, defaultValue ? 1 : 0) != 0;
}

void WriteBool(const std::string& path, const char* key, bool value) {
    settings::WriteInt(path, kSectionSettings, key, value ? 1 : 0);
}

}  // namespace

CharClassFlags FlagsOf(const MainWindowSettings& s) {
    return (s.lowercase ? kLowercase : 0) | (s.digits ? kDigits : 0) |
           (s.specialChars ? kSpecialChars : 0) | (s.space ? kSpace : 0) |
           (s.umlauts ? kUmlauts : 0) | (s.uppercase ? kUppercase : 0);
}

MainWindowSettings ReadMainWindowSettings(const std::string& path) {
    MainWindowSettings s;
    s.winX = settings::ReadInt(path, kSectionSettings, "Win_X", -1);
    s.winY = settings::ReadInt(path, kSectionSettings, "Win_Y", -1);
    s.lowercase = ReadBool(path, "Kleinbuchstaben", true);
    s.uppercase = ReadBool(path, "Grossbuchstaben", true);
    s.digits = ReadBool(path, "Zahlen", true);
    s.specialChars = ReadBool(path, "Sonderzeichen", false);
    s.space = ReadBool(path, "Leerzeichen", false);
    s.umlauts = ReadBool(path, "Umlaute", false);
    s.optionsMode = ReadBool(path, "Option", true);
    s.umlautPolicy.alwaysLower = ReadBool(path, "Immer_kleine_Umlaute", false);
    s.umlautPolicy.alwaysUpper = ReadBool(path, "Immer_grosse_Umlaute", false);
    s.minimum = settings::ReadInt(path, kSectionSettings, "Min", 6);
    s.maximum = settings::ReadInt(path, kSectionSettings, "Max", 16);
    s.pattern = settings::ReadText(path, kSectionSettings, "Muster", "", kPatternKeyBuffer);
    s.specialCharSet = ReadSpecialCharSet(path);
    s.lists.count = settings::ReadInt(path, kSectionLists, "Anzahl", 1);
    s.lists.minDifferences = settings::ReadInt(path, kSectionLists, "Unterschiede", 0);
    s.lists.window = settings::ReadInt(path, kSectionLists, "Vergleich", 1);
    s.pluginsDisabled = settings::ReadInt(path, kSectionSettings, "noDLL", 0) == 1;
    return s;
}

void WriteMainWindowSettings(const std::string& path, const MainWindowSettings& s) {
    settings::WriteInt(path, kSectionSettings, "Win_X", s.winX);
    settings::WriteInt(path, kSectionSettings, "Win_Y", s.winY);
    WriteBool(path, "Grossbuchstaben", s.uppercase);
    WriteBool(path, "Kleinbuchstaben", s.lowercase);
    WriteBool(path, "Zahlen", s.digits);
    WriteBool(path, "Sonderzeichen", s.specialChars);
    WriteBool(path, "Leerzeichen", s.space);
    WriteBool(path, "Umlaute", s.umlauts);
    WriteBool(path, "Option", s.optionsMode);
    settings::WriteInt(path, kSectionSettings, "Min", s.minimum);
    settings::WriteInt(path, kSectionSettings, "Max", s.maximum);
    settings::WriteText(path, kSectionSettings, "Muster", s.pattern);
    settings::WriteInt(path, kSectionLists, "Anzahl", s.lists.count);
    settings::WriteInt(path, kSectionLists, "Vergleich", s.lists.window);
    settings::WriteInt(path, kSectionLists, "Unterschiede", s.lists.minDifferences);
}

bool ReadShowSplash(const std::string& path) {
    return settings::ReadInt(path, kSectionSettings, "StartWindow", 1) == 1;
}

std::string ReadSpecialCharSet(const std::string& path) {
    std::string set = settings::ReadText(path, kSectionSettings, kKeySpecialCharSet,
                                         kDefaultSpecialCharSet, kSpecialCharKeyBuffer);
    return set.empty() ? std::string(kDefaultSpecialCharSet) : set;
}

void RestoreSpecialCharSet(const std::string& path) { SpecialCharSet = ReadSpecialCharSet(path); }

std::int32_t ClampLength(std::int32_t length) { return std::clamp(length, kMinLength, kMaxLength); }
