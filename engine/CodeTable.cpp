/*
 * Writes code tables to disk and makes the numbers that fill them. SaveCodeTable encodes the
 * entries it is handed and turns a failure's errno into message texts; it leaves CodeTable itself
 * unchanged. MakeCodeTableEntry returns one number per call and advances the shared generator by a
 * varying number of draws.
 */
#include "engine/CodeTable.h"

#include <cerrno>
#include <cstring>

#include "base/FileIO.h"
#include "base/Paths.h"
#include "engine/RandomSource.h"

CodeTableEntries CodeTable = {};

std::string EncodeCodeTable(const CodeTableEntries& entries) {
    std::string bytes(kCodeTableMagic, kCodeTableMagicLength);
    for (std::int32_t entry : entries) {
        // Unsigned shifts put the low byte first on any machine: 200 becomes C8 00 00 00.
        const auto u = static_cast<std::uint32_t>(entry);
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((u >> shift) & 0xFF);
    }
    return bytes;
}

CodeTableSaveResult SaveCodeTable(const std::string& path, const CodeTableEntries& entries) {
    CodeTableSaveResult result;
    // The table is the secret half of every password: for the user's eyes only.
    result.error = fileio::WriteAtomically(path, EncodeCodeTable(entries), false, fileio::InPlace::Allowed,
                                           fileio::NewFile::Private);
    if (result.error == 0) {
        result.ok = true;
        return result;
    }
    result.text = "Auf die Datei konnte nicht zugegriffen werden.";
    switch (result.error) {
        case EACCES:
        case EPERM:
        case EROFS:
            result.caption = "Fehler (Zugriff verweigert)";
            break;
        case EMFILE:
        case ENFILE:
            result.caption = "Fehler (zu viele offene Dateien)";
            break;
        default:
            result.caption = "Fehler (unbekannt)";
            break;
    }
    return result;
}

CodeTableSaveResult SaveCodeTable(const CodeTableEntries& entries) {
    return SaveCodeTable(CodeTableFile, entries);
}

std::int32_t MakeCodeTableEntry(std::int64_t seconds, int milliseconds) {
    const std::int32_t m = RandomSource::Next() % 500 + 50;
    const std::int32_t c = RandomSource::Next() % m;
    std::int64_t d = milliseconds + c + seconds / 100000;
    // Each k is 2 to 10, so d shrinks every round and the loop ends. From 17500, two rounds with k
    // = 10 give 1750, then 175. The smallest result of a division is 201 / 10 = 20.
    while (d > 200) {
        const std::int32_t k = RandomSource::Next() % 9 + 2;
        d /= k;
    }
    return static_cast<std::int32_t>(d);
}

void ResetCodeTable() { CodeTable.fill(0); }
