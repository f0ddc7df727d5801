#pragma once
// The command line of velkoran-cli: what the user asked for, checked.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Common.h"
#include "lists/ListGenerator.h"

enum class OutputEncoding { Utf8, Cp1252 };

// --strength: the estimate explained in German, or as JSON.
enum class StrengthOutput { Text, Json };

struct CliOptions {
    bool help = false;
    bool version = false;

    std::optional<CharClassFlags> classes;
    std::optional<int> minimum;
    std::optional<int> maximum;
    std::optional<std::string> pattern;  // Windows-1252
    std::optional<std::string> templateName;  // Windows-1252: the pattern stored under it
    bool listTemplates = false;
    std::optional<StrengthOutput> strength;  // estimate instead of building

    std::optional<std::uint32_t> seed;
    std::optional<std::array<std::int32_t, 4>> stir;  // counter1, value1, counter2, value2
    std::optional<std::string> codeTable;
    std::optional<std::string> specialChars;  // Windows-1252
    std::optional<UmlautPolicyData> umlautPolicy;
    std::optional<std::string> settingsFile;

    bool newCodeTable = false;
    std::optional<std::string> newCodeTableFile;

    int count = 1;
    int window = 1;
    int minDifferences = 0;
    ListLabelKind label = ListLabelKind::None;
    std::optional<std::string> start;  // checked against the label kind later
    int step = 1;

    OutputEncoding encoding = OutputEncoding::Utf8;
    std::optional<std::string> output;
    bool force = false;
};

struct CliParseResult {
    bool ok = false;
    CliOptions options;
    std::string error;  // German, UTF-8
};

CliParseResult ParseCliOptions(const std::vector<std::string>& args);

// The label's first value from --start (or its default from `now`, seconds
// since 1970 in local time). False with a message when it does not fit.
bool ResolveLabelStart(const CliOptions& options, std::int64_t localNow, ListLabel& label, std::string& error);

std::string CliHelpText();

// An option as the help, the manual page and the shell's completion show it,
// read from the parser's own table, in the help's order.
struct CliOptionInfo {
    enum class Value { None, Required, Optional };

    std::string name;       // "--label"
    std::string shortName;  // "-h", or empty
    Value value = Value::None;
    bool file = false;               // the value names a file
    std::vector<std::string> words;  // the only values it takes, if it has such
    std::string heading;    // opens a group of options: "Quelle des Passworts"
    std::string shown;      // "--min N, --max N"; empty: shown with the option before
    std::string text;       // German, UTF-8, one paragraph
};

std::vector<CliOptionInfo> CliOptionInfos();
