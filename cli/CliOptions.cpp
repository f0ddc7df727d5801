#include "cli/CliOptions.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <utility>

#include "base/Cp1252.h"
#include "engine/Builder.h"
#include "engine/RandomSource.h"

namespace {

bool ParseInteger(const std::string& text, long long& value) {
    if (text.empty()) return false;
    std::size_t i = 0;
    if (text[0] == '+' || text[0] == '-') i = 1;
    if (i == text.size()) return false;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
    }
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

std::string RangeError(const std::string& option, long long lo, long long hi) {
    return option + " erwartet eine ganze Zahl von " + std::to_string(lo) + " bis " + std::to_string(hi) + ".";
}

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
    None,          // a switch: a value is refused
    Integer,       // a whole number within [min, max]
    Text,          // any text, from "--name=TEXT" or the next argument
    OptionalText,  // a text only when one follows that is not an option
    Choice,        // one of a few words
};

// A word a Choice accepts and what it stands for.
struct Word {
    const char* text;
    int value;
};

struct ValueRule {
    ValueKind kind = ValueKind::None;
    long long min = 0;  // Integer
    long long max = 0;
    std::vector<Word> words;           // Choice
    const char* otherWord = nullptr;   // Choice: the message for any other word
};

ValueRule Rule(ValueKind kind) {
    ValueRule rule;
    rule.kind = kind;
    return rule;
}
ValueRule NoValue() { return Rule(ValueKind::None); }
ValueRule AnyText() { return Rule(ValueKind::Text); }
ValueRule TextIfGiven() { return Rule(ValueKind::OptionalText); }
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

// What a row's handler receives; a handler that refuses the value sets `error`.
struct Given {
    CliOptions& options;
    const std::string& name;
    const std::string& text;  // as typed (UTF-8); empty when none was given
    bool hasText;
    long long number;         // Integer: the number; Choice: the word's value
    std::string& error;
};

struct OptionRow {
    const char* name;
    ValueRule rule;
    void (*store)(Given& given);
};

// The text in the program's character set, or nothing after setting the error.
std::optional<std::string> ProgramText(Given& given) {
    std::string out;
    cp1252::ConversionError fault;
    if (!cp1252::FromUtf8(given.text, out, &fault)) {
        given.error = given.name + ": " + cp1252::DescribeError(fault);
        return std::nullopt;
    }
    return out;
}

const char* const kStirMessage =
    "--stir erwartet vier Zahlen von 0 bis 1000, durch Kommas getrennt (Zähler1,Wert1,Zähler2,Wert2).";

// "Z1,W1,Z2,W2": exactly four numbers within the stir counters' range.
std::optional<std::array<std::int32_t, 4>> ParseStir(const std::string& text) {
    std::array<std::int32_t, 4> stir{};
    std::size_t from = 0;
    for (std::size_t k = 0; k < stir.size(); ++k) {
        const bool last = k + 1 == stir.size();
        const std::size_t comma = text.find(',', from);
        if (last != (comma == std::string::npos)) return std::nullopt;
        long long number = 0;
        if (!ParseInteger(text.substr(from, last ? std::string::npos : comma - from), number) || number < 0 ||
            number > StirState::kCounterLimit) {
            return std::nullopt;
        }
        stir[k] = static_cast<std::int32_t>(number);
        from = comma + 1;
    }
    return stir;
}

constexpr int kUmlautsLower = 1;
constexpr int kUmlautsUpper = 2;

const std::vector<OptionRow>& OptionTable() {
    static const std::vector<OptionRow> rows = {
        {"--help", NoValue(), [](Given& g) { g.options.help = true; }},
        {"--classes", Integer(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()),
         [](Given& g) { g.options.classes = static_cast<CharClassFlags>(g.number); }},
        {"--min", Integer(kMinLength, kMaxLength), [](Given& g) { g.options.minimum = static_cast<int>(g.number); }},
        {"--max", Integer(kMinLength, kMaxLength), [](Given& g) { g.options.maximum = static_cast<int>(g.number); }},
        // Its length is checked after all options, against the converted text.
        {"--pattern", AnyText(), [](Given& g) { g.options.pattern = ProgramText(g); }},
        // The name is looked up in the settings file, which is read later.
        {"--template", AnyText(), [](Given& g) { g.options.templateName = ProgramText(g); }},
        {"--list-templates", NoValue(), [](Given& g) { g.options.listTemplates = true; }},
        // "--strength", "--strength=json" or "--strength json": a value only when one follows.
        {"--strength", TextIfGiven(),
         [](Given& g) {
             if (!g.hasText || g.text == "text") {
                 g.options.strength = StrengthOutput::Text;
             } else if (g.text == "json") {
                 g.options.strength = StrengthOutput::Json;
             } else {
                 g.error = "--strength erwartet text, json oder keinen Wert.";
             }
         }},
        {"--seed", Integer(0, std::numeric_limits<std::uint32_t>::max()),
         [](Given& g) { g.options.seed = static_cast<std::uint32_t>(g.number); }},
        {"--stir", AnyText(),
         [](Given& g) {
             g.options.stir = ParseStir(g.text);
             if (!g.options.stir) g.error = kStirMessage;
         }},
        {"--code-table", AnyText(), [](Given& g) { g.options.codeTable = g.text; }},
        {"--special-chars", AnyText(),
         [](Given& g) {
             const std::optional<std::string> set = ProgramText(g);
             if (!set) return;
             if (set->empty()) {
                 g.error = kEmptySpecialCharSetMessage;
             } else if (set->size() > kSpecialCharSetCapacity) {
                 g.error = "--special-chars: Es sind höchstens 259 Sonderzeichen möglich, angegeben sind " +
                           std::to_string(set->size()) + ".";
             } else {
                 g.options.specialChars = set;
             }
         }},
        {"--umlaut-policy",
         OneOf({{"none", 0}, {"lower", kUmlautsLower}, {"upper", kUmlautsUpper},
                {"both", kUmlautsLower | kUmlautsUpper}},
               "--umlaut-policy erwartet none, lower, upper oder both."),
         [](Given& g) {
             UmlautPolicyData policy;
             policy.alwaysLower = (g.number & kUmlautsLower) != 0;
             policy.alwaysUpper = (g.number & kUmlautsUpper) != 0;
             g.options.umlautPolicy = policy;
         }},
        {"--settings", AnyText(), [](Given& g) { g.options.settingsFile = g.text; }},
        {"--new-code-table", TextIfGiven(),
         [](Given& g) {
             g.options.newCodeTable = true;
             if (g.hasText) g.options.newCodeTableFile = g.text;
         }},
        {"--count", Integer(kListCountMin, kListCountMax),
         [](Given& g) { g.options.count = static_cast<int>(g.number); }},
        {"--window", Integer(0, kListWindowMax), [](Given& g) { g.options.window = static_cast<int>(g.number); }},
        {"--min-diff", Integer(0, kListMinDifferencesMax),
         [](Given& g) { g.options.minDifferences = static_cast<int>(g.number); }},
        {"--label",
         OneOf({{"none", static_cast<int>(ListLabelKind::None)},
                {"number", static_cast<int>(ListLabelKind::Numbered)},
                {"weekday", static_cast<int>(ListLabelKind::Weekday)},
                {"date", static_cast<int>(ListLabelKind::Date)},
                {"time", static_cast<int>(ListLabelKind::Time)}},
               "--label erwartet none, number, weekday, date oder time."),
         [](Given& g) { g.options.label = static_cast<ListLabelKind>(g.number); }},
        // Its form depends on --label, which may come later: ResolveLabelStart reads it.
        {"--start", AnyText(), [](Given& g) { g.options.start = g.text; }},
        {"--step", Integer(kLabelStepMin, kLabelStepMax),
         [](Given& g) { g.options.step = static_cast<int>(g.number); }},
        {"--encoding",
         OneOf({{"utf8", static_cast<int>(OutputEncoding::Utf8)},
                {"utf-8", static_cast<int>(OutputEncoding::Utf8)},
                {"cp1252", static_cast<int>(OutputEncoding::Cp1252)}},
               "--encoding erwartet utf8 oder cp1252."),
         [](Given& g) { g.options.encoding = static_cast<OutputEncoding>(g.number); }},
        {"--output", AnyText(),
         [](Given& g) {
             if (g.text.empty()) {
                 g.error = "--output erwartet einen Dateinamen.";
             } else {
                 g.options.output = g.text;
             }
         }},
        {"--force", NoValue(), [](Given& g) { g.options.force = true; }},
    };
    return rows;
}

const OptionRow* FindOption(const std::string& name) {
    for (const OptionRow& row : OptionTable()) {
        if (name == row.name) return &row;
    }
    return nullptr;
}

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

const FieldForm kDateForm = {'-', {{{4, 1, 9999}, {2, 1, 12}, {2, 1, 31}}},
                             "--start erwartet für Datumsangaben ein gültiges Datum der Form JJJJ-MM-TT."};
const FieldForm kTimeForm = {':', {{{2, 0, 23}, {2, 0, 59}, {2, 0, 59}}},
                             "--start erwartet für Uhrzeiten eine gültige Zeit der Form HH:MM:SS."};

// "2024-02-29", "23:59:00": the fields' digits, one separator between them.
bool SplitFields(const std::string& text, const FieldForm& form, std::array<int, 3>& values) {
    std::size_t at = 0;
    for (std::size_t k = 0; k < form.fields.size(); ++k) {
        const DigitField& field = form.fields[k];
        if (k > 0 && (at >= text.size() || text[at++] != form.separator)) return false;
        if (text.size() - at < field.digits) return false;
        int value = 0;
        for (std::size_t end = at + field.digits; at < end; ++at) {
            if (text[at] < '0' || text[at] > '9') return false;
            value = value * 10 + (text[at] - '0');
        }
        if (value < field.min || value > field.max) return false;
        values[k] = value;
    }
    return at == text.size();
}

// A day past the month's end comes back from the round trip as another day.
bool IsCalendarDay(int year, int month, int day) {
    std::int64_t y = 0;
    int m = 0, d = 0;
    CivilFromDays(DaysFromCivil(year, month, day), y, m, d);
    return y == year && m == month && d == day;
}

const char* const kWeekdayNames[7] = {"montag", "dienstag", "mittwoch", "donnerstag",
                                      "freitag", "samstag", "sonntag"};

int WeekdayFromText(const std::string& text) {
    long long number = 0;
    if (ParseInteger(text, number)) return number >= 1 && number <= 7 ? static_cast<int>(number) : 0;
    std::string lower;
    for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (int k = 0; k < 7; ++k) {
        if (lower == kWeekdayNames[k]) return k + 1;
    }
    return 0;
}

}  // namespace

CliParseResult ParseCliOptions(const std::vector<std::string>& args) {
    CliParseResult result;
    CliOptions& o = result.options;
    std::string& error = result.error;

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        if (name.rfind("--", 0) != 0) {
            error = "Unerwartetes Argument: „" + cp1252::Quotable(name) + "“.";
            return result;
        }
        std::optional<std::string> value;
        if (const auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        const OptionRow* row = FindOption(name);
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
        } else if (rule.kind == ValueKind::OptionalText) {
            if (!value && i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) value = args[++i];
        } else if (!value) {
            if (i + 1 >= args.size()) {
                error = name + " erwartet einen Wert.";
                return result;
            }
            value = args[++i];
        }

        long long number = 0;
        if (rule.kind == ValueKind::Integer && !ParseInRange(name, *value, rule.min, rule.max, number, error)) {
            return result;
        }
        if (rule.kind == ValueKind::Choice && !FindWord(rule, *value, number)) {
            error = rule.otherWord;
            return result;
        }
        const std::string noText;
        Given given{o, name, value ? *value : noText, value.has_value(), number, error};
        row->store(given);
        if (!error.empty()) return result;
    }

    if (o.classes && o.pattern) {
        error = "--classes und --pattern schließen einander aus: wählen Sie Optionen oder ein Muster.";
        return result;
    }
    if (o.templateName && (o.pattern || o.classes)) {
        error = std::string("--template und ") + (o.pattern ? "--pattern" : "--classes") +
                " schließen einander aus: die Vorlage ist das Muster.";
        return result;
    }
    if (o.classes && (*o.classes & kAllClasses) == 0) {
        error = kNoClassMessage;
        return result;
    }
    if (o.pattern && o.pattern->empty()) {
        error = kNoPatternMessage;
        return result;
    }
    if (o.pattern && o.pattern->size() > kPatternCapacity) {
        error = "Das Muster ist zu lang: höchstens 1499 Zeichen sind möglich, angegeben sind " +
                std::to_string(o.pattern->size()) + ".";
        return result;
    }
    // The estimate builds nothing, so it has no use for another task or a file.
    if (o.strength && (o.newCodeTable || o.listTemplates || o.output)) {
        error = std::string("--strength und ") +
                (o.newCodeTable ? "--new-code-table" : o.listTemplates ? "--list-templates" : "--output") +
                " schließen einander aus: Mit --strength wird nichts erzeugt, nur die Stärke geschätzt.";
        return result;
    }
    if (o.start && o.label == ListLabelKind::None) {
        error = "--start gehört zu --label number, weekday, date oder time.";
        return result;
    }
    result.ok = true;
    return result;
}

bool ResolveLabelStart(const CliOptions& options, std::int64_t localNow, ListLabel& label, std::string& error) {
    label = ListLabel{};
    label.kind = options.label;
    label.step = options.step;
    switch (options.label) {
        case ListLabelKind::None:
            return true;
        case ListLabelKind::Numbered: {
            long long number = 1;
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
            const std::int64_t today = (localNow >= 0 ? localNow : localNow - 86399) / 86400;
            if (!options.start) {
                label.start = date ? today : localNow;
                return true;
            }
            const FieldForm& form = date ? kDateForm : kTimeForm;
            std::array<int, 3> f{};
            if (!SplitFields(*options.start, form, f) || (date && !IsCalendarDay(f[0], f[1], f[2]))) {
                error = form.error;
                return false;
            }
            label.start = date ? DaysFromCivil(f[0], f[1], f[2]) : today * 86400 + f[0] * 3600 + f[1] * 60 + f[2];
            return true;
        }
    }
    return true;
}

std::string CliHelpText() {
    return R"(Aufruf: velkoran-cli [OPTIONEN]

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

Quelle des Passworts:
  --classes N         Zeichen-Typen als Summe: 1 Kleinbuchstaben, 2 Zahlen,
                      4 Sonderzeichen, 8 Leerzeichen, 16 Umlaute,
                      32 Großbuchstaben (63 = alle); wählt „gemäß Optionen“
  --min N, --max N    kürzeste und längste Länge, je 1 bis 99; die längste
                      wird nur erreicht, wenn beide gleich sind
  --pattern MUSTER    wählt „gemäß Muster“: \NN ein Zeichen der Typen NN,
                      $NN 1 bis 10 solche Zeichen, \00 und $00 stehen für \
                      und $, alles andere wird übernommen (höchstens 1499)
  --template NAME     wählt „gemäß Muster“ mit dem Muster der Vorlage NAME
                      (genauer Name) aus dem Abschnitt [Vorlagen] der
                      Einstellungsdatei
  --list-templates    zeigt die gespeicherten Vorlagen: Name und Muster

Stärke:
  --strength[=json]   erzeugt kein Passwort, sondern schätzt, wie schwer die
                      Passwörter dieser Einstellungen zu erraten sind (in
                      Bit), und erklärt es; mit json (auch: --strength json)
                      als JSON-Objekt

Zufall:
  --seed N            startet den Zufallsgenerator mit N (0 bis 4294967295);
                      ohne: 32 Bit aus der Zufallsquelle des Systems
  --stir Z1,W1,Z2,W2  feste Mischwerte (je 0 bis 1000); sonst laufen sie mit
                      der Zeit weiter wie die Zeitgeber des Fensters
  --code-table DATEI  Codetabelle (Vorgabe: VELKORAN.COD, siehe oben)
  --special-chars T   Sonderzeichen (Vorgabe: Sonderzeichen_Auswahl der INI)
  --umlaut-policy P   none, lower (nur kleine), upper (nur große) oder both
  --settings DATEI    Einstellungsdatei (Vorgabe: VELKORAN.INI, siehe oben;
                      fehlt sie, gelten die Standardwerte)

Codetabelle:
  --new-code-table [DATEI]
                      erzeugt eine neue Codetabelle aus 100 Tastendrücken
                      (Vorgabe: VELKORAN.COD, siehe oben). Tippen Sie
                      an einem Terminal einen beliebigen Text; die Pausen
                      zwischen den Tasten ergeben die Zufallszahlen.

Liste:
  --count N           Anzahl der Passwörter, 1 bis 999 (Vorgabe 1)
  --window N          mit wie vielen der letzten Passwörter jedes neue
                      verglichen wird, 0 bis 999 (Vorgabe 1)
  --min-diff M        an wie vielen Stellen es sich mindestens von ihnen
                      unterscheiden muss, 0 bis 99 (Vorgabe 0)
  --label ART         none, number, weekday, date oder time (Vorgabe none)
  --start WERT        number: 0 bis 32000 (Vorgabe 1); weekday: 1 (Montag)
                      bis 7 oder der Name; date: JJJJ-MM-TT (Vorgabe heute;
                      die Liste endet spätestens am 9999-12-31);
                      time: HH:MM:SS (Vorgabe jetzt)
  --step N            Schrittweite, 1 bis 32000 (Vorgabe 1): Zahlen, Tage
                      oder Stunden

Ausgabe:
  --encoding E        utf8 (Vorgabe) oder cp1252 für die Bytes des Programms
  --output DATEI      schreibt die Liste wie „Speichern“ der Listenansicht
                      (Windows-1252, CR LF) statt auf die Standardausgabe
  --force             überschreibt eine vorhandene DATEI
  --help              zeigt diese Hilfe

Rückgabewerte: 0 fertig, 1 eine Datei konnte nicht gelesen oder geschrieben
werden, 2 ungültige Angaben, 130 abgebrochen (Strg+C; die bis dahin erzeugten
Passwörter werden ausgegeben).
)";
}
