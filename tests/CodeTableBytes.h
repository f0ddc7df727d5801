#pragma once
// Code-table files written and read by the tests themselves, so that the
// engine's own encoder is never the oracle of its reader.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

using TestTable = std::array<std::int32_t, 100>;

// Mostly the 20..200 of a generated table, plus two entries that fill all
// four bytes so that a wrong byte order or sign shows.
inline TestTable KnownTable() {
    TestTable entries{};
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<std::int32_t>(20 + (i * 73 + 11) % 181);
    entries[7] = 0x01020304;
    entries[42] = -5;
    return entries;
}

// "VELKORAN10CODE" and the first `count` entries, little-endian.
inline std::string TableBytes(const TestTable& entries, std::size_t count = 100,
                              const std::string& magic = "VELKORAN10CODE") {
    std::string bytes = magic;
    for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
        const auto u = static_cast<std::uint32_t>(entries[i]);
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((u >> shift) & 0xFFu);
    }
    return bytes;
}

// The entries of a complete 414-byte table file, or nothing.
inline std::optional<TestTable> ParseTableBytes(const std::string& bytes) {
    if (bytes.size() != 414 || bytes.compare(0, 14, "VELKORAN10CODE") != 0) return std::nullopt;
    TestTable entries{};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::uint32_t u = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            u |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[14 + 4 * i + k])) << (8 * k);
        }
        entries[i] = static_cast<std::int32_t>(u);
    }
    return entries;
}
