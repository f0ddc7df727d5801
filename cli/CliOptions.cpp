/*
 * Turns the argument list of velkoran-cli into a checked CliOptions and produces the help text and
 * the option descriptions from the same table. ParseCliOptions walks the arguments once: it finds
 * the row in OptionTable, obtains and checks the value by the row's rule, then lets the row's
 * store handler write the result. Conflicts between options are judged after that walk, so their
 * order on the command line does not matter. ResolveLabelStart is a second step for a successful
 * parse, because the form of --start depends on the label kind and on the current time.
 * CliOptionInfos copies the table's describing columns into plain data, and CliHelpText formats
 * that, so a new row reaches both the parser and the help.
 */
#include "cli/CliOptions.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "base/Cp1252.h"
#include "engine/Builder.h"
#include "engine/CodeTable.h"
#include "engine/RandomSource.h"

namespace {

// Accepts an optional sign followed by decimal digits and nothing else, so "+5" and "-5" pass
// while "", "-", " 5" and "5x" fail. The scan comes before strtoll because strtoll itself would
// skip leading blanks and stop quietly at the first foreign character. On false, `value` may be
// untouched or hold the clamped result of an overflow, so callers must look at the return value
// first.
bool ParseInteger(const std::string& text, long long& value) {
    if (text.empty()) return false;
    std::size_t i = 0;
    if (text[0] == '+' || text[0] == '-') i = 1;
    if (i == text.size()) return false;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
    }
    // strtoll sets errno on overflow but does not clear it on success, so a leftover error from an
    // earlier call would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

std::string RangeError(const std::string& option, long long lo, long long hi) {
    return option + " erwartet eine ganze Zahl von " + std::to_string(lo) + " bis " + std::to_string(hi) + ".";
}

// Both limits are inclusive. The short-circuit order matters: `value` is compared only once
// ParseInteger has succeeded. A malformed number and one out of range get the same message, which
// quotes the text as typed.
bool ParseInRange(const std::string& option, const std::string& text, long long lo, long long hi,
                  long long& value, std::string& error) {
    if (!ParseInteger(text, value) || value < lo || value > hi) {
        error = RangeError(option, lo, hi) + " Angegeben: „" + cp1252::Quotable(text) + "“.";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The options, one row each

// How an option takes its value.
enum class ValueKind {
    None,     // a switch: a value is refused
    Integer,  // a whole number within [min, max]
    Text,     // any text, from "--name=TEXT" or the next argument
    Choice,   // one of a few words
};

// A word a Choice accepts and what it stands for.
struct Word {
    const char* text;
    int value;
};

// Describes how a row's value is obtained and checked. `kind` decides which of the other fields
// count: min and max for Integer, words and otherWord for Choice. The parser does not read `file`;
// it is only passed on by CliOptionInfos.
struct ValueRule {
    ValueKind kind = ValueKind::None;
    // Only "--name=VALUE", or a next argument that is no option, is its value.
    bool optional = false;
    bool file = false;  // Text: the value names a file (for the shell's completion)
    long long min = 0;  // Integer
    long long max = 0;
    std::vector<Word> words;           // Choice
    // Held as a bare pointer, as is Word::text, so both must point to text that outlives the
    // table; the rows use string literals.
    const char* otherWord = nullptr;   // Choice: the message for any other word
};

// Base of the factories below. Each sets just the fields its kind needs and leaves the rest at
// their defaults, which make a value mandatory.
ValueRule Rule(ValueKind kind) {
    ValueRule rule;
    rule.kind = kind;
    return rule;
}
ValueRule NoValue() { return Rule(ValueKind::None); }
ValueRule AnyText() { return Rule(ValueKind::Text); }
// A Text rule with a flag: parsing treats the name like other text and does not look whether the
// file exists.
ValueRule FileName() {
    ValueRule rule = Rule(ValueKind::Text);
    rule.file = true;
    return rule;
}
ValueRule FileNameIfGiven() {
    ValueRule rule = FileName();
    rule.optional = true;
    return rule;
}
// Must stay a mandatory kind: ParseCliOptions dereferences the value of an Integer row without
// asking whether there is one.
ValueRule Integer(long long min, long long max) {
    ValueRule rule = Rule(ValueKind::Integer);
    rule.min = min;
    rule.max = max;
    return rule;
}
ValueRule OneOf(std::vector<Word> words, const char* otherWord) {
    ValueRule rule = Rule(ValueKind::Choice);
    rule.words = std::move(words);
    rule.otherWord = otherWord;
    return rule;
}
ValueRule OneOfIfGiven(std::vector<Word> words, const char* otherWord) {
    ValueRule rule = OneOf(std::move(words), otherWord);
    rule.optional = true;
    return rule;
}

// What a row's handler receives; a handler that refuses the value sets `error`.
struct Given {
    // The members are references into the parser's result and into locals of one loop pass, so a
    // handler must copy what it wants to keep. Writing to `error` is its only way to report
    // failure.
    CliOptions& options;
    const std::string& name;
    const std::string& text;  // as typed (UTF-8); empty when none was given
    bool hasText;
    // Stays 0 for other kinds and for an optional Choice without a word, so 0 alone does not prove
    // that a value was given; ask hasText.
    long long number;         // Integer: the number; Choice: the word's value
    std::string& error;
};

// How the help and the manual page show a row.
struct OptionHelp {
    const char* heading;  // opens a group of options; nullptr within a group
    const char* shown;    // "--min N, --max N"; nullptr: shown with the row before
    std::string text;     // German, one paragraph; empty with the row before
};

// "1 bis 99": a range as the help quotes it, from the limits themselves.
std::string Span(long long lowest, long long highest) {
    return std::to_string(lowest) + " bis " + std::to_string(highest);
}

// `store` is a plain function pointer, so a handler can only be a lambda without captures and gets
// everything through Given. shortName stands last with a default so that rows without a short form
// can leave it out.
struct OptionRow {
    const char* name;
    ValueRule rule;
    void (*store)(Given& given);
    OptionHelp help;
    const char* shortName = nullptr;  // "-h"
};

// The text in the program's character set, or nothing after setting the error.
std::optional<std::string> ProgramText(Given& given) {
    // On failure the caller's optional becomes empty, but the error set here ends the parse right
    // after the handler, so the lost value is not mistaken for an option that was never given.
    std::string out;
    cp1252::ConversionError fault;
    if (!cp1252::FromUtf8(given.text, out, &fault)) {
        given.error = given.name + ": " + cp1252::DescribeError(fault);
        return std::nullopt;
    }
    return out;
}

std::string StirMessage() {
    return "--stir erwartet vier Zahlen von " + Span(0, StirState::kCounterLimit) +
           ", durch Kommas getrennt (Zähler1,Wert1,Zähler2,Wert2).";
}

// "Z1,W1,Z2,W2": exactly four numbers within the stir counters' range.
std::optional<std::array<std::int32_t, 4>> ParseStir(const std::string& text) {
    // Each pass reads one field starting at `from`. Blanks, empty fields and negative numbers are
    // refused: "1,,2,3" fails because ParseInteger rejects the empty second field.
    std::array<std::int32_t, 4> stir{};
    std::size_t from = 0;
    for (std::size_t k = 0; k < stir.size(); ++k) {
        const bool last = k + 1 == stir.size();
        const std::size_t comma = text.find(',', from);
        // A comma must follow each field except the last. "1,2,3" fails at the third field, where
        // the comma is missing; "1,2,3,4,5" fails at the fourth, where one is found but none may
        // follow.
        if (last != (comma == std::string::npos)) return std::nullopt;
        long long number = 0;
        if (!ParseInteger(text.substr(from, last ? std::string::npos : comma - from), number) || number < 0 ||
            number > StirState::kCounterLimit) {
            return std::nullopt;
        }
        stir[k] = static_cast<std::int32_t>(number);
        // After the last field `comma` is npos and the sum wraps to 0, which does no harm because
        // the loop ends there.
        from = comma + 1;
    }
    return stir;
}

// Single bits, so that "both" can be their union, 3, and the handler can test each one on its own.
constexpr int kUmlautsLower = 1;
constexpr int kUmlautsUpper = 2;

// The parser, the help, the manual page and the shell's completion all read
// this table; the rows stand in the order the help shows them.
const std::vector<OptionRow>& OptionTable() {
    // Built once, on the first call, and constant afterwards, so the row pointers from FindOption
    // and FindShortOption stay valid for the rest of the program.
    static const std::vector<OptionRow> rows = {
        {"--classes", Integer(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()),
         [](Given& g) { g.options.classes = static_cast<CharClassFlags>(g.number); },
         {"Quelle des Passworts", "--classes N",
          "Zeichen-Typen als Summe: 1 Kleinbuchstaben, 2 Zahlen, 4 Sonderzeichen, 8 Leerzeichen, 16 Umlaute, "
          "32 Großbuchstaben (63 = alle); wählt „gemäß Optionen“"}},
        {"--min", Integer(kMinLength, kMaxLength), [](Given& g) { g.options.minimum = static_cast<int>(g.number); },
         {nullptr, "--min N, --max N",
          "kürzeste und längste Länge, je " + Span(kMinLength, kMaxLength) +
              "; die längste wird nur erreicht, wenn beide gleich sind"}},
        {"--max", Integer(kMinLength, kMaxLength), [](Given& g) { g.options.maximum = static_cast<int>(g.number); },
         {nullptr, nullptr, ""}},
        // Its length is checked after all options, against the converted text.
        {"--pattern", AnyText(), [](Given& g) { g.options.pattern = ProgramText(g); },
         {nullptr, "--pattern MUSTER",
          "wählt „gemäß Muster“: \\NN ein Zeichen der Typen NN, $NN " + Span(1, kMaxRunLength) +
              " solche Zeichen, \\00 und $00 stehen für \\ und $, alles andere wird übernommen (höchstens " +
              std::to_string(kPatternCapacity) + ")"}},
        // The name is looked up in the settings file, which is read later.
        {"--template", AnyText(), [](Given& g) { g.options.templateName = ProgramText(g); },
         {nullptr, "--template NAME",
          "wählt „gemäß Muster“ mit dem Muster der Vorlage NAME (genauer Name) aus dem Abschnitt [Vorlagen] "
          "der Einstellungsdatei"}},
        {"--list-templates", NoValue(), [](Given& g) { g.options.listTemplates = true; },
         {nullptr, "--list-templates", "zeigt die gespeicherten Vorlagen: Name und Muster"}},
        // "--strength", "--strength=json" or "--strength json": a value only when one follows.
        {"--strength",
         OneOfIfGiven({{"text", static_cast<int>(StrengthOutput::Text)},
                       {"json", static_cast<int>(StrengthOutput::Json)}},
                      "--strength erwartet text, json oder keinen Wert."),
         [](Given& g) {
             // Without a word g.number is 0, which need not be meant as a choice, so the default
             // is picked by hasText. "--strength=" does count as having a value and is refused
             // earlier, since the empty text is none of the words.
             g.options.strength = g.hasText ? static_cast<StrengthOutput>(g.number) : StrengthOutput::Text;
         },
         {"Stärke", "--strength[=json]",
          "erzeugt kein Passwort, sondern schätzt, wie schwer die Passwörter dieser Einstellungen zu erraten "
          "sind (in Bit), und erklärt es; mit json (auch: --strength json) als JSON-Objekt"}},
        {"--seed", Integer(0, std::numeric_limits<std::uint32_t>::max()),
         [](Given& g) { g.options.seed = static_cast<std::uint32_t>(g.number); },
         {"Zufall", "--seed N",
          "startet den Zufallsgenerator mit N (" + Span(0, std::numeric_limits<std::uint32_t>::max()) +
              "); ohne: 32 Bit aus der Zufallsquelle des Systems"}},
        {"--stir", AnyText(),
         [](Given& g) {
             // The optional is assigned first and then tested, so one call gives both the value
             // and the verdict.
             g.options.stir = ParseStir(g.text);
             if (!g.options.stir) g.error = StirMessage();
         },
         {nullptr, "--stir Z1,W1,Z2,W2",
          "feste Mischwerte (je " + Span(0, StirState::kCounterLimit) +
              "); sonst laufen sie mit der Zeit weiter wie die Zeitgeber des Fensters"}},
        {"--code-table", FileName(), [](Given& g) { g.options.codeTable = g.text; },
         {nullptr, "--code-table DATEI", "Codetabelle (Vorgabe: VELKORAN.COD, siehe oben)"}},
        {"--special-chars", AnyText(),
         [](Given& g) {
             // Kept in a local until it has passed the checks, so that options.specialChars
             // receives only a set that is neither empty nor too long. The size is taken after
             // conversion to Windows-1252, where "ä" is one byte rather than the two of UTF-8.
             const std::optional<std::string> set = ProgramText(g);
             if (!set) return;
             if (set->empty()) {
                 g.error = kEmptySpecialCharSetMessage;
             } else if (set->size() > kSpecialCharSetCapacity) {
                 g.error = "--special-chars: Es sind höchstens " + std::to_string(kSpecialCharSetCapacity) +
                           " Sonderzeichen möglich, angegeben sind " + std::to_string(set->size()) + ".";
             } else {
                 g.options.specialChars = set;
             }
         },
         {nullptr, "--special-chars T", "Sonderzeichen (Vorgabe: Sonderzeichen_Auswahl der INI)"}},
        {"--umlaut-policy",
         OneOf({{"none", 0}, {"lower", kUmlautsLower}, {"upper", kUmlautsUpper},
                {"both", kUmlautsLower | kUmlautsUpper}},
               "--umlaut-policy erwartet none, lower, upper oder both."),
         [](Given& g) {
             // For example "upper" arrives as 2: 2 & 1 is 0 and 2 & 2 is not, so only alwaysUpper
             // is set. "none" arrives as 0 and still stores a policy, which differs from leaving
             // the option out.
             UmlautPolicyData policy;
             policy.alwaysLower = (g.number & kUmlautsLower) != 0;
             policy.alwaysUpper = (g.number & kUmlautsUpper) != 0;
             g.options.umlautPolicy = policy;
         },
         {nullptr, "--umlaut-policy P", "none, lower (nur kleine), upper (nur große) oder both"}},
        {"--settings", FileName(), [](Given& g) { g.options.settingsFile = g.text; },
         {nullptr, "--settings DATEI",
          "Einstellungsdatei (Vorgabe: VELKORAN.INI, siehe oben; fehlt sie, gelten die Standardwerte)"}},
        {"--new-code-table", FileNameIfGiven(),
         [](Given& g) {
             // The switch and the file name are stored separately: without a name newCodeTableFile
             // stays empty, which tells the caller that the default place was asked for.
             g.options.newCodeTable = true;
             if (g.hasText) g.options.newCodeTableFile = g.text;
         },
         {"Codetabelle", "--new-code-table [DATEI]",
          "erzeugt eine neue Codetabelle aus " + std::to_string(kCodeTableSize) +
              " Tastendrücken (Vorgabe: VELKORAN.COD, siehe oben). Tippen Sie an einem Terminal einen "
              "beliebigen Text; die Pausen zwischen den Tasten ergeben die Zufallszahlen."}},
        {"--count", Integer(kListCountMin, kListCountMax),
         [](Given& g) { g.options.count = static_cast<int>(g.number); },
         {"Liste", "--count N",
          "Anzahl der Passwörter, " + Span(kListCountMin, kListCountMax) + " (Vorgabe " +
              std::to_string(CliOptions{}.count) + ")"}},
        {"--window", Integer(0, kListWindowMax), [](Given& g) { g.options.window = static_cast<int>(g.number); },
         {nullptr, "--window N",
          "mit wie vielen der letzten Passwörter jedes neue verglichen wird, " + Span(0, kListWindowMax) +
              " (Vorgabe " + std::to_string(CliOptions{}.window) + ")"}},
        {"--min-diff", Integer(0, kListMinDifferencesMax),
         [](Given& g) { g.options.minDifferences = static_cast<int>(g.number); },
         {nullptr, "--min-diff M",
          "an wie vielen Stellen es sich mindestens von ihnen unterscheiden muss, " +
              Span(0, kListMinDifferencesMax) + " (Vorgabe " + std::to_string(CliOptions{}.minDifferences) +
              ")"}},
        {"--label",
         OneOf({{"none", static_cast<int>(ListLabelKind::None)},
                {"number", static_cast<int>(ListLabelKind::Numbered)},
                {"weekday", static_cast<int>(ListLabelKind::Weekday)},
                {"date", static_cast<int>(ListLabelKind::Date)},
                {"time", static_cast<int>(ListLabelKind::Time)}},
               "--label erwartet none, number, weekday, date oder time."),
         [](Given& g) { g.options.label = static_cast<ListLabelKind>(g.number); },
         {nullptr, "--label ART", "none, number, weekday, date oder time (Vorgabe none)"}},
        // Its form depends on --label, which may come later: ResolveLabelStart reads it.
        {"--start", AnyText(), [](Given& g) { g.options.start = g.text; },
         {nullptr, "--start WERT",
          "number: " + Span(0, kLabelStartMax) +
              " (Vorgabe 1); weekday: 1 (Montag) bis 7 oder der Name; date: JJJJ-MM-TT (Vorgabe heute; die "
              "Liste endet spätestens am " + IsoDateText(kLastLabelDay) + "); time: HH:MM:SS (Vorgabe jetzt)"}},
        {"--step", Integer(kLabelStepMin, kLabelStepMax),
         [](Given& g) { g.options.step = static_cast<int>(g.number); },
         {nullptr, "--step N",
          "Schrittweite, " + Span(kLabelStepMin, kLabelStepMax) + " (Vorgabe " + std::to_string(CliOptions{}.step) +
              "): Zahlen, Tage oder Stunden"}},
        {"--encoding",
         OneOf({{"utf8", static_cast<int>(OutputEncoding::Utf8)},
                {"utf-8", static_cast<int>(OutputEncoding::Utf8)},
                {"cp1252", static_cast<int>(OutputEncoding::Cp1252)}},
               "--encoding erwartet utf8 oder cp1252."),
         [](Given& g) { g.options.encoding = static_cast<OutputEncoding>(g.number); },
         {"Ausgabe", "--encoding E", "utf8 (Vorgabe) oder cp1252 für die Bytes des Programms"}},
        {"--output", FileName(),
         [](Given& g) {
             // Reached by "--output=" or by an empty argument after --output; both count as a
             // given value and so pass the parser's own test.
             if (g.text.empty()) {
                 g.error = "--output erwartet einen Dateinamen.";
             } else {
                 g.options.output = g.text;
             }
         },
         {nullptr, "--output DATEI",
          "schreibt die Liste wie „Speichern“ der Listenansicht (Windows-1252, CR LF) statt auf die "
          "Standardausgabe"}},
        {"--force", NoValue(), [](Given& g) { g.options.force = true; },
         {nullptr, "--force", "überschreibt eine vorhandene DATEI"}},
        {"--help", NoValue(), [](Given& g) { g.options.help = true; },
         {"Hilfe", "-h, --help", "zeigt diese Hilfe"}, "-h"},
        {"--version", NoValue(), [](Given& g) { g.options.version = true; },
         {nullptr, "--version", "zeigt die Version des Programms"}},
    };
    return rows;
}

// Needs the full name in exact case; abbreviations such as "--pat" are not found. Expects the name
// without "=VALUE".
const OptionRow* FindOption(const std::string& name) {
    for (const OptionRow& row : OptionTable()) {
        if (name == row.name) return &row;
    }
    return nullptr;
}

// "-h" stands alone: a short option takes no "=" and no value.
const OptionRow* FindShortOption(const std::string& argument) {
    for (const OptionRow& row : OptionTable()) {
        if (row.shortName != nullptr && argument == row.shortName) return &row;
    }
    return nullptr;
}

// Decides only whether an optional value follows. The test is anchored at position 0, so "a--b" is
// a value, and so is "-5", because a single dash counts only for a known short option.
bool IsOption(const std::string& argument) {
    return argument.rfind("--", 0) == 0 || FindShortOption(argument) != nullptr;
}

// Compares exactly, including case, so "JSON" does not match "json". On false `value` is left as
// it was.
bool FindWord(const ValueRule& rule, const std::string& text, long long& value) {
    for (const Word& word : rule.words) {
        if (text == word.text) {
            value = word.value;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Label starts

// One field of a date or time: a fixed number of digits within a range.
struct DigitField {
    // The digit count is exact, so leading zeros are required: a month is "02", not "2".
    std::size_t digits;
    int min;
    int max;
};

// How a date or time start is written, and the message for anything else.
struct FieldForm {
    char separator;
    std::array<DigitField, 3> fields;
    const char* error;
};

// The day limit of 31 is only a coarse filter that ignores the month; IsCalendarDay settles the
// rest.
const FieldForm kDateForm = {'-', {{{4, 1, 9999}, {2, 1, 12}, {2, 1, 31}}},
                             "--start erwartet für Datumsangaben ein gültiges Datum der Form JJJJ-MM-TT."};
// Hours end at 23 and seconds at 59, so "24:00:00" and "23:59:60" are refused.
const FieldForm kTimeForm = {':', {{{2, 0, 23}, {2, 0, 59}, {2, 0, 59}}},
                             "--start erwartet für Uhrzeiten eine gültige Zeit der Form HH:MM:SS."};

// "2024-02-29", "23:59:00": the fields' digits, one separator between them.
bool SplitFields(const std::string& text, const FieldForm& form, std::array<int, 3>& values) {
    // `at` moves through the text once and never passes its end. On false, `values` may already
    // hold the fields read before the fault.
    std::size_t at = 0;
    for (std::size_t k = 0; k < form.fields.size(); ++k) {
        const DigitField& field = form.fields[k];
        // The size test must come before the access, which also steps over the separator. The
        // first field has none before it.
        if (k > 0 && (at >= text.size() || text[at++] != form.separator)) return false;
        // Makes sure that the digit loop below stays within the text. `at` is at most text.size()
        // here, so the unsigned subtraction cannot wrap.
        if (text.size() - at < field.digits) return false;
        int value = 0;
        for (std::size_t end = at + field.digits; at < end; ++at) {
            if (text[at] < '0' || text[at] > '9') return false;
            value = value * 10 + (text[at] - '0');
        }
        if (value < field.min || value > field.max) return false;
        values[k] = value;
    }
    // Refuses anything after the last field, such as "12:00:00x" or a trailing blank.
    return at == text.size();
}

// A day past the month's end comes back from the round trip as another day.
bool IsCalendarDay(int year, int month, int day) {
    std::int64_t y = 0;
    int m = 0, d = 0;
    // 2023-02-29, for example, comes back as 1 March, so month and day differ and the date is
    // refused.
    CivilFromDays(DaysFromCivil(year, month, day), y, m, d);
    return y == year && m == month && d == day;
}

// Lower case and in the order of the numbers 1 to 7; WeekdayFromText returns the index plus one.
const char* const kWeekdayNames[7] = {"montag", "dienstag", "mittwoch", "donnerstag",
                                      "freitag", "samstag", "sonntag"};

// Returns 1 for Monday to 7 for Sunday, and 0 for anything else, which the caller takes as the
// failure mark.
int WeekdayFromText(const std::string& text) {
    long long number = 0;
    // Text that reads as a number is settled here: "8" gives 0 without a try at the names.
    if (ParseInteger(text, number)) return number >= 1 && number <= 7 ? static_cast<int>(number) : 0;
    std::string lower;
    // Folds only A to Z, independent of the locale, which is enough because the seven names are
    // plain ASCII. "Montag" and "MONTAG" both match, the short form "Mo" does not.
    for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (int k = 0; k < 7; ++k) {
        if (lower == kWeekdayNames[k]) return k + 1;
    }
    return 0;
}

}  // namespace

// Stops at the first fault with ok still false and a message in `error`; the options may then be
// partly filled and should not be used. Options with a value may be repeated: in "--count 3
// --count 5" the later handler call overwrites the earlier one, so 5 counts.
CliParseResult ParseCliOptions(const std::vector<std::string>& args) {
    CliParseResult result;
    CliOptions& o = result.options;
    std::string& error = result.error;

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Tested against the whole argument before the "--" check, which would otherwise turn "-h"
        // away as an unexpected argument. "-h=1" matches no short name and ends up there.
        const OptionRow* row = FindShortOption(name);
        if (row == nullptr) {
            if (name.rfind("--", 0) != 0) {
                error = "Unerwartetes Argument: „" + cp1252::Quotable(name) + "“.";
                return result;
            }
            // Splits at the first "=" only, so "--pattern=a=b" gives the value "a=b". The value
            // must be copied out before the name is cut. "--pattern=" yields a value that is
            // present but empty, unlike "--pattern" alone.
            if (const auto eq = name.find('='); eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.resize(eq);
            }
            row = FindOption(name);
        }
        if (row == nullptr) {
            error = "Unbekannte Option: „" + cp1252::Quotable(name) + "“.";
            return result;
        }
        const ValueRule& rule = row->rule;

        if (rule.kind == ValueKind::None) {
            if (value) {
                error = name + " erwartet keinen Wert.";
                return result;
            }
        } else if (rule.optional) {
            // The next argument is consumed only if it does not look like an option: "--strength
            // json" takes "json", while "--strength --seed 1" leaves "--seed" for the next pass.
            // Whatever is taken must then pass the word check, so "--strength abc" is an error.
            if (!value && i + 1 < args.size() && !IsOption(args[i + 1])) value = args[++i];
        } else if (!value) {
            if (i + 1 >= args.size()) {
                error = name + " erwartet einen Wert.";
                return result;
            }
            // A mandatory value is taken whatever it looks like, so "--pattern --help" makes
            // "--help" the pattern and shows no help.
            value = args[++i];
        }

        long long number = 0;
        if (rule.kind == ValueKind::Integer && !ParseInRange(name, *value, rule.min, rule.max, number, error)) {
            return result;
        }
        // `value` is tested first because an optional Choice may come without one; `number` then
        // stays 0.
        if (rule.kind == ValueKind::Choice && value && !FindWord(rule, *value, number)) {
            error = rule.otherWord;
            return result;
        }
        // Gives Given::text something to refer to when there is no value; it has to live until the
        // handler returns.
        const std::string noText;
        Given given{o, name, value ? *value : noText, value.has_value(), number, error};
        row->store(given);
        // Handlers return nothing, so a non-empty message is the sign of failure. This relies on
        // `error` being empty at the start of each pass.
        if (!error.empty()) return result;
    }

    if (o.classes && o.pattern) {
        error = "--classes und --pattern schließen einander aus: wählen Sie Optionen oder ein Muster.";
        return result;
    }
    if (o.templateName && (o.pattern || o.classes)) {
        // Only one of the two can be set here, since both together were refused just above, so
        // naming one is enough.
        error = std::string("--template und ") + (o.pattern ? "--pattern" : "--classes") +
                " schließen einander aus: die Vorlage ist das Muster.";
        return result;
    }
    // --classes lets through any 32-bit number, so this is where 0 is caught. Bits outside
    // kAllClasses do not count towards a choice, but they are not removed from the stored value
    // either.
    if (o.classes && (*o.classes & kAllClasses) == 0) {
        error = kNoClassMessage;
        return result;
    }
    if (o.pattern && o.pattern->empty()) {
        error = kNoPatternMessage;
        return result;
    }
    // The pattern is already Windows-1252, so its size in bytes is its number of characters, as
    // the message says.
    if (o.pattern && o.pattern->size() > kPatternCapacity) {
        error = "Das Muster ist zu lang: höchstens " + std::to_string(kPatternCapacity) +
                " Zeichen sind möglich, angegeben sind " + std::to_string(o.pattern->size()) + ".";
        return result;
    }
    // The estimate builds nothing, so it has no use for another task or a file.
    if (o.strength && (o.newCodeTable || o.listTemplates || o.output)) {
        // The message names one conflict, in the same order as the condition, even when several
        // apply.
        error = std::string("--strength und ") +
                (o.newCodeTable ? "--new-code-table" : o.listTemplates ? "--list-templates" : "--output") +
                " schließen einander aus: Mit --strength wird nichts erzeugt, nur die Stärke geschätzt.";
        return result;
    }
    // Catches an explicit "--label none" as well as a missing --label. Whether the start's text
    // suits the label is left to ResolveLabelStart.
    if (o.start && o.label == ListLabelKind::None) {
        error = "--start gehört zu --label number, weekday, date oder time.";
        return result;
    }
    // The only place that sets ok, reached after every check has passed.
    result.ok = true;
    return result;
}

// The unit of label.start depends on the kind: a plain number, a weekday from 1 to 7, days since
// 1970, or seconds since 1970 in local time. The label is reset first, so nothing from an earlier
// call survives, but after false its start is not to be used.
bool ResolveLabelStart(const CliOptions& options, std::int64_t localNow, ListLabel& label, std::string& error) {
    label = ListLabel{};
    label.kind = options.label;
    label.step = options.step;
    switch (options.label) {
        case ListLabelKind::None:
            return true;
        case ListLabelKind::Numbered: {
            long long number = 1;
            // `number` keeps its 1 when no start was given, which makes 1 the default although 0
            // is allowed.
            if (options.start && !ParseInRange("--start", *options.start, 0, kLabelStartMax, number, error)) return false;
            label.start = number;
            return true;
        }
        case ListLabelKind::Weekday: {
            label.start = 1;
            if (options.start) {
                label.start = WeekdayFromText(*options.start);
                if (label.start == 0) {
                    error = "--start erwartet für Wochentage eine Zahl von 1 (Montag) bis 7 (Sonntag) oder den Namen des Tages.";
                    return false;
                }
            }
            return true;
        }
        case ListLabelKind::Date:
        case ListLabelKind::Time: {
            // Dates count days, times seconds; both start from now unless told.
            const bool date = options.label == ListLabelKind::Date;
            // Rounds down for times before 1970 as well, where plain division would round towards
            // zero: -1 becomes (-1 - 86399) / 86400 = -1, the day before, not day 0.
            const std::int64_t today = (localNow >= 0 ? localNow : localNow - 86399) / 86400;
            if (!options.start) {
                label.start = date ? today : localNow;
                return true;
            }
            const FieldForm& form = date ? kDateForm : kTimeForm;
            std::array<int, 3> f{};
            // SplitFields must run first because it fills `f`. The calendar check applies to dates
            // only; for times the three fields are hours, minutes and seconds.
            if (!SplitFields(*options.start, form, f) || (date && !IsCalendarDay(f[0], f[1], f[2]))) {
                error = form.error;
                return false;
            }
            // A time is set on today's date, also when it has already passed: "01:00:00" gives
            // today * 86400 + 3600.
            label.start = date ? DaysFromCivil(f[0], f[1], f[2]) : today * 86400 + f[0] * 3600 + f[1] * 60 + f[2];
            return true;
        }
    }
    return true;
}

// Returns independent copies in table order. The null pointers of the table become empty strings,
// and they must be tested first because a std::string cannot be built from a null pointer.
std::vector<CliOptionInfo> CliOptionInfos() {
    std::vector<CliOptionInfo> infos;
    for (const OptionRow& row : OptionTable()) {
        CliOptionInfo info;
        info.name = row.name;
        if (row.shortName != nullptr) info.shortName = row.shortName;
        // The switch test comes first, since a switch also has `optional` false and would
        // otherwise be reported as Required.
        info.value = row.rule.kind == ValueKind::None ? CliOptionInfo::Value::None
                     : row.rule.optional               ? CliOptionInfo::Value::Optional
                                                       : CliOptionInfo::Value::Required;
        info.file = row.rule.file;
        for (const Word& word : row.rule.words) info.words.emplace_back(word.text);
        if (row.help.heading != nullptr) info.heading = row.help.heading;
        if (row.help.shown != nullptr) info.shown = row.help.shown;
        info.text = row.help.text;
        infos.push_back(std::move(info));
    }
    return infos;
}

namespace {

// Columns of UTF-8 text: one a character.
std::size_t Columns(const std::string& text) {
    std::size_t columns = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "ä", two bytes, counts
    // as one. This assumes characters that are one column wide.
    for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
}

// The width includes the indent, which leaves 78 - 22 = 56 columns for the text.
constexpr std::size_t kHelpWidth = 78;
constexpr std::size_t kHelpTextColumn = 22;

// "  --count N           Anzahl ...": the text wrapped beside the option, or
// below it when the option reaches into the text's column.
std::string HelpEntry(const std::string& shown, const std::string& text) {
    std::string out = "  " + shown;
    std::size_t column = 2 + Columns(shown);
    const std::string indent(kHelpTextColumn, ' ');
    // At least two blanks must separate option and text. "--code-table DATEI" ends at column 20
    // and just fits, with two blanks; "--new-code-table [DATEI]" ends at 26, so its text starts on
    // the next line.
    if (column + 2 > kHelpTextColumn) {
        out += "\n" + indent;
    } else {
        out += std::string(kHelpTextColumn - column, ' ');
    }
    column = kHelpTextColumn;
    bool lineStart = true;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find(' ', from);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(from, end - from);
        // Counts the blank before the word: from column 70 a word of 7 still fits, as 70 + 1 + 7 =
        // 78, and one of 8 wraps. A word too long for any line is written anyway, because
        // lineStart prevents a break before the first word of a line.
        if (!lineStart && column + 1 + Columns(word) > kHelpWidth) {
            out += "\n" + indent;
            column = kHelpTextColumn;
            lineStart = true;
        }
        if (!lineStart) {
            out += ' ';
            ++column;
        }
        out += word;
        column += Columns(word);
        lineStart = false;
        // Steps over the blank. After the last word this lies beyond the text's end, which stops
        // the loop.
        from = end + 1;
    }
    return out + "\n";
}

}  // namespace

// Places the entries generated from the table between two hand-written parts. Those parts are
// wrapped by hand, since HelpEntry formats only the options.
std::string CliHelpText() {
    std::string help = R"(Aufruf: velkoran-cli [OPTIONEN]

Erzeugt Passwörter wie das Programm Velkoran, aus Zeichen-Typen und einer
Längenangabe oder aus einem Muster, einzeln oder als Liste. Ohne Optionen
gelten die Einstellungen aus VELKORAN.INI.

Wo die Dateien liegen: Ist das Verzeichnis des Programms beschreibbar (eine
eigene Kopie, das Build-Verzeichnis), liegen die Einstellungen VELKORAN.INI
und die Codetabelle VELKORAN.COD neben dem Programm, sonst und bei einem
installierten Programm (dessen Hilfe in ../share/velkoran liegt) in
$XDG_CONFIG_HOME/velkoran, ohne diese Variable in ~/.config/velkoran; das
Verzeichnis wird bei Bedarf angelegt. Das Fensterprogramm velkoran hält es
genauso.
)";
    for (const CliOptionInfo& info : CliOptionInfos()) {
        if (!info.heading.empty()) help += "\n" + info.heading + ":\n";
        // A row with nothing to show, such as --max, is already covered by the entry before it.
        if (!info.shown.empty()) help += HelpEntry(info.shown, info.text);
    }
    help += R"(
Rückgabewerte: 0 fertig, 1 eine Datei konnte nicht gelesen oder geschrieben
werden, 2 ungültige Angaben, 130 abgebrochen (Strg+C; die bis dahin erzeugten
Passwörter werden ausgegeben).

Mehr in der Handbuchseite: man velkoran-cli
)";
    return help;
}
