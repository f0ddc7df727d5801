#include "engine/Strength.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <string_view>
#include <utility>

#include "engine/RandomSource.h"

namespace {

constexpr double kLn2 = 0.69314718055994530942;

// Counts of a pattern's $NN escape: 1 to kMaxRunLength, drawn as Next() %
// kMaxRunLength + 1, which is uniform to within one part in 2^31 / 10.
constexpr double kMeanRunLength = (1 + kMaxRunLength) / 2.0;

// log2(2^x + 2^y), without leaving the range of a double for large x or y.
double Log2AddExp(double x, double y) {
    const double hi = std::max(x, y);
    const double lo = std::min(x, y);
    return hi + std::log1p(std::exp2(lo - hi)) / kLn2;
}

// log2(1 - 2^-x) for x > 0.
double Log2OneMinusExp2(double x) { return std::log1p(-std::exp2(-x)) / kLn2; }

// log2 of the sum of n^L for L = a..b (a <= b), with n = 2^log2n >= 1, as a
// closed geometric sum so that 99 lengths of 286 characters stay finite.
double Log2SumOfPowers(double log2n, std::int64_t a, std::int64_t b) {
    const double m = static_cast<double>(b - a + 1);
    if (log2n == 0) return std::log2(m);
    // n^a (n^m - 1) / (n - 1)
    return static_cast<double>(a) * log2n + m * log2n + Log2OneMinusExp2(m * log2n) - log2n -
           Log2OneMinusExp2(log2n);
}

// The distinct characters of a set's candidates, and whether any stands
// more than once in one pass of them.
void CountCandidates(CharClassFlags set, ClassSetSample& out) {
    char buffer[kCandidateCapacity];
    const std::size_t length = BuildCandidateString(set, buffer);
    std::array<bool, 256> seen{};
    out.distinct = 0;
    for (std::size_t i = 0; i < length; ++i) {
        bool& s = seen[static_cast<unsigned char>(buffer[i])];
        out.distinct += s ? 0 : 1;
        s = true;
    }
    out.repeats = static_cast<std::size_t>(out.distinct) * kCandidatePasses < length;
}

// Everything the sampling overwrites, put back however the estimate ends, so
// that an estimate never changes the next password the program makes.
class GeneratorStateGuard {
public:
    GeneratorStateGuard()
        : state_(RandomSource::state),
          counter1_(StirState::counter1),
          value1_(StirState::value1),
          counter2_(StirState::counter2),
          value2_(StirState::value2) {}
    ~GeneratorStateGuard() {
        RandomSource::state = state_;
        StirState::counter1 = counter1_;
        StirState::value1 = value1_;
        StirState::counter2 = counter2_;
        StirState::value2 = value2_;
    }
    GeneratorStateGuard(const GeneratorStateGuard&) = delete;
    GeneratorStateGuard& operator=(const GeneratorStateGuard&) = delete;

private:
    std::uint64_t state_;
    std::int32_t counter1_, value1_, counter2_, value2_;
};

// A fixed sampler, not the system's entropy: the window program and the
// command line must show the same numbers for the same settings. Each class
// set draws from its own stream, so its numbers do not depend on the other
// sets of the request.
constexpr std::uint64_t kSamplerSeed = 0x56454C4B4F52414EULL;  // "VELKORAN"

// 0..1000; the modulo's bias is below 2^-54.
std::int32_t StirValue(std::mt19937_64& sampler) {
    return static_cast<std::int32_t>(sampler() % (StirState::kCounterLimit + 1));
}

ClassSetSample SampleClassSet(CharClassFlags set, std::uint32_t samples) {
    ClassSetSample out;
    out.flags = set;
    CountCandidates(set, out);
    out.choiceBitsPerPosition = std::log2(static_cast<double>(out.distinct));

    std::mt19937_64 sampler(kSamplerSeed + static_cast<std::uint64_t>(set));
    std::array<std::uint32_t, 256> counts{};
    for (std::uint32_t i = 0; i < samples; ++i) {
        RandomSource::Seed(static_cast<std::uint32_t>(sampler() >> 32));
        StirState::counter1 = StirValue(sampler);
        StirState::value1 = StirValue(sampler);
        StirState::counter2 = StirValue(sampler);
        StirState::value2 = StirValue(sampler);
        ++counts[static_cast<unsigned char>(PickCharacter(set))];
    }

    // With N picks and counts c: -log2(max c / N), and
    // -sum (c/N) log2(c/N) = log2 N - sum c log2 c / N.
    const double n = static_cast<double>(samples);
    std::uint32_t highest = 0;
    double weighted = 0;
    for (const std::uint32_t c : counts) {
        if (c == 0) continue;
        ++out.observed;
        highest = std::max(highest, c);
        weighted += static_cast<double>(c) * std::log2(static_cast<double>(c));
    }
    out.minEntropyPerPosition = std::log2(n) - std::log2(static_cast<double>(highest));
    out.shannonPerPosition = std::log2(n) - weighted / n;
    return out;
}

// What the pattern draws, element by element. The password's own cap of
// 1499 characters is left out: only $NN runs could reach it, and a pattern
// that long has far more bits than the generator can deliver anyway.
struct PatternElement {
    bool run;  // $NN: 1 to kMaxRunLength characters; else \NN: one
    CharClassFlags set;
};

std::vector<PatternElement> DrawingElements(std::string_view pattern) {
    std::vector<PatternElement> elements;
    ForEachPatternPiece(pattern, [&elements](const PatternPiece& piece) {
        // Flags without a class draw no character; a run of them shows nothing.
        const CharClassFlags set = piece.flags & kAllClasses;
        if (piece.kind != PatternPiece::Literal && set != 0) {
            elements.push_back({piece.kind == PatternPiece::Run, set});
        }
        return true;
    });
    return elements;
}

struct Bits {
    double choice = 0;
    double choiceMin = 0;
    double minEntropy = 0;
    double shannon = 0;
};

// Lengths lo..hi-1, each as likely, or lo alone when both are equal; a
// length of 0 or less builds the empty password.
Bits OptionsBits(int minimum, int maximum, const ClassSetSample& s) {
    std::int64_t lo = minimum;
    std::int64_t hi = maximum;
    if (lo > hi) std::swap(lo, hi);
    const std::int64_t first = lo;
    const std::int64_t last = lo == hi ? lo : hi - 1;
    const double lengths = static_cast<double>(last - first + 1);
    const double log2Lengths = std::log2(lengths);

    const std::int64_t empty = std::max<std::int64_t>(0, std::min<std::int64_t>(last, 0) - first + 1);
    const double emptyShare = static_cast<double>(empty) / lengths;
    const std::int64_t a = std::max<std::int64_t>(first, 1);  // the shortest length with characters
    const bool nonEmpty = last >= a;

    // The most likely password: the empty one, or one of the shortest length
    // with the most likely character everywhere.
    auto minEntropy = [&](double perPosition) {
        double bits = INFINITY;
        if (empty > 0) bits = -std::log2(emptyShare);
        if (nonEmpty) bits = std::min(bits, log2Lengths + static_cast<double>(a) * perPosition);
        return bits;
    };

    Bits bits;
    bits.choiceMin = minEntropy(s.choiceBitsPerPosition);
    bits.minEntropy = minEntropy(s.minEntropyPerPosition);
    if (empty > 0) bits.shannon = -emptyShare * std::log2(emptyShare);
    if (nonEmpty) {
        const double m = static_cast<double>(last - a + 1);
        const double sum = Log2SumOfPowers(s.choiceBitsPerPosition, a, last);
        bits.choice = empty > 0 ? Log2AddExp(0, sum) : sum;  // 2^0: the one empty password
        const double meanLength = m * static_cast<double>(a + last) / 2 / lengths;
        bits.shannon += m / lengths * log2Lengths + meanLength * s.shannonPerPosition;
    }
    return bits;
}

Bits PatternBits(const std::vector<PatternElement>& elements, const std::map<CharClassFlags, ClassSetSample>& sets) {
    const double log2Runs = std::log2(static_cast<double>(kMaxRunLength));
    Bits bits;
    for (const PatternElement& e : elements) {
        const ClassSetSample& s = sets.at(e.set);
        if (e.run) {
            bits.choice += Log2SumOfPowers(s.choiceBitsPerPosition, 1, kMaxRunLength);
            // The most likely run is one character long.
            bits.choiceMin += log2Runs + s.choiceBitsPerPosition;
            bits.minEntropy += log2Runs + s.minEntropyPerPosition;
            bits.shannon += log2Runs + kMeanRunLength * s.shannonPerPosition;
        } else {
            bits.choice += s.choiceBitsPerPosition;
            bits.choiceMin += s.choiceBitsPerPosition;
            bits.minEntropy += s.minEntropyPerPosition;
            bits.shannon += s.shannonPerPosition;
        }
    }
    return bits;
}

// ---------------------------------------------------------------------------
// Text

// Rounded by hand: the window program runs under the user's locale, whose
// printf would change the decimal sign.
std::string Decimal(double value, int decimals, char point) {
    const double scale = decimals == 1 ? 10.0 : 100.0;
    const long long scaled = std::llround(value * scale);
    const long long whole = std::llabs(scaled) / static_cast<long long>(scale);
    std::string fraction = std::to_string(std::llabs(scaled) % static_cast<long long>(scale));
    fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
    return (scaled < 0 ? "-" : "") + std::to_string(whole) + point + fraction;
}

std::string GermanBits(double value) { return Decimal(value, 1, ',') + " Bit"; }

// 200000 as "200.000".
std::string GermanCount(std::uint64_t value) {
    std::string digits = std::to_string(value);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ".");
    return digits;
}

const char* const kClassNames[6] = {"Kleinbuchstaben", "Zahlen", "Sonderzeichen",
                                    "Leerzeichen", "Umlaute", "Großbuchstaben"};

std::string ClassSetName(CharClassFlags set) {
    std::string name;
    for (int bit = 0; bit < 6; ++bit) {
        if ((set & (1 << bit)) == 0) continue;
        if (!name.empty()) name += ", ";
        name += kClassNames[bit];
    }
    return name + " (" + std::to_string(set) + ")";
}

std::string LimitSentence(const StrengthEstimate& e) {
    const bool repeats =
        std::any_of(e.classSets.begin(), e.classSets.end(), [](const ClassSetSample& s) { return s.repeats; });
    switch (e.limit) {
        case StrengthLimit::Generator:
            return "Begrenzt durch den Zufallsgenerator: Die Zeichenwahl gäbe " + GermanBits(e.pickerMinBits) +
                   " her, doch gegen jemanden, der Ihre Codetabelle kennt, hat kein Passwort mehr als " +
                   GermanBits(e.generatorBits) +
                   ". Längere Passwörter oder mehr Zeichen-Typen ändern daran nichts. Halten Sie die Codetabelle "
                   "(VELKORAN.COD) geheim; sie ist aber nur halbwegs geheim, denn sie liegt als Datei auf dem "
                   "Rechner, und wer sie besitzt, steht nur noch vor dieser Grenze.";
        case StrengthLimit::Choices:
            return "Begrenzt durch die Auswahl: Die Zeichenwahl liefert fast alles (mindestens 95 %), was Längen, "
                   "Zeichen-Typen und Muster für den besten Rateversuch erlauben. Mehr Stärke bringen längere "
                   "Passwörter (vor allem eine größere Mindestlänge), mehr Zeichen-Typen oder im Muster mehr "
                   "Stellen und Stellen mit mehr Zeichen-Typen.";
        case StrengthLimit::Picker:
            return "Begrenzt durch die Zeichenwahl: Sie liefert mit " + GermanBits(e.pickerMinBits) +
                   " mehr als 5 % weniger, als die Auswahl für den besten Rateversuch erlaubt (" +
                   GermanBits(e.choiceMinBits) +
                   "), weil sie manche Zeichen häufiger wählt als andere. Längere Passwörter oder mehr "
                   "Zeichen-Typen heben auch diesen Wert." +
                   (repeats ? " Zeichen, die unter den Sonderzeichen doppelt oder auch als Buchstabe oder Ziffer "
                              "stehen, werden öfter gewählt; ohne solche Wiederholungen wird die Wahl gleichmäßiger."
                            : "");
    }
    return {};
}

const char* LimitKey(StrengthLimit limit) {
    switch (limit) {
        case StrengthLimit::Choices:
            return "choices";
        case StrengthLimit::Picker:
            return "picker";
        case StrengthLimit::Generator:
            return "generator";
    }
    return "";
}

}  // namespace

double GeneratorCeilingBits() { return 32 + 4 * std::log2(static_cast<double>(StirState::kCounterLimit + 1)); }

StrengthEstimate EstimateStrength(const PasswordRequest& request, const StrengthSampling& sampling) {
    std::vector<PatternElement> elements;
    std::vector<CharClassFlags> wanted;
    if (request.optionsMode) {
        wanted.push_back(request.flags & kAllClasses);
    } else {
        elements = DrawingElements(request.pattern);
        for (const PatternElement& e : elements) wanted.push_back(e.set);
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    }

    StrengthEstimate estimate;
    if (!wanted.empty()) {
        const std::uint32_t share = sampling.budget / static_cast<std::uint32_t>(wanted.size());
        estimate.samplesPerClassSet = std::max<std::uint32_t>(1, std::min(sampling.perClassSet, share));
    }
    std::map<CharClassFlags, ClassSetSample> sets;
    {
        const GeneratorStateGuard guard;
        for (const CharClassFlags set : wanted) {
            sets[set] = SampleClassSet(set, estimate.samplesPerClassSet);
            estimate.classSets.push_back(sets[set]);
        }
    }

    const Bits bits = request.optionsMode
                          ? OptionsBits(request.minimum, request.maximum, sets.at(request.flags & kAllClasses))
                          : PatternBits(elements, sets);
    estimate.choiceBits = bits.choice;
    estimate.choiceMinBits = bits.choiceMin;
    estimate.pickerMinBits = bits.minEntropy;
    estimate.pickerShannonBits = bits.shannon;
    estimate.generatorBits = GeneratorCeilingBits();
    estimate.strengthBits = std::min(estimate.pickerMinBits, estimate.generatorBits);
    // The picker is measured against the choices' own min-entropy, not
    // choiceBits: with varying lengths even a perfect picker stays far below.
    if (estimate.generatorBits < estimate.pickerMinBits) {
        estimate.limit = StrengthLimit::Generator;
    } else if (estimate.pickerMinBits >= kChoicesLimitShare * estimate.choiceMinBits) {
        estimate.limit = StrengthLimit::Choices;
    } else {
        estimate.limit = StrengthLimit::Picker;
    }
    return estimate;
}

std::string DescribeStrength(const StrengthEstimate& e) {
    std::string text = "Geschätzte Stärke: " + GermanBits(e.strengthBits) + "\n";
    text += "Auswahl: " + GermanBits(e.choiceBits) +
            " – so viel hätte ein Passwort, wenn jede Länge und jedes erlaubte Zeichen an jeder Stelle gleich "
            "wahrscheinlich wäre.";
    if (GermanBits(e.choiceMinBits) != GermanBits(e.choiceBits)) {
        text += " Weil die Länge wechselt, ist die kürzeste der beste einzelne Rateversuch; für ihn bleiben davon " +
                GermanBits(e.choiceMinBits) + ".";
    }
    text += "\n";
    text += "Zeichenwahl, gemessen: " + GermanBits(e.pickerMinBits) + " Min-Entropie, " +
            GermanBits(e.pickerShannonBits) +
            " Shannon-Entropie – was die Zeichenwahl des Programms tatsächlich liefert. Die Min-Entropie misst den "
            "besten einzelnen Rateversuch (die kürzeste Länge, an jeder Stelle das häufigste Zeichen), die "
            "Shannon-Entropie den Durchschnitt.\n";
    text += "Zufallsgenerator: " + GermanBits(e.generatorBits) +
            " – alle Passwörter eines Laufs folgen aus dem 32-Bit-Startwert, den vier Mischwerten (je 0 bis " +
            std::to_string(StirState::kCounterLimit) +
            ") und der Codetabelle. Das ist eine großzügige Obergrenze: Zwei der Mischwerte stammen aus dem "
            "Zufallsgenerator selbst, und die Zähler folgen der Zeit seit dem Programmstart.\n";
    if (e.classSets.empty()) {
        text += "Das Muster zieht keine Zeichen; es besteht nur aus festen Zeichen.\n";
    } else {
        text += "Gemessen an " + GermanCount(e.samplesPerClassSet) +
                " Zeichen je Zusammenstellung von Zeichen-Typen, jedes mit zufälligem Startwert und zufälligen "
                "Mischwerten; je Stelle:\n";
        for (const ClassSetSample& s : e.classSets) {
            text += "  " + ClassSetName(s.flags) + ": " + std::to_string(s.distinct) + " Zeichen, " +
                    GermanBits(s.choiceBitsPerPosition) + " möglich, " + GermanBits(s.minEntropyPerPosition) +
                    " Min-Entropie, " + GermanBits(s.shannonPerPosition) + " Shannon-Entropie\n";
        }
    }
    text += LimitSentence(e) + "\n";
    text += "Nicht erfasst: Ein Passwort, das aufgeschrieben, weitergegeben oder mehrfach verwendet wird, ist "
            "schwächer, als diese Zahlen sagen. Die Schätzung nimmt an, dass ein Angreifer Ihre Einstellungen "
            "kennt (Zeichen-Typen, Längen, Sonderzeichen, das Muster samt seinen festen Zeichen). Sie zieht die "
            "Mischwerte für jedes Zeichen neu, ein Passwort aber alle seine Zeichen mit denselben: Ist dabei "
            "Wert1 gleich 0 (etwa eines von 1001 Malen), hängt kein Zeichen von der Codetabelle ab, und das "
            "Passwort besteht oft aus einem einzigen, wiederholten Zeichen.\n";
    return text;
}

std::string StrengthJson(const StrengthEstimate& e) {
    auto number = [](double value) { return Decimal(value, 2, '.'); };
    std::string json = "{\n";
    json += "  \"choice_bits\": " + number(e.choiceBits) + ",\n";
    json += "  \"choice_min_entropy_bits\": " + number(e.choiceMinBits) + ",\n";
    json += "  \"picker_min_entropy_bits\": " + number(e.pickerMinBits) + ",\n";
    json += "  \"picker_shannon_bits\": " + number(e.pickerShannonBits) + ",\n";
    json += "  \"generator_bits\": " + number(e.generatorBits) + ",\n";
    json += "  \"strength_bits\": " + number(e.strengthBits) + ",\n";
    json += std::string("  \"limit\": \"") + LimitKey(e.limit) + "\",\n";
    json += "  \"samples_per_class_set\": " + std::to_string(e.samplesPerClassSet) + ",\n";
    json += "  \"class_sets\": [";
    for (std::size_t i = 0; i < e.classSets.size(); ++i) {
        const ClassSetSample& s = e.classSets[i];
        json += std::string(i == 0 ? "\n" : ",\n") + "    {\"flags\": " + std::to_string(s.flags) +
                ", \"distinct\": " + std::to_string(s.distinct) + ", \"observed\": " + std::to_string(s.observed) +
                ", \"repeats\": " + (s.repeats ? "true" : "false") +
                ", \"choice_bits_per_position\": " + number(s.choiceBitsPerPosition) +
                ", \"min_entropy_per_position\": " + number(s.minEntropyPerPosition) +
                ", \"shannon_per_position\": " + number(s.shannonPerPosition) + "}";
    }
    json += e.classSets.empty() ? "]\n" : "\n  ]\n";
    json += "}\n";
    return json;
}
