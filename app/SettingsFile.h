#pragma once
// The settings file: an INI file of Windows-1252 text with CR LF line ends.
//
// Reading follows the rules of the platform's profile reader: section and key
// names match without regard to letter case; a value is everything after the
// first '=' with blanks trimmed at both ends and one enclosing pair of single
// or double quotation marks dropped; a text read is cut to its buffer length
// less one. A missing file, section or key yields the default, silently.
//
// Writing replaces the value in place, adds a new key at the end of its
// section and a new section at the end of the file; everything it does not
// touch (unknown sections, plug-in keys, comments, blank lines) is kept byte
// for byte. Each write re-reads the file and replaces it atomically, so a crash
// never leaves half a file. A write that would corrupt the format (a CR, LF
// or zero byte in any part, '=' or a leading '[' in a key, ']' in a section)
// is refused and changes nothing, as is a write to a file that cannot be
// read or written.

#include <cstddef>
#include <cstdint>
#include <string>

namespace settings {

// The integer read: the leading decimal number of the value (optional sign),
// saturated to 32 bits; a value without digits reads 0; an empty or missing
// value reads `defaultValue`.
std::int32_t ReadInt(const std::string& path, const std::string& section, const std::string& key,
                     std::int32_t defaultValue);

// The text read, or `defaultValue`, cut to `bufferLength` - 1 characters.
std::string ReadText(const std::string& path, const std::string& section, const std::string& key,
                     const std::string& defaultValue, std::size_t bufferLength);

// Writes `value` as the key's text. Returns whether the file now holds it.
bool WriteText(const std::string& path, const std::string& section, const std::string& key,
               const std::string& value);

// Writes an integer or boolean as "%d" text.
bool WriteInt(const std::string& path, const std::string& section, const std::string& key,
              std::int32_t value);

// Writes no value: removes the key. Removing a missing key succeeds.
bool RemoveKey(const std::string& path, const std::string& section, const std::string& key);

// Whether a text can be written as a value without changing the file's
// structure (no CR, LF or zero byte). Front ends refuse such input where it
// is typed.
bool IsStorableValue(const std::string& value);

}  // namespace settings
