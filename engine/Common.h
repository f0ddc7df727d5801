#pragma once
// The character picker and the code-table reader.

#include <cstddef>
#include <cstdint>
#include <string>

// A bit set of character classes; only the six low bits count.
using CharClassFlags = std::int32_t;

inline constexpr CharClassFlags kLowercase = 1;
inline constexpr CharClassFlags kDigits = 2;
inline constexpr CharClassFlags kSpecialChars = 4;
inline constexpr CharClassFlags kSpace = 8;
inline constexpr CharClassFlags kUmlauts = 16;
inline constexpr CharClassFlags kUppercase = 32;
inline constexpr CharClassFlags kAllClasses = 63;

// The user's special characters (Windows-1252, no zero byte), in the order
// typed, duplicates kept. Never empty while the program runs.
inline constexpr std::size_t kSpecialCharSetCapacity = 259;
inline constexpr const char* kDefaultSpecialCharSet = "!?-_,.:;|@\xA7$%&/()=*#+~{}[]\\";  // \xA7 is §
extern std::string SpecialCharSet;

// The refusal of an empty set, shown by both front ends.
inline constexpr const char* kEmptySpecialCharSetMessage = "Bitte geben Sie mindestens einen Buchstaben ein!";

// Restricts umlauts to one letter case; read from the settings file only.
struct UmlautPolicyData {
    bool alwaysLower = false;
    bool alwaysUpper = false;
};
extern UmlautPolicyData UmlautPolicy;

// Five passes of every class: 5 × (26 + 10 + 259 + 1 + 6 + 26) = 1640 at most.
inline constexpr std::size_t kCandidateCapacity = 1800;
inline constexpr int kCandidatePasses = 5;

// Lays the allowed characters out into `buffer`; returns their number, 0 when
// `flags` has none of the six class bits.
std::size_t BuildCandidateString(CharClassFlags flags, char (&buffer)[kCandidateCapacity]);

// Draws one character for `flags`. For flags without any class bit there is
// no character to draw: the result is the zero byte and nothing is drawn.
char PickCharacter(CharClassFlags flags);

// Fills CodeTable from the code-table file; 0 on success, -1 on failure.
// A file that cannot be opened for writing (missing, read-only, no rights)
// or that lacks the magic fails and leaves CodeTable as it was.
int LoadCodeTable(const std::string& path);
int LoadCodeTable();  // from CodeTableFile

// Back to the start-up values (default set, no policy); for tests and tools.
void ResetCharacterSettings();
