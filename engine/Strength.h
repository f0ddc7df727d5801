#pragma once
// How hard the passwords of a request are to guess, in bits, as three numbers:
//   the choices:   what length, classes and pattern allow if every choice
//                  were equally likely;
//   the picker:    what the character picker really delivers, measured on a
//                  fixed sample of picks over random seeds and stir values;
//   the generator: all passwords of a run follow from the 32-bit seed and the
//                  four stir values (and the code table).
// The estimate reads SpecialCharSet, UmlautPolicy and CodeTable, and leaves
// the generator's state and the stir values as it found them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Builder.h"
#include "engine/Common.h"

enum class StrengthLimit {
    Choices,    // the picker delivers nearly what the choices allow
    Picker,     // the picker favours some characters over others
    Generator,  // the seed and stir values hold fewer bits than the picker delivers
};

// The measured picks of one class set (the six class bits, never 0).
struct ClassSetSample {
    CharClassFlags flags = 0;
    int distinct = 0;  // distinct characters the classes allow
    int observed = 0;  // distinct characters seen in the sample
    // A character stands more than once among the candidates: a special
    // character typed twice, or one that is also a letter or digit. Such a
    // character is picked more often.
    bool repeats = false;
    double choiceBitsPerPosition = 0;  // log2(distinct)
    double minEntropyPerPosition = 0;  // -log2 of the highest observed frequency
    double shannonPerPosition = 0;     // -sum p log2 p over the observed frequencies
};

struct StrengthEstimate {
    double choiceBits = 0;
    // The min-entropy of the choices: the most likely password if every
    // character were equally likely. Below choiceBits when lengths vary (the
    // shortest length is the most likely) or a pattern has $NN runs.
    double choiceMinBits = 0;
    double pickerMinBits = 0;      // min-entropy: the single most likely password
    double pickerShannonBits = 0;  // Shannon entropy: the average guess
    double generatorBits = 0;
    double strengthBits = 0;       // the smaller of pickerMinBits and generatorBits
    StrengthLimit limit = StrengthLimit::Choices;
    std::uint32_t samplesPerClassSet = 0;
    std::vector<ClassSetSample> classSets;  // by ascending flags
};

// Picks sampled for each class set of a request, and for all its sets
// together: a pattern with more than three distinct sets gives each an equal
// share of the budget, so that no request costs much more than one set of
// 200,000 picks takes (some 30 ms in a Release build, 100 ms on a busy one).
struct StrengthSampling {
    std::uint32_t perClassSet = 200000;
    std::uint32_t budget = 600000;
};

// A measured min-entropy within this share of choiceMinBits counts as
// delivering what the choices allow.
inline constexpr double kChoicesLimitShare = 0.95;

// 32 + 4 * log2(1001): the seed's bits and the four stir values' range.
double GeneratorCeilingBits();

// For a request that RefusalOf accepts. The same request, special set,
// umlaut policy, code table and sampling always give the same numbers; both
// programs use the default sampling, smaller ones are for tests.
StrengthEstimate EstimateStrength(const PasswordRequest& request, const StrengthSampling& sampling = {});

// The estimate explained in German for the user, several lines, UTF-8.
std::string DescribeStrength(const StrengthEstimate& estimate);

// The estimate as a JSON object with English keys, numbers to two decimals.
std::string StrengthJson(const StrengthEstimate& estimate);
