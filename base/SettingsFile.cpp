#include "base/SettingsFile.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <string_view>
#include <vector>

#include "base/Cp1252.h"
#include "base/FileIO.h"

namespace settings {
namespace {

// The byte-order mark that modern editors put before UTF-8 text.
const std::string kUtf8Mark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Windows-1252 letters fold to lower case when names are compared; the
// code page's upper-case letters outside 0xC0-0xDE sit at scattered places.
unsigned char Fold(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
    switch (c) {
        case 0x8A: return 0x9A;
        case 0x8C: return 0x9C;
        case 0x8E: return 0x9E;
        case 0x9F: return 0xFF;
        default: return c;
    }
}

bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Finds one name among the names a file spells. In a UTF-8 file both are
// compared as the program's characters: folding their bytes one by one would
// take "Ê" (C3 8A) for "Ú" (C3 9A). A name the program cannot hold matches
// only itself.
class NameMatcher {
public:
    NameMatcher(std::string_view wanted, bool utf8) : wanted_(wanted), utf8_(utf8) {
        if (utf8_ && !cp1252::FromUtf8(wanted, programWanted_)) utf8Comparable_ = false;
    }

    bool Matches(std::string_view fileName) const {
        if (!utf8_) return NamesEqual(fileName, wanted_);
        std::string programName;
        if (!utf8Comparable_ || !cp1252::FromUtf8(fileName, programName)) return fileName == wanted_;
        return NamesEqual(programName, programWanted_);
    }

private:
    std::string_view wanted_;
    bool utf8_;
    bool utf8Comparable_ = true;
    std::string programWanted_;
};

// The identity under which a name matches, for lookups by hash: the same
// names match here as with NameMatcher. A name in a UTF-8 file that the
// program cannot hold keeps its bytes and matches only itself.
std::string NameIdentity(std::string_view name, bool utf8) {
    std::string identity(1, 'C');
    if (utf8) {
        std::string program;
        if (!cp1252::FromUtf8(name, program)) return 'R' + std::string(name);
        identity += program;
    } else {
        identity += name;
    }
    for (std::size_t i = 1; i < identity.size(); ++i) {
        identity[i] = static_cast<char>(Fold(static_cast<unsigned char>(identity[i])));
    }
    return identity;
}

bool HasLineBreakOrZero(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// One line of the file: its text runs from `begin` to `end` (without the
// line break), the next line starts at `next`.
struct Line {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
};

// CR LF, LF and a lone CR each end a line, so that no value read can hold a
// line break the writer would refuse.
std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back({pos, text.size(), text.size()});
            break;
        }
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        const std::size_t next = end + (crlf ? 2 : 1);
        lines.push_back({pos, end, next});
        pos = next;
    }
    return lines;
}

// Any line starting with '[' opens a section, even without its ']'; this is
// why keys may not start with '['.
bool SectionNameOf(std::string_view line, std::string_view& name) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() != '[') return false;
    std::string_view inner = trimmed.substr(1);
    const std::size_t close = inner.find(']');
    if (close != std::string_view::npos) inner = inner.substr(0, close);
    name = Trim(inner);
    return true;
}

bool KeyOf(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(line.substr(0, eq));
    value = line.substr(eq + 1);
    return true;
}

// Where a section and key sit in the file's lines.
struct Location {
    bool sectionFound = false;
    std::size_t header = 0;     // index of the section line
    std::size_t lastKey = 0;    // index of its last key line, or the header
    bool keyFound = false;
    std::size_t keyLine = 0;    // index of the first matching key line
    std::string_view value;     // raw text after its first '='
};

Location Locate(const std::string& text, const std::vector<Line>& lines, std::string_view section,
                std::string_view key, bool utf8) {
    Location loc;
    const NameMatcher sectionMatcher(section, utf8);
    const NameMatcher keyMatcher(key, utf8);
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line(text.data() + lines[i].begin, lines[i].end - lines[i].begin);
        std::string_view name;
        if (SectionNameOf(line, name)) {
            if (inSection) break;  // the first matching section wins
            if (sectionMatcher.Matches(name)) {
                inSection = true;
                loc.sectionFound = true;
                loc.header = i;
                loc.lastKey = i;
            }
            continue;
        }
        if (!inSection) continue;
        std::string_view lineKey;
        std::string_view value;
        if (!KeyOf(line, lineKey, value)) continue;
        loc.lastKey = i;
        if (!loc.keyFound && keyMatcher.Matches(lineKey)) {
            loc.keyFound = true;
            loc.keyLine = i;
            loc.value = value;
        }
    }
    return loc;
}

bool IsValidSection(std::string_view section) {
    return !section.empty() && section.find(']') == std::string_view::npos &&
           !HasLineBreakOrZero(section);
}

bool IsValidKey(std::string_view key) {
    return !key.empty() && key.front() != '[' && key.find('=') == std::string_view::npos &&
           !HasLineBreakOrZero(key);
}

// A value as the reader gives it: blanks trimmed, one pair of quotes dropped.
std::string_view Unquoted(std::string_view raw) {
    std::string_view v = Trim(raw);
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == '"' || v.front() == '\'')) {
        v = v.substr(1, v.size() - 2);
    }
    return v;
}

// The value after trimming and unquoting, or false when the key is missing.
bool FindValue(const std::string& text, bool utf8, const std::string& section, const std::string& key,
               std::string& value) {
    const std::string_view sectionName = Trim(section);
    const std::string_view keyName = Trim(key);
    if (sectionName.empty() || keyName.empty()) return false;
    const std::vector<Line> lines = SplitLines(text);
    const Location loc = Locate(text, lines, sectionName, keyName, utf8);
    if (!loc.keyFound) return false;
    value.assign(Unquoted(loc.value));
    return true;
}

// A zero byte ends a text as it ends the reader's buffer: the program's texts
// never hold one.
std::string CutToBuffer(const std::string& text, std::size_t bufferLength) {
    if (bufferLength == 0) return std::string();
    const std::size_t length = std::min({text.find('\0'), text.size(), bufferLength - 1});
    return text.substr(0, length);
}

std::int32_t ParseInt(const std::string& value) {
    std::size_t i = 0;
    while (i < value.size() && IsBlank(value[i])) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    // Accumulate in 64 bits and stop growing once past the 32-bit range.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        if (magnitude <= kLimit) magnitude = magnitude * 10 + (value[i] - '0');
    }
    const std::int64_t result = negative ? -magnitude : magnitude;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(result, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The reader trims blanks and drops one enclosing pair of quotes. A value
// those rules would change is written inside a pair of double quotes, which
// the reader drops again, so every storable text reads back as written.
std::string StoredForm(const std::string& value) {
    const bool edgeBlank = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
    const bool quoted = value.size() >= 2 && value.front() == value.back() &&
                        (value.front() == '"' || value.front() == '\'');
    return edgeBlank || quoted ? '"' + value + '"' : value;
}

}  // namespace

Document Document::Load(const std::string& path) {
    Document document;
    document.path_ = path;
    const int err = fileio::ReadAll(path, document.text_, kFileSizeLimit);
    if (err != 0) document.text_.clear();
    // What is no file reads as none: a named pipe, a device, a directory.
    const bool noFile = err == ENOENT || err == fileio::kNotRegularFile || err == EISDIR;
    document.loadError_ = noFile ? 0 : err;
    if (document.text_.compare(0, kUtf8Mark.size(), kUtf8Mark) == 0) {
        document.text_.erase(0, kUtf8Mark.size());
        document.utf8_ = true;
    }
    return document;
}

std::string Document::FileText(const std::string& text) const { return utf8_ ? cp1252::ToUtf8(text) : text; }

bool Document::Find(const std::string& section, const std::string& key, std::string& value) const {
    if (!FindValue(text_, utf8_, FileText(section), FileText(key), value)) return false;
    if (!utf8_) return true;
    // A value with a character the program cannot hold reads as missing.
    std::string converted;
    if (!cp1252::FromUtf8(value, converted)) return false;
    value = converted;
    return true;
}

std::int32_t Document::ReadInt(const std::string& section, const std::string& key,
                               std::int32_t defaultValue) const {
    std::string value;
    if (!Find(section, key, value) || value.empty()) return defaultValue;
    return ParseInt(value);
}

std::string Document::ReadText(const std::string& section, const std::string& key,
                               const std::string& defaultValue, std::size_t bufferLength) const {
    std::string value;
    if (!Find(section, key, value)) return CutToBuffer(defaultValue, bufferLength);
    return CutToBuffer(value, bufferLength);
}

bool Document::WriteText(const std::string& section, const std::string& key, const std::string& value) {
    const std::string sectionText = FileText(section);
    const std::string keyText = FileText(key);
    const std::string_view sectionName = Trim(sectionText);
    const std::string_view keyName = Trim(keyText);
    if (!IsValidSection(sectionName) || !IsValidKey(keyName) || !IsStorableValue(value)) return false;

    const std::vector<Line> lines = SplitLines(text_);
    const Location loc = Locate(text_, lines, sectionName, keyName, utf8_);
    std::string entry;
    entry.append(keyName).append("=").append(FileText(StoredForm(value)));

    if (loc.keyFound) {
        const Line& line = lines[loc.keyLine];
        text_.replace(line.begin, line.end - line.begin, entry);
    } else if (loc.sectionFound) {
        const Line& after = lines[loc.lastKey];
        if (after.end == after.next) {
            // The last line of the file has no line break yet.
            text_.insert(after.next, "\r\n" + entry);
        } else {
            text_.insert(after.next, entry + "\r\n");
        }
    } else {
        if (!text_.empty() && text_.back() != '\n' && text_.back() != '\r') text_ += "\r\n";
        text_.append("[").append(sectionName).append("]\r\n").append(entry).append("\r\n");
    }
    changed_ = true;
    return true;
}

bool Document::WriteInt(const std::string& section, const std::string& key, std::int32_t value) {
    return WriteText(section, key, std::to_string(value));
}

bool Document::RemoveKey(const std::string& section, const std::string& key) {
    const std::string sectionText = FileText(section);
    const std::string keyText = FileText(key);
    const std::string_view sectionName = Trim(sectionText);
    const std::string_view keyName = Trim(keyText);
    if (!IsValidSection(sectionName) || !IsValidKey(keyName)) return false;
    const std::vector<Line> lines = SplitLines(text_);
    const Location loc = Locate(text_, lines, sectionName, keyName, utf8_);
    if (!loc.keyFound) return true;
    const Line& line = lines[loc.keyLine];
    text_.erase(line.begin, line.next - line.begin);
    changed_ = true;
    return true;
}

bool Document::IsUnreadable(const std::string& section, const std::string& key) const {
    if (!utf8_) return false;
    std::string value;
    if (!FindValue(text_, utf8_, FileText(section), FileText(key), value)) return false;
    std::string converted;
    return !cp1252::FromUtf8(value, converted);
}

const Section::Entry* Section::Find(const std::string& key) const {
    const auto it = index_.find(NameIdentity(Trim(key), false));
    return it == index_.end() ? nullptr : &entries_[it->second];
}

std::string Section::ReadText(const std::string& key, const std::string& defaultValue,
                              std::size_t bufferLength) const {
    const Entry* entry = Find(key);
    return CutToBuffer(entry != nullptr && entry->readable ? entry->value : defaultValue, bufferLength);
}

Section Document::ReadSection(const std::string& section) const {
    Section result;
    const std::string sectionText = FileText(section);
    const std::string_view sectionName = Trim(sectionText);
    if (sectionName.empty()) return result;
    const NameMatcher sectionMatcher(sectionName, utf8_);
    bool inSection = false;
    for (const Line& l : SplitLines(text_)) {
        const std::string_view line(text_.data() + l.begin, l.end - l.begin);
        std::string_view name;
        if (SectionNameOf(line, name)) {
            if (inSection) break;  // the first matching section wins
            inSection = sectionMatcher.Matches(name);
            continue;
        }
        std::string_view key;
        std::string_view raw;
        if (!inSection || !KeyOf(line, key, raw) || key.empty()) continue;
        Section::Entry entry;
        entry.key.assign(key);
        entry.fileValue.assign(raw);
        const std::string_view value = Unquoted(raw);
        if (utf8_) {
            entry.readable = cp1252::FromUtf8(value, entry.value);
            if (!entry.readable) entry.value.clear();
        } else {
            entry.value.assign(value);
        }
        // Only the first of equal keys is ever read.
        result.index_.emplace(NameIdentity(key, utf8_), result.entries_.size());
        result.entries_.push_back(std::move(entry));
    }
    return result;
}

bool Document::Apply(const std::string& section, const std::vector<Change>& changes) {
    const std::string sectionText = FileText(section);
    const std::string_view sectionName = Trim(sectionText);
    if (!IsValidSection(sectionName)) return false;

    bool allMade = true;
    // The entry each valid change writes, by the identity of its key; an
    // empty entry removes the key.
    struct Pending {
        std::string keyName;
        std::string entry;
        bool remove = false;
        bool done = false;
    };
    std::vector<Pending> pending;
    std::unordered_map<std::string, std::size_t> byIdentity;
    for (const Change& change : changes) {
        const std::string keyText = FileText(change.key);
        const std::string_view keyName = Trim(keyText);
        const bool valueOk = change.kind == Change::Kind::Remove ||
                             (change.kind == Change::Kind::Text ? IsStorableValue(change.value)
                                                                : !HasLineBreakOrZero(change.value));
        if (!IsValidKey(keyName) || !valueOk) {
            allMade = false;
            continue;
        }
        Pending p;
        p.keyName.assign(keyName);
        p.remove = change.kind == Change::Kind::Remove;
        if (!p.remove) {
            p.entry = p.keyName + "=" +
                      (change.kind == Change::Kind::Text ? FileText(StoredForm(change.value)) : change.value);
        }
        // A key given twice: the later change wins, and the file never gets
        // the key twice.
        const auto [at, added] = byIdentity.emplace(NameIdentity(keyName, utf8_), pending.size());
        if (!added) {
            pending[at->second] = std::move(p);
            continue;
        }
        pending.push_back(std::move(p));
    }
    if (pending.empty()) return allMade;

    const std::vector<Line> lines = SplitLines(text_);
    const NameMatcher sectionMatcher(sectionName, utf8_);
    bool inSection = false;
    bool sectionFound = false;
    std::size_t anchor = 0;  // the section's last remaining key line, or its header
    std::vector<int> fate(lines.size(), 0);  // 0 keep, -1 remove, k > 0 replace by pending[k - 1]
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line(text_.data() + lines[i].begin, lines[i].end - lines[i].begin);
        std::string_view name;
        if (SectionNameOf(line, name)) {
            if (inSection) break;
            if (!sectionFound && sectionMatcher.Matches(name)) {
                inSection = sectionFound = true;
                anchor = i;
            }
            continue;
        }
        std::string_view key;
        std::string_view raw;
        if (!inSection || !KeyOf(line, key, raw)) continue;
        const auto it = byIdentity.find(NameIdentity(key, utf8_));
        if (it != byIdentity.end() && !pending[it->second].done) {
            Pending& p = pending[it->second];
            p.done = true;
            if (p.remove) {
                fate[i] = -1;
                continue;
            }
            fate[i] = static_cast<int>(it->second) + 1;
        }
        anchor = i;
    }

    std::vector<const std::string*> added;
    for (const Pending& p : pending) {
        if (!p.done && !p.remove) added.push_back(&p.entry);
    }
    bool changed = std::any_of(fate.begin(), fate.end(), [](int f) { return f != 0; }) || !added.empty();
    if (!changed) return allMade;

    std::string out;
    out.reserve(text_.size() + 64 * added.size());
    auto appendAdded = [&](bool lineHasBreak) {
        for (const std::string* entry : added) {
            if (lineHasBreak) {
                out.append(*entry).append("\r\n");
            } else {
                // The last line of the file had no line break yet.
                out.append("\r\n").append(*entry);
            }
        }
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        if (fate[i] == -1) continue;
        if (fate[i] > 0) {
            out.append(pending[static_cast<std::size_t>(fate[i] - 1)].entry);
        } else {
            out.append(text_, l.begin, l.end - l.begin);
        }
        out.append(text_, l.end, l.next - l.end);
        if (sectionFound && i == anchor) appendAdded(l.end != l.next);
    }
    if (!sectionFound && !added.empty()) {
        if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += "\r\n";
        out.append("[").append(sectionName).append("]\r\n");
        appendAdded(true);
    }
    text_ = std::move(out);
    changed_ = true;
    return allMade;
}

int Document::Save() {
    // A file we could not read is never replaced: its content would be lost.
    if (loadError_ != 0) return loadError_;
    if (!changed_) return 0;
    // A file that came as UTF-8 with its mark stays so: the user's editor chose it.
    const int err = fileio::WriteAtomically(path_, utf8_ ? kUtf8Mark + text_ : text_);
    if (err == 0) changed_ = false;
    return err;
}

std::int32_t ReadInt(const std::string& path, const std::string& section, const std::string& key,
                     std::int32_t defaultValue) {
    return Document::Load(path).ReadInt(section, key, defaultValue);
}

std::string ReadText(const std::string& path, const std::string& section, const std::string& key,
                     const std::string& defaultValue, std::size_t bufferLength) {
    return Document::Load(path).ReadText(section, key, defaultValue, bufferLength);
}

int WriteText(const std::string& path, const std::string& section, const std::string& key,
              const std::string& value) {
    Document document = Document::Load(path);
    if (!document.WriteText(section, key, value)) return EINVAL;
    return document.Save();
}

int WriteInt(const std::string& path, const std::string& section, const std::string& key, std::int32_t value) {
    return WriteText(path, section, key, std::to_string(value));
}

int RemoveKey(const std::string& path, const std::string& section, const std::string& key) {
    Document document = Document::Load(path);
    if (!document.RemoveKey(section, key)) return EINVAL;
    return document.Save();
}

bool IsStorableValue(const std::string& value) { return !HasLineBreakOrZero(value); }

}  // namespace settings

std::string SettingsWriteErrorMessage(const std::string& path, int error) {
    // Paths are the file system's bytes, UTF-8 here, not program text.
    return "Die Einstellungen konnten nicht in der Datei „" + path + "“ gespeichert werden: " +
           fileio::DescribeError(error) + ".";
}
