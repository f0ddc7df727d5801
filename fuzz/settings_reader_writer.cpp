// The settings file on any content, read and changed by any names and values.
//
// Reads: a text is never longer than its buffer less one, never holds a CR,
// LF or zero byte, is a prefix of the same read with a larger buffer, and
// comes alike for names in the other letter case or with blanks around them;
// an integer is the leading number of that text. Writes: a storable value
// reads back exactly as written, a refused write changes nothing, and every
// other key of every section reads as before. RemoveKey, repeated until
// nothing changes, leaves the key reading its default. One Document that
// takes all the changes reads like the file the key-by-key functions change,
// and saves the same bytes.
//
// Input: the file (a two-byte length, then its bytes), then operations until
// the input ends, each an operation byte and its arguments:
//   0 read       section, key (each a length byte and bytes), buffer length (byte)
//   1 write      section, key, value
//   2 write int  section, key, value (4 bytes)
//   3 remove     section, key

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "TempDir.h"
#include "base/SettingsFile.h"
#include "base/Cp1252.h"

namespace {

constexpr std::size_t kOperationLimit = 12;
constexpr std::size_t kProbeLimit = 40;
constexpr std::size_t kWholeValue = std::size_t{1} << 20;
const std::string kMark = "\xEF\xBB\xBF";

const TempDir& Dir() {
    static const TempDir dir;
    return dir;
}

std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.good()) FuzzFail(__FILE__, __LINE__, "out.good()", "cannot write " + path);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool HasBreakOrZero(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The two cases of a Windows-1252 letter.
unsigned char Lower(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<unsigned char>(c + 0x20);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 0x10);
    return c == 0x9F ? 0xFF : c;
}
unsigned char Upper(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<unsigned char>(c - 0x20);
    if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 0x10);
    return c == 0xFF ? 0x9F : c;
}

std::string OtherCase(std::string_view name) {
    std::string out;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        out += static_cast<char>(Lower(c) != c ? Lower(c) : Upper(c));
    }
    return out;
}

bool SameName(std::string_view a, std::string_view b) {
    a = Trimmed(a);
    b = Trimmed(b);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(static_cast<unsigned char>(a[i])) != Lower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

bool IsValidSection(std::string_view section) {
    const std::string_view name = Trimmed(section);
    return !name.empty() && name.find(']') == std::string_view::npos && !HasBreakOrZero(name);
}

bool IsValidKey(std::string_view key) {
    const std::string_view name = Trimmed(key);
    return !name.empty() && name.front() != '[' && name.find('=') == std::string_view::npos && !HasBreakOrZero(name);
}

// The leading decimal number, saturated to 32 bits.
std::int32_t LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > (1LL << 32)) magnitude = 1LL << 32;
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

struct Probe {
    std::string section;
    std::string key;
};

std::string Shown(const Probe& p) { return "[" + Escaped(p.section) + "] " + Escaped(p.key); }

// The whole text of a key, or nothing when it is missing: asked with two
// defaults, so that no value can pass for the default.
std::optional<std::string> Lookup(const settings::Document& document, const Probe& p) {
    const std::string a = document.ReadText(p.section, p.key, "\x01", kWholeValue);
    const std::string b = document.ReadText(p.section, p.key, "\x02", kWholeValue);
    if (a == "\x01" && b == "\x02") return std::nullopt;
    FUZZ_CHECK(a == b, Shown(p) + " reads " + Escaped(a) + " and " + Escaped(b));
    return a;
}

// The sections and keys the file names, as the program would spell them.
void AddProbesOfFile(const std::string& file, std::vector<Probe>& probes) {
    std::string_view text = file;
    const bool utf8 = text.substr(0, kMark.size()) == kMark;
    if (utf8) text.remove_prefix(kMark.size());
    auto programText = [&](std::string_view name, std::string& out) {
        if (!utf8) {
            out.assign(name);
            return true;
        }
        return cp1252::FromUtf8(name, out);
    };
    std::optional<std::string> section;
    std::size_t start = 0;
    while (start < text.size() && probes.size() < kProbeLimit / 2) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trimmed(text.substr(start, end - start));
        start = end + 1;
        std::string name;
        if (!line.empty() && line.front() == '[') {
            const std::string_view inner = line.substr(1, line.find(']') == std::string_view::npos
                                                              ? std::string_view::npos
                                                              : line.find(']') - 1);
            section.reset();
            if (programText(inner, name)) section = name;
        } else if (section && line.find('=') != std::string_view::npos &&
                   programText(line.substr(0, line.find('=')), name)) {
            probes.push_back({*section, name});
        }
    }
}

using Snapshot = std::vector<std::optional<std::string>>;

Snapshot Take(const settings::Document& document, const std::vector<Probe>& probes) {
    Snapshot snapshot;
    for (const Probe& p : probes) snapshot.push_back(Lookup(document, p));
    return snapshot;
}

// Every key but the changed one reads as before.
void CheckOthersKept(const settings::Document& document, const std::vector<Probe>& probes, const Snapshot& before,
                     const Probe& changed, const std::string& what) {
    for (std::size_t i = 0; i < before.size(); ++i) {
        const Probe& p = probes[i];
        if (SameName(p.section, changed.section) && SameName(p.key, changed.key)) continue;
        const std::optional<std::string> now = Lookup(document, p);
        FUZZ_CHECK(now == before[i], what + " changed " + Shown(p) + " from " +
                                         (before[i] ? Escaped(*before[i]) : "missing") + " to " +
                                         (now ? Escaped(*now) : "missing"));
    }
}

class Session {
public:
    explicit Session(const std::string& file)
        : keyByKey_(Dir().File("keybykey.ini")), groupPath_(Dir().File("group.ini")) {
        Put(keyByKey_, file);
        Put(groupPath_, file);
        group_ = settings::Document::Load(groupPath_);
        FUZZ_CHECK(group_.LoadError() == 0, "load error " + std::to_string(group_.LoadError()));
        AddProbesOfFile(file, probes_);
    }

    void AddProbe(const Probe& p) {
        if (probes_.size() < kProbeLimit) probes_.push_back(p);
    }

    void Read(const Probe& p, std::size_t buffer) {
        const std::string what = "reading " + Shown(p) + " into " + std::to_string(buffer) + " bytes";
        const std::string text = group_.ReadText(p.section, p.key, "def", buffer);
        FUZZ_CHECK(text.size() <= (buffer == 0 ? 0 : buffer - 1), what + " gave " + Escaped(text));
        FUZZ_CHECK(!HasBreakOrZero(text), what + " gave " + Escaped(text));
        const std::optional<std::string> whole = Lookup(group_, p);
        FUZZ_CHECK(text == (whole ? *whole : std::string("def")).substr(0, buffer == 0 ? 0 : buffer - 1),
                   what + " gave " + Escaped(text) + ", the whole text is " + (whole ? Escaped(*whole) : "missing"));
        FUZZ_CHECK(settings::ReadText(keyByKey_, p.section, p.key, "def", buffer) == text,
                   what + ": the key-by-key read differs");
        FUZZ_CHECK(group_.ReadText(OtherCase(p.section), OtherCase(p.key), "def", buffer) == text,
                   what + ": the names in the other case read " +
                       Escaped(group_.ReadText(OtherCase(p.section), OtherCase(p.key), "def", buffer)));
        FUZZ_CHECK(group_.ReadText(" " + p.section + "\t", "\t" + p.key + " ", "def", buffer) == text,
                   what + ": the names with blanks around them read differently");

        const std::int32_t number = group_.ReadInt(p.section, p.key, 77);
        FUZZ_CHECK(settings::ReadInt(keyByKey_, p.section, p.key, 77) == number, what + ": key-by-key ReadInt differs");
        if (!whole) {
            FUZZ_CHECK(number == 77, what + ": a missing key reads " + std::to_string(number));
        } else if (whole->empty()) {
            // An empty value gives the default, one that starts with a zero byte 0.
            FUZZ_CHECK(number == 77 || number == 0, what + ": an empty value reads " + std::to_string(number));
        } else {
            FUZZ_CHECK(number == LeadingNumber(*whole), what + ": " + Escaped(*whole) + " reads " + std::to_string(number));
        }
    }

    void Write(const Probe& p, const std::string& value) {
        const bool storable = IsValidSection(p.section) && IsValidKey(p.key) && !HasBreakOrZero(value);
        Change(p, "writing " + Escaped(value) + " to " + Shown(p), storable,
               [&] { return group_.WriteText(p.section, p.key, value); },
               [&] { return settings::WriteText(keyByKey_, p.section, p.key, value); });
        if (!storable) return;
        const std::optional<std::string> back = Lookup(group_, p);
        FUZZ_CHECK(back == value, "wrote " + Escaped(value) + " to " + Shown(p) + ", read " +
                                      (back ? Escaped(*back) : "nothing"));
    }

    void WriteInt(const Probe& p, std::int32_t value) {
        const bool storable = IsValidSection(p.section) && IsValidKey(p.key);
        Change(p, "writing " + std::to_string(value) + " to " + Shown(p), storable,
               [&] { return group_.WriteInt(p.section, p.key, value); },
               [&] { return settings::WriteInt(keyByKey_, p.section, p.key, value); });
        if (!storable) return;
        FUZZ_CHECK(group_.ReadInt(p.section, p.key, value ^ 1) == value,
                   "wrote " + std::to_string(value) + " to " + Shown(p) + ", read " +
                       std::to_string(group_.ReadInt(p.section, p.key, value ^ 1)));
        FUZZ_CHECK(Lookup(group_, p) == std::to_string(value), "wrote " + std::to_string(value) + " to " + Shown(p));
    }

    void Remove(const Probe& p) {
        const bool valid = IsValidSection(p.section) && IsValidKey(p.key);
        Change(p, "removing " + Shown(p), valid, [&] { return group_.RemoveKey(p.section, p.key); },
               [&] { return settings::RemoveKey(keyByKey_, p.section, p.key); });
        if (!valid) return;
        // Only the first of several equal keys goes at a time; removed until
        // nothing changes, the key is gone.
        settings::Document rest = group_;
        for (;;) {
            const std::string before = rest.Bytes();
            FUZZ_CHECK(rest.RemoveKey(p.section, p.key), "removing " + Shown(p) + " again refused");
            if (rest.Bytes() == before) break;
            FUZZ_CHECK(rest.Bytes().size() < before.size(), "removing " + Shown(p) + " grew the file");
        }
        FUZZ_CHECK(!Lookup(rest, p), "removed " + Shown(p) + ", it still reads " + Escaped(*Lookup(rest, p)));
    }

    // The document saved, and the file of key-by-key changes, hold the same bytes.
    void Finish() {
        FUZZ_CHECK(group_.Save() == 0, "saving the document failed");
        const std::string keyByKey = Content(keyByKey_);
        const std::string saved = Content(groupPath_);
        FUZZ_CHECK(saved == keyByKey, "the document saved " + Escaped(saved) + ", the key-by-key writes gave " +
                                          Escaped(keyByKey));
    }

private:
    // One change made both ways: refused exactly when not `valid`, and then
    // without any effect; else everything but the changed key reads as before,
    // and the file of key-by-key changes reads back as the document.
    template <typename GroupChange, typename KeyByKeyChange>
    void Change(const Probe& p, const std::string& what, bool valid, GroupChange groupChange,
                KeyByKeyChange keyByKeyChange) {
        const Snapshot before = Take(group_, probes_);
        const std::string bytesBefore = group_.Bytes();
        const std::string fileBefore = Content(keyByKey_);
        const bool accepted = groupChange();
        FUZZ_CHECK(accepted == valid, what + (accepted ? " accepted" : " refused") + " by the document");
        const int err = keyByKeyChange();
        FUZZ_CHECK(err == (valid ? 0 : EINVAL), what + " key by key gave " + std::to_string(err));
        if (!valid) {
            FUZZ_CHECK(group_.Bytes() == bytesBefore, what + " refused, but changed the document");
            FUZZ_CHECK(Content(keyByKey_) == fileBefore, what + " refused, but changed the file");
            return;
        }
        CheckOthersKept(group_, probes_, before, p, what);
        FUZZ_CHECK(settings::Document::Load(keyByKey_).Bytes() == group_.Bytes(),
                   what + ": the document holds " + Escaped(group_.Bytes()) + ", the file " +
                       Escaped(settings::Document::Load(keyByKey_).Bytes()));
    }

    std::string keyByKey_;
    std::string groupPath_;
    settings::Document group_;
    std::vector<Probe> probes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzReader in(data, size);
    const std::string file = in.Bytes(in.U16());
    Session session(file);
    for (std::size_t n = 0; n < kOperationLimit && !in.AtEnd(); ++n) {
        const std::uint8_t operation = in.Byte() % 4;
        Probe p;
        p.section = in.Field();
        p.key = in.Field();
        session.AddProbe(p);
        switch (operation) {
            case 0: session.Read(p, in.Byte()); break;
            case 1: session.Write(p, in.Field()); break;
            case 2: session.WriteInt(p, static_cast<std::int32_t>(in.U32())); break;
            default: session.Remove(p); break;
        }
    }
    session.Finish();
    return 0;
}
