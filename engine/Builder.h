#pragma once
// The two ways of building a password: from character classes and a length
// range, or from a pattern.
//
// Pattern language, read left to right:
//   \NN   one character picked with the number NN as class flags
//   $NN   1 to 10 characters (the count drawn first), each picked with NN
//   \00   a literal backslash;  $00  a literal dollar sign
//   anything else is copied.
// An escape always takes the next two characters as NN, whatever they are;
// NN reads like C's atoi (blanks, sign, digits), and only its six low bits
// count. A pattern is read up to kPatternCapacity characters.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Common.h"

// Both a pattern and a built password hold at most 1499 characters.
inline constexpr std::size_t kPatternCapacity = 1499;
inline constexpr std::size_t kPasswordCapacity = 1499;

// The lengths a front end allows for the shortest and longest password.
inline constexpr int kMinLength = 1;
inline constexpr int kMaxLength = 99;

// A pattern's $NN escape stands for 1 to this many characters.
inline constexpr int kMaxRunLength = 10;

// Texts shown when there is nothing to build from.
inline constexpr const char* kNoClassMessage = "Sie müssen mindestens einen Zeichen-Typ angeben!";
inline constexpr const char* kNoPatternMessage = "Sie haben noch kein Passwort-Muster angegeben!";

// `flags` must select a class. A minimum above the maximum swaps them; the
// maximum itself is reached only when both are equal.
std::string BuildFromOptions(CharClassFlags flags, int minimum, int maximum);

// `pattern` must not be empty.
std::string BuildFromPattern(std::string_view pattern);

// The class flags of an escape's NN text.
CharClassFlags EscapeNumber(std::string_view nn);

// One piece of a pattern as the builder reads it: a character copied as it
// stands ("\00" and "$00" copy their backslash or dollar sign), or an escape
// that draws one character (\NN) or a run of them ($NN) from its flags.
struct PatternPiece {
    enum Kind { Literal, One, Run };
    Kind kind;
    char literal;          // Literal: the character copied
    CharClassFlags flags;  // One, Run: the escape's number
};

// Calls `visit` with each piece of the pattern's first kPatternCapacity
// characters, in order, while it returns true. An escape always takes the
// next two characters as NN, or what is left of the pattern.
template <typename Visit>
void ForEachPatternPiece(std::string_view pattern, Visit visit) {
    pattern = pattern.substr(0, kPatternCapacity);
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        PatternPiece piece{PatternPiece::Literal, c, 0};
        if (c == '\\' || c == '$') {
            const std::string_view nn = pattern.substr(i + 1, 2);
            if (nn != "00") piece = {c == '$' ? PatternPiece::Run : PatternPiece::One, c, EscapeNumber(nn)};
            i += 3;
        } else {
            ++i;
        }
        if (!visit(piece)) return;
    }
}

// How many escapes of the pattern draw characters (each \NN and $NN whose
// NN is not "00"); the most characters in which two results can differ.
int CountDynamicElements(std::string_view pattern);

// What a password is built from: the main window's make-up.
struct PasswordRequest {
    bool optionsMode = true;
    CharClassFlags flags = kLowercase | kDigits | kUppercase;
    int minimum = 6;
    int maximum = 16;
    std::string pattern;  // Windows-1252
};

// Null when the request can be built, else the message that refuses it.
const char* RefusalOf(const PasswordRequest& request);

// Builds one password for a request that RefusalOf accepts.
std::string BuildPassword(const PasswordRequest& request);
