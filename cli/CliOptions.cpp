#include "cli/CliOptions.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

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
        error = RangeError(option, lo, hi) + " Angegeben: „" + text + "“.";
        return false;
    }
    return true;
}

bool ToProgramText(const std::string& option, const std::string& utf8, std::string& out, std::string& error) {
    cp1252::ConversionError fault;
    if (!cp1252::FromUtf8(utf8, out, &fault)) {
        error = option + ": " + cp1252::DescribeError(fault);
        return false;
    }
    return true;
}

bool SplitDate(const std::string& text, int& year, int& month, int& day) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t k : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (text[k] < '0' || text[k] > '9') return false;
    }
    year = std::atoi(text.substr(0, 4).c_str());
    month = std::atoi(text.substr(5, 2).c_str());
    day = std::atoi(text.substr(8, 2).c_str());
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool SplitTime(const std::string& text, int& hour, int& minute, int& second) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
    for (std::size_t k : {0u, 1u, 3u, 4u, 6u, 7u}) {
        if (text[k] < '0' || text[k] > '9') return false;
    }
    hour = std::atoi(text.substr(0, 2).c_str());
    minute = std::atoi(text.substr(3, 2).c_str());
    second = std::atoi(text.substr(6, 2).c_str());
    return hour < 24 && minute < 60 && second < 60;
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
        std::optional<std::string> inlineValue;
        if (name.rfind("--", 0) == 0) {
            const auto eq = name.find('=');
            if (eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name.resize(eq);
            }
        } else {
            error = "Unerwartetes Argument: „" + name + "“.";
            return result;
        }
        auto takeValue = [&](std::string& value) {
            if (inlineValue) {
                value = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = name + " erwartet einen Wert.";
                return false;
            }
            value = args[++i];
            return true;
        };
        auto noValue = [&] {
            if (!inlineValue) return true;
            error = name + " erwartet keinen Wert.";
            return false;
        };
        std::string value;
        long long number = 0;

        if (name == "--help") {
            if (!noValue()) return result;
            o.help = true;
        } else if (name == "--classes") {
            if (!takeValue(value)) return result;
            if (!ParseInRange(name, value, std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max(), number, error)) {
                return result;
            }
            o.classes = static_cast<CharClassFlags>(number);
        } else if (name == "--min" || name == "--max") {
            if (!takeValue(value) || !ParseInRange(name, value, kMinLength, kMaxLength, number, error)) return result;
            (name == "--min" ? o.minimum : o.maximum) = static_cast<int>(number);
        } else if (name == "--pattern") {
            if (!takeValue(value)) return result;
            std::string text;
            if (!ToProgramText(name, value, text, error)) return result;
            o.pattern = text;
        } else if (name == "--seed") {
            if (!takeValue(value) ||
                !ParseInRange(name, value, 0, std::numeric_limits<std::uint32_t>::max(), number, error)) {
                return result;
            }
            o.seed = static_cast<std::uint32_t>(number);
        } else if (name == "--stir") {
            if (!takeValue(value)) return result;
            std::array<std::int32_t, 4> stir{};
            std::size_t from = 0;
            for (int k = 0; k < 4; ++k) {
                const auto comma = value.find(',', from);
                const bool last = k == 3;
                if (last != (comma == std::string::npos)) {
                    error = "--stir erwartet vier Zahlen von 0 bis 1000, durch Kommas getrennt (Zähler1,Wert1,Zähler2,Wert2).";
                    return result;
                }
                const std::string part = value.substr(from, last ? std::string::npos : comma - from);
                if (!ParseInteger(part, number) || number < 0 || number > StirState::kCounterLimit) {
                    error = "--stir erwartet vier Zahlen von 0 bis 1000, durch Kommas getrennt (Zähler1,Wert1,Zähler2,Wert2).";
                    return result;
                }
                stir[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(number);
                from = comma + 1;
            }
            o.stir = stir;
        } else if (name == "--code-table") {
            if (!takeValue(value)) return result;
            o.codeTable = value;
        } else if (name == "--special-chars") {
            if (!takeValue(value)) return result;
            std::string text;
            if (!ToProgramText(name, value, text, error)) return result;
            if (text.empty()) {
                error = "Bitte geben Sie mindestens einen Buchstaben ein!";
                return result;
            }
            if (text.size() > kSpecialCharSetCapacity) {
                error = "--special-chars: Es sind höchstens 259 Sonderzeichen möglich, angegeben sind " +
                        std::to_string(text.size()) + ".";
                return result;
            }
            o.specialChars = text;
        } else if (name == "--umlaut-policy") {
            if (!takeValue(value)) return result;
            UmlautPolicyData policy;
            if (value == "lower") policy.alwaysLower = true;
            else if (value == "upper") policy.alwaysUpper = true;
            else if (value == "both") policy.alwaysLower = policy.alwaysUpper = true;
            else if (value != "none") {
                error = "--umlaut-policy erwartet none, lower, upper oder both.";
                return result;
            }
            o.umlautPolicy = policy;
        } else if (name == "--settings") {
            if (!takeValue(value)) return result;
            o.settingsFile = value;
        } else if (name == "--new-code-table") {
            o.newCodeTable = true;
            if (inlineValue) {
                o.newCodeTableFile = *inlineValue;
            } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                o.newCodeTableFile = args[++i];
            }
        } else if (name == "--count") {
            if (!takeValue(value) || !ParseInRange(name, value, kListCountMin, kListCountMax, number, error)) return result;
            o.count = static_cast<int>(number);
        } else if (name == "--window") {
            if (!takeValue(value) || !ParseInRange(name, value, 0, kListWindowMax, number, error)) return result;
            o.window = static_cast<int>(number);
        } else if (name == "--min-diff") {
            if (!takeValue(value) || !ParseInRange(name, value, 0, kListMinDifferencesMax, number, error)) return result;
            o.minDifferences = static_cast<int>(number);
        } else if (name == "--label") {
            if (!takeValue(value)) return result;
            if (value == "none") o.label = ListLabelKind::None;
            else if (value == "number") o.label = ListLabelKind::Numbered;
            else if (value == "weekday") o.label = ListLabelKind::Weekday;
            else if (value == "date") o.label = ListLabelKind::Date;
            else if (value == "time") o.label = ListLabelKind::Time;
            else {
                error = "--label erwartet none, number, weekday, date oder time.";
                return result;
            }
        } else if (name == "--start") {
            if (!takeValue(value)) return result;
            o.start = value;
        } else if (name == "--step") {
            if (!takeValue(value) || !ParseInRange(name, value, kLabelStepMin, kLabelStepMax, number, error)) return result;
            o.step = static_cast<int>(number);
        } else if (name == "--encoding") {
            if (!takeValue(value)) return result;
            if (value == "utf8" || value == "utf-8") o.encoding = OutputEncoding::Utf8;
            else if (value == "cp1252") o.encoding = OutputEncoding::Cp1252;
            else {
                error = "--encoding erwartet utf8 oder cp1252.";
                return result;
            }
        } else if (name == "--output") {
            if (!takeValue(value)) return result;
            if (value.empty()) {
                error = "--output erwartet einen Dateinamen.";
                return result;
            }
            o.output = value;
        } else if (name == "--force") {
            if (!noValue()) return result;
            o.force = true;
        } else {
            error = "Unbekannte Option: „" + name + "“.";
            return result;
        }
    }

    if (o.classes && o.pattern) {
        error = "--classes und --pattern schließen einander aus: wählen Sie Optionen oder ein Muster.";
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
    const std::int64_t today = (localNow >= 0 ? localNow : localNow - 86399) / 86400;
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
        case ListLabelKind::Date: {
            label.start = today;
            if (options.start) {
                int year = 0, month = 0, day = 0;
                if (!SplitDate(*options.start, year, month, day)) {
                    error = "--start erwartet für Datumsangaben ein gültiges Datum der Form JJJJ-MM-TT.";
                    return false;
                }
                label.start = DaysFromCivil(year, month, day);
            }
            return true;
        }
        case ListLabelKind::Time: {
            label.start = localNow;
            if (options.start) {
                int hour = 0, minute = 0, second = 0;
                if (!SplitTime(*options.start, hour, minute, second)) {
                    error = "--start erwartet für Uhrzeiten eine gültige Zeit der Form HH:MM:SS.";
                    return false;
                }
                label.start = today * 86400 + hour * 3600 + minute * 60 + second;
            }
            return true;
        }
    }
    return true;
}

std::string CliHelpText() {
    return R"(Aufruf: velkoran-cli [OPTIONEN]

Erzeugt Passwörter wie das Programm Velkoran, aus Zeichen-Typen und einer
Längenangabe oder aus einem Muster, einzeln oder als Liste. Ohne Optionen
gelten die Einstellungen aus VELKORAN.INI neben dem Programm.

Quelle des Passworts:
  --classes N         Zeichen-Typen als Summe: 1 Kleinbuchstaben, 2 Zahlen,
                      4 Sonderzeichen, 8 Leerzeichen, 16 Umlaute,
                      32 Großbuchstaben (63 = alle); wählt „gemäß Optionen“
  --min N, --max N    kürzeste und längste Länge, je 1 bis 99; die längste
                      wird nur erreicht, wenn beide gleich sind
  --pattern MUSTER    wählt „gemäß Muster“: \NN ein Zeichen der Typen NN,
                      $NN 1 bis 10 solche Zeichen, \00 und $00 stehen für \
                      und $, alles andere wird übernommen (höchstens 1499)

Zufall:
  --seed N            startet den Zufallsgenerator mit N (0 bis 4294967295);
                      ohne: 32 Bit aus der Zufallsquelle des Systems
  --stir Z1,W1,Z2,W2  feste Mischwerte (je 0 bis 1000); sonst laufen sie mit
                      der Zeit weiter wie die Zeitgeber des Fensters
  --code-table DATEI  Codetabelle (Vorgabe: VELKORAN.COD neben dem Programm)
  --special-chars T   Sonderzeichen (Vorgabe: Sonderzeichen_Auswahl der INI)
  --umlaut-policy P   none, lower (nur kleine), upper (nur große) oder both
  --settings DATEI    Einstellungsdatei (Vorgabe: VELKORAN.INI neben dem
                      Programm; fehlt sie, gelten die Standardwerte)

Codetabelle:
  --new-code-table [DATEI]
                      erzeugt eine neue Codetabelle aus 100 Tastendrücken
                      (Vorgabe: VELKORAN.COD neben dem Programm). Tippen Sie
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
                      bis 7 oder der Name; date: JJJJ-MM-TT (Vorgabe heute);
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
