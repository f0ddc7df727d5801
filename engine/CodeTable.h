#pragma once
// The code table: 100 numbers made once from key-stroke timing, three of which
// go into every drawn character. It lives in a 414-byte file: the magic text
// "VELKORAN10CODE" followed by the 100 entries as little-endian int32.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int kCodeTableSize = 100;
inline constexpr char kCodeTableMagic[] = "VELKORAN10CODE";
inline constexpr std::size_t kCodeTableMagicLength = sizeof kCodeTableMagic - 1;  // 14
inline constexpr std::size_t kCodeTableFileSize = kCodeTableMagicLength + 4 * kCodeTableSize;  // 414

using CodeTableEntries = std::array<std::int32_t, kCodeTableSize>;

// Shown by both front ends: after a table was written, and when none loads.
inline constexpr const char* kCodeTableCreatedMessage = "Ihre neue Codetabelle wurde erzeugt.";
inline constexpr const char* kNoCodeTableMessage =
    "Auf die Codetabellen-Datei konnte nicht zugegriffen werden. Bitte erstellen Sie eine neue Codetabelle "
    "(über den Button \"Neue Codetabelle erzeugen\")!";

// All 0 until a load succeeds.
extern CodeTableEntries CodeTable;

// The file's bytes for a table.
std::string EncodeCodeTable(const CodeTableEntries& entries);

struct CodeTableSaveResult {
    bool ok = false;
    int error = 0;          // errno of the failure
    std::string caption;    // the message box's caption, by cause
    std::string text;       // the message box's text
};

// Writes the table file. The old file is replaced only once the new one is
// completely on disk, and only when it may be written at all, so a failed
// write never costs the user the table they had.
CodeTableSaveResult SaveCodeTable(const std::string& path, const CodeTableEntries& entries);
CodeTableSaveResult SaveCodeTable(const CodeTableEntries& entries);  // to CodeTableFile

// One key press of the code-table generator: the clock at that moment (whole
// seconds since 1970 and the millisecond part of the local time) and a few
// generator draws give one number of at most 200; with any clock past August
// 1970 the seconds alone exceed 200, and the number ends between 20 and 200.
std::int32_t MakeCodeTableEntry(std::int64_t seconds, int milliseconds);

// Clears CodeTable back to all 0; for tests and tools.
void ResetCodeTable();
