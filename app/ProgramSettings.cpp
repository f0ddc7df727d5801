/*
 * Maps the settings file to MainWindowSettings and back through one table, whose rows tie a key to
 * its default, reading rule, write rank and field accessor. Reading walks the rows in table order;
 * writing takes the ranked rows in rank order, changes a loaded Document and saves it once. The
 * special-character set also has its own path, which fills the global SpecialCharSet or stores
 * that single key.
 */
#include "app/ProgramSettings.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "base/SettingsFile.h"
#include "base/FileIO.h"

namespace {

using S = MainWindowSettings;

// Kind, default and accessor must agree in type: the loops below call std::get on the variants,
// which throws std::bad_variant_access on a mismatch. The buffer is 0 because only text reads use
// it.
constexpr MainWindowKey Int(const char* section, const char* key, std::int32_t def, int writeRank,
                            std::int32_t& (*field)(S&)) {
    return {section, key, KeyKind::Integer, def, 0, writeRank, field};
}
// The default becomes 1 or 0 since the variant has no bool alternative and booleans are read as
// integers.
constexpr MainWindowKey Bool(const char* key, bool def, int writeRank, bool& (*field)(S&),
                             KeyKind kind = KeyKind::Boolean) {
    return {kSectionSettings, key, kind, def ? 1 : 0, 0, writeRank, field};
}
constexpr MainWindowKey Text(const char* key, const char* def, std::size_t buffer, int writeRank,
                             std::string& (*field)(S&), KeyKind kind = KeyKind::Text) {
    return {kSectionSettings, key, kind, def, buffer, writeRank, field};
}

}  // namespace

// Row order is the reading order; the write rank is independent of it. Kleinbuchstaben is read
// before Grossbuchstaben but written after it (ranks 4 and 3). A saved key needs a rank of its
// own, as std::sort promises no order among equals.
const MainWindowKey kMainWindowKeys[] = {
    Int(kSectionSettings, "Win_X", -1, 1, [](S& s) -> std::int32_t& { return s.winX; }),
    Int(kSectionSettings, "Win_Y", -1, 2, [](S& s) -> std::int32_t& { return s.winY; }),
    Bool("Kleinbuchstaben", true, 4, [](S& s) -> bool& { return s.lowercase; }),
    Bool("Grossbuchstaben", true, 3, [](S& s) -> bool& { return s.uppercase; }),
    Bool("Zahlen", true, 5, [](S& s) -> bool& { return s.digits; }),
    Bool("Sonderzeichen", false, 6, [](S& s) -> bool& { return s.specialChars; }),
    Bool("Leerzeichen", false, 7, [](S& s) -> bool& { return s.space; }),
    Bool("Umlaute", false, 8, [](S& s) -> bool& { return s.umlauts; }),
    Bool("Option", true, 9, [](S& s) -> bool& { return s.optionsMode; }),
    Bool("Immer_kleine_Umlaute", false, 0, [](S& s) -> bool& { return s.umlautPolicy.alwaysLower; }),
    Bool("Immer_grosse_Umlaute", false, 0, [](S& s) -> bool& { return s.umlautPolicy.alwaysUpper; }),
    Int(kSectionSettings, "Min", 6, 10, [](S& s) -> std::int32_t& { return s.minimum; }),
    Int(kSectionSettings, "Max", 16, 11, [](S& s) -> std::int32_t& { return s.maximum; }),
    Text("Muster", "", kPatternKeyBuffer, 12, [](S& s) -> std::string& { return s.pattern; }),
    Text(kKeySpecialCharSet, kDefaultSpecialCharSet, kSpecialCharKeyBuffer, 0,
         [](S& s) -> std::string& { return s.specialCharSet; }, KeyKind::TextOrDefault),
    Int(kSectionLists, "Anzahl", 1, 13, [](S& s) -> std::int32_t& { return s.lists.count; }),
    Int(kSectionLists, "Unterschiede", 0, 15, [](S& s) -> std::int32_t& { return s.lists.minDifferences; }),
    Int(kSectionLists, "Vergleich", 1, 14, [](S& s) -> std::int32_t& { return s.lists.window; }),
    Bool("noDLL", false, 0, [](S& s) -> bool& { return s.pluginsDisabled; }, KeyKind::ExactlyOne),
};
const std::size_t kMainWindowKeyCount = std::size(kMainWindowKeys);

CharClassFlags FlagsOf(const MainWindowSettings& s) {
    return (s.lowercase ? kLowercase : 0) | (s.digits ? kDigits : 0) |
           (s.specialChars ? kSpecialChars : 0) | (s.space ? kSpace : 0) |
           (s.umlauts ? kUmlauts : 0) | (s.uppercase ? kUppercase : 0);
}

// Fills in both the class flags and the pattern whatever optionsMode says, and passes minimum and
// maximum on unclamped.
PasswordRequest RequestOf(const MainWindowSettings& s) {
    PasswordRequest request;
    request.optionsMode = s.optionsMode;
    request.flags = FlagsOf(s);
    request.minimum = s.minimum;
    request.maximum = s.maximum;
    request.pattern = s.pattern;
    return request;
}

MainWindowSettings ReadMainWindowSettings(const std::string& path) {
    return ReadMainWindowSettings(settings::Document::Load(path));
}

MainWindowSettings ReadMainWindowSettings(const settings::Document& file) {
    MainWindowSettings s;
    for (const MainWindowKey& k : kMainWindowKeys) {
        switch (k.kind) {
            case KeyKind::Integer:
                std::get<0>(k.field)(s) = file.ReadInt(k.section, k.key, std::get<std::int32_t>(k.defaultValue));
                break;
            case KeyKind::Boolean:
                std::get<1>(k.field)(s) = file.ReadInt(k.section, k.key, std::get<std::int32_t>(k.defaultValue)) != 0;
                break;
            case KeyKind::ExactlyOne:
                // A stored 2 reads as false here, but as true for a Boolean key.
                std::get<1>(k.field)(s) = file.ReadInt(k.section, k.key, std::get<std::int32_t>(k.defaultValue)) == 1;
                break;
            case KeyKind::Text:
            case KeyKind::TextOrDefault: {
                const char* def = std::get<const char*>(k.defaultValue);
                std::string text = file.ReadText(k.section, k.key, def, k.buffer);
                // An empty Muster is a valid pattern and stays empty, while an empty
                // Sonderzeichen_Auswahl falls back to its default.
                if (text.empty() && k.kind == KeyKind::TextOrDefault) text = def;
                std::get<2>(k.field)(s) = text;
                break;
            }
        }
    }
    return s;
}

namespace {

// Compares through the accessor, picked by the variant's index: 0 integer, 1 bool, anything else
// text.
bool SameField(const MainWindowKey& k, MainWindowSettings& a, MainWindowSettings& b) {
    switch (k.field.index()) {
        case 0: return std::get<0>(k.field)(a) == std::get<0>(k.field)(b);
        case 1: return std::get<1>(k.field)(a) == std::get<1>(k.field)(b);
        default: return std::get<2>(k.field)(a) == std::get<2>(k.field)(b);
    }
}

}  // namespace

// Rows of rank 0 are skipped, so their keys are not touched by the close. Without asRead, every
// ranked key is written.
int WriteMainWindowSettings(const std::string& path, const MainWindowSettings& stored,
                            const MainWindowSettings* asRead) {
    std::vector<const MainWindowKey*> written;
    for (const MainWindowKey& k : kMainWindowKeys) {
        if (k.writeRank > 0) written.push_back(&k);
    }
    std::sort(written.begin(), written.end(),
              [](const MainWindowKey* a, const MainWindowKey* b) { return a->writeRank < b->writeRank; });

    MainWindowSettings s = stored;  // the fields are reached through non-const accessors
    MainWindowSettings before = asRead != nullptr ? *asRead : stored;
    settings::Document file = settings::Document::Load(path);
    int refused = 0;
    for (const MainWindowKey* k : written) {
        // A readable key is written even when unchanged. If Min was unreadable and restored as 6,
        // it is left alone while the setting is still 6, but a change to 8 overwrites it.
        if (asRead != nullptr && SameField(*k, s, before) && file.IsUnreadable(k->section, k->key)) continue;
        bool ok = true;
        switch (k->kind) {
            case KeyKind::Integer:
                ok = file.WriteInt(k->section, k->key, std::get<0>(k->field)(s));
                break;
            case KeyKind::Boolean:
            case KeyKind::ExactlyOne:
                ok = file.WriteInt(k->section, k->key, std::get<1>(k->field)(s) ? 1 : 0);
                break;
            case KeyKind::Text:
            case KeyKind::TextOrDefault:
                ok = file.WriteText(k->section, k->key, std::get<2>(k->field)(s));
                break;
        }
        // The fields refuse what the file cannot hold; should one slip
        // through, the other keys are still saved and the failure reported.
        if (!ok) refused = EINVAL;
    }
    // Saves even after a refused key; an error from the save itself takes precedence over EINVAL.
    const int err = file.Save();
    return err != 0 ? err : refused;
}

// The default of 1 means that a missing key shows the splash window.
bool ReadShowSplash(const std::string& path) {
    return settings::ReadInt(path, kSectionSettings, "StartWindow", 1) == 1;
}

// Goes through the full table read, so the set gets the same length limit and default as at the
// main window's start.
std::string ReadSpecialCharSet(const std::string& path) { return ReadMainWindowSettings(path).specialCharSet; }

void RestoreSpecialCharSet(const std::string& path) { SpecialCharSet = ReadSpecialCharSet(path); }

// Loads the file afresh and changes one key in it. Unlike the close's write, a refused value
// returns at once and nothing is saved; keeping an unreadable stored set counts as success.
int WriteSpecialCharSet(const std::string& path, const std::string& set, const std::string& previous) {
    settings::Document file = settings::Document::Load(path);
    if (set == previous && file.IsUnreadable(kSectionSettings, kKeySpecialCharSet)) return 0;
    if (!file.WriteText(kSectionSettings, kKeySpecialCharSet, set)) return EINVAL;
    return file.Save();
}


// For example, 0 becomes 1 and 120 becomes 99.
std::int32_t ClampLength(std::int32_t length) { return std::clamp(length, kMinLength, kMaxLength); }
