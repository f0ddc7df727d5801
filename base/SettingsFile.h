#pragma once
// The settings file: an INI file of Windows-1252 text with CR LF line ends.
//
// Reading: section and key names match without regard to letter case; a value is everything after the
// first '=' with blanks trimmed at both ends and one enclosing pair of single
// or double quotation marks dropped; a text read is cut to its buffer length
// less one. A missing file, section or key yields the default, silently.
//
// Writing replaces the value in place, adds a new key at the end of its
// section and a new section at the end of the file; everything it does not
// touch (unknown sections, plug-in keys, comments, blank lines) is kept byte
// for byte. Each write replaces the file atomically, so a crash never leaves
// half a file; only where the folder takes no new file but the file itself
// may be written is it overwritten in place, which a kill in the middle can
// cut (fileio::WriteAtomically). A write that would corrupt the format (a CR, LF or zero byte in
// any part, '=' or a leading '[' in a key, ']' in a section) is refused and
// changes nothing, as is a write to a file that cannot be read or written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The section of the program's own settings, which the windows share.
inline constexpr const char* kSectionSettings = "Einstellungen";

// The message for a settings file that could not be written (UTF-8).
std::string SettingsWriteErrorMessage(const std::string& path, int error);

namespace settings {

// The file's content, read once, for a group of reads and changes: the
// window's start reads twenty keys and its close writes fifteen, and each
// group should cost one read and, for changes, one atomic replace. Reads and
// changes give exactly what the same key-by-key calls on the file give.
// A settings file of this program holds a few kilobytes (a template holds at
// most 1,800 bytes); a larger file than this is no settings file and is
// neither read nor ever replaced.
inline constexpr std::size_t kFileSizeLimit = 4 * 1024 * 1024;

// One section's keys, read in one pass: looking up thousands of keys (the
// templates) costs one scan of the file, not one scan per key.
class Section {
public:
    struct Entry {
        std::string key;        // as the file spells it (trimmed)
        std::string value;      // trimmed and unquoted, in program text; empty when unreadable
        bool readable = true;   // false: a UTF-8 value with a character Windows-1252 lacks
        std::string fileValue;  // everything after the '=', byte for byte as the file holds it
    };

    // The first entry whose key matches (letter case ignored), or null.
    const Entry* Find(const std::string& key) const;
    // What Document::ReadText gives for the key.
    std::string ReadText(const std::string& key, const std::string& defaultValue, std::size_t bufferLength) const;
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    friend class Document;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;  // key identity -> first entry
};

// One change of a batch (Document::Apply).
struct Change {
    enum class Kind {
        Text,       // `value` is program text, stored as WriteText stores it
        FileBytes,  // `value` goes after the '=' exactly as given (a value read as Entry::fileValue)
        Remove,     // the key is removed
    };
    std::string key;
    std::string value;
    Kind kind = Kind::Text;
};

class Document {
public:
    // Reads `path`. A missing file, and anything that is no file (a named
    // pipe, a device, a directory), is an empty document; a file that exists
    // but cannot be read (no rights, larger than kFileSizeLimit) gives
    // defaults to every read and refuses Save, so that it is never replaced.
    // A file that begins with the UTF-8 byte-order mark is read as UTF-8 and
    // written back as UTF-8 with its mark; a value in it with a character
    // Windows-1252 lacks reads as missing.
    static Document Load(const std::string& path);

    // 0, or the errno of a file that could not be read (never ENOENT).
    int LoadError() const { return loadError_; }
    const std::string& Bytes() const { return text_; }

    std::int32_t ReadInt(const std::string& section, const std::string& key, std::int32_t defaultValue) const;
    std::string ReadText(const std::string& section, const std::string& key, const std::string& defaultValue,
                         std::size_t bufferLength) const;

    // Whether the key is there but holds a value the program cannot read
    // (a UTF-8 value with a character Windows-1252 lacks). The reads give the
    // default for it, and a value the program only read must not be written
    // over it: it is the user's, and lost once replaced.
    bool IsUnreadable(const std::string& section, const std::string& key) const;

    // Every key of the first section of this name, in one pass.
    Section ReadSection(const std::string& section) const;

    // Changes in memory; false (and nothing changed) for a change that would
    // corrupt the format.
    bool WriteText(const std::string& section, const std::string& key, const std::string& value);
    bool WriteInt(const std::string& section, const std::string& key, std::int32_t value);
    bool RemoveKey(const std::string& section, const std::string& key);

    // Many changes of one section in one pass over the file. Of changes to
    // the same key (letter case ignored) the last one counts. An existing key is
    // replaced in place, a removed one goes with its line, and the new keys
    // follow the section's last remaining key in the order given; a missing
    // section is added at the end of the file. For writes alone this is
    // byte for byte what WriteText key by key gives. A change that would
    // corrupt the format is skipped and makes the result false; the others
    // are made.
    bool Apply(const std::string& section, const std::vector<Change>& changes);

    // Replaces the file with the document in one atomic write; 0 or an errno.
    // Nothing is written when nothing changed.
    int Save();

private:
    // A name or value as the file holds it: UTF-8 in a file that came so.
    std::string FileText(const std::string& text) const;
    bool Find(const std::string& section, const std::string& key, std::string& value) const;

    std::string path_;
    std::string text_;  // without a byte-order mark
    int loadError_ = 0;
    bool changed_ = false;
    bool utf8_ = false;
};

// Key-by-key access: each call reads the file, and each change replaces it.

// The integer read: the leading decimal number of the value (optional sign),
// saturated to 32 bits; a value without digits reads 0; an empty or missing
// value reads `defaultValue`.
std::int32_t ReadInt(const std::string& path, const std::string& section, const std::string& key,
                     std::int32_t defaultValue);

// The text read, or `defaultValue`, cut to `bufferLength` - 1 characters.
std::string ReadText(const std::string& path, const std::string& section, const std::string& key,
                     const std::string& defaultValue, std::size_t bufferLength);

// Writes `value` as the key's text. Returns 0 when the file now holds it,
// else an errno (EINVAL for a value, key or section the format cannot hold).
int WriteText(const std::string& path, const std::string& section, const std::string& key,
              const std::string& value);

// Writes an integer or boolean as "%d" text.
int WriteInt(const std::string& path, const std::string& section, const std::string& key, std::int32_t value);

// Writes no value: removes the key. Removing a missing key succeeds.
int RemoveKey(const std::string& path, const std::string& section, const std::string& key);

// Whether a text can be written as a value without changing the file's
// structure (no CR, LF or zero byte). Front ends refuse such input where it
// is typed.
bool IsStorableValue(const std::string& value);

}  // namespace settings
