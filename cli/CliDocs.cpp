/*
 * Generates documentation text from the option table and finishes man page sources. CliManOptions
 * and CliCompletionData walk the same table, one giving roff and the other shell code.
 * FillTemplate puts an options section and named values into a page source, and ManPageAscii turns
 * a page into pure ASCII with short lines. The roff helpers leave characters beyond ASCII as they
 * are, so a page has to be filled before it is converted. Everything works on strings in memory,
 * and the only shared data are constants.
 */
#include "cli/CliDocs.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "cli/CliOptions.h"

namespace {

bool IsPlaceholderChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool IsWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// A hyphen of an option name must print as the ASCII minus that a reader
// types, not as a typographic hyphen.
std::string RoffOptionWord(const std::string& word) {
    std::string out;
    for (const char c : word) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

// "--min N, --max N": options and literal words bold, placeholders italic.
std::string RoffSynopsis(const std::string& shown) {
    std::string out;
    std::size_t i = 0;
    while (i < shown.size()) {
        if (!IsWordChar(shown[i])) {
            out += shown[i++];
            continue;
        }
        std::size_t end = i;
        while (end < shown.size() && IsWordChar(shown[end])) ++end;
        // For "--min N" the first word becomes "\fB\-\-min\fR" and the second "\fIN\fR". One
        // lowercase letter is enough to make a word literal, so "on" is bold.
        const std::string word = shown.substr(i, end - i);
        bool placeholder = word[0] != '-';
        for (const char c : word) placeholder = placeholder && IsPlaceholderChar(c);
        out += (placeholder ? "\\fI" : "\\fB") + RoffOptionWord(word) + "\\fR";
        i = end;
    }
    return out;
}

// Running text: backslashes printed as such, option names with minus signs,
// and no line that a formatter would take for a request.
std::string RoffText(const std::string& text) {
    std::string out;
    bool optionWord = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char before = i == 0 ? ' ' : text[i - 1];
        // Decided only where a word starts and kept until the next one: both hyphens of "--seed"
        // are escaped, while the one in "well-known" stays a hyphen. The start of the text counts
        // as following a space.
        if (before == ' ' || before == '(') optionWord = c == '-';
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-' && optionWord) {
            out += "\\-";
        } else {
            out += c;
        }
    }
    // "\&" prints nothing, but moves the dot or apostrophe away from the line start, where roff
    // looks for requests.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
    return out;
}

}  // namespace

std::string CliManOptions() {
    std::string out;
    for (const CliOptionInfo& info : CliOptionInfos()) {
        if (!info.heading.empty()) out += ".SS " + info.heading + "\n";
        // An entry with a heading but nothing to show only opens a section.
        if (info.shown.empty()) continue;
        // .TP takes the next line as the tag and what follows as its indented text, so the
        // synopsis must stay on a line of its own.
        out += ".TP\n" + RoffSynopsis(info.shown) + "\n" + RoffText(info.text) + "\n";
    }
    return out;
}

std::string CliCompletionData() {
    std::vector<std::string> all, required, optional, files;
    std::string words;
    for (const CliOptionInfo& info : CliOptionInfos()) {
        if (!info.shortName.empty()) all.push_back(info.shortName);
        all.push_back(info.name);
        if (info.value == CliOptionInfo::Value::Required) required.push_back(info.name);
        if (info.value == CliOptionInfo::Value::Optional) optional.push_back(info.name);
        if (info.file) files.push_back(info.name);
        // Becomes one branch of the shell's case statement. The words stand between single quotes,
        // so none may contain an apostrophe.
        if (!info.words.empty()) words += "        " + info.name + ") echo '" + Joined(info.words) + "' ;;\n";
    }
    // The last three lists have a space at both ends, so that a search for a name with its
    // surrounding spaces finds whole names only: " --min " does not match inside " --minimum ".
    return "# From velkoran-cli's option table: every option; those that take a value,\n"
           "# those that take one only when it follows; those whose value is a file.\n"
           "_velkoran_cli_options='" + Joined(all) + "'\n"
           "_velkoran_cli_value_options=' " + Joined(required) + " '\n"
           "_velkoran_cli_optional_options=' " + Joined(optional) + " '\n"
           "_velkoran_cli_file_options=' " + Joined(files) + " '\n"
           "\n"
           "# The only values an option takes, if it has such.\n"
           "_velkoran_cli_words() {\n"
           "    case $1 in\n" + words +
           "    esac\n"
           "}\n";
}

namespace {

// The characters the pages use beyond ASCII, as groff and mandoc both name them.
struct ManEscape {
    const char* utf8;
    const char* escape;
};
// No entry is the beginning of another, so their order does not matter to the search.
const ManEscape kManEscapes[] = {
    {"ä", "\\(:a"}, {"ö", "\\(:o"}, {"ü", "\\(:u"}, {"Ä", "\\(:A"}, {"Ö", "\\(:O"}, {"Ü", "\\(:U"},
    {"ß", "\\(ss"}, {"„", "\\(Bq"}, {"“", "\\(lq"}, {"”", "\\(rq"}, {"‚", "\\(bq"}, {"‘", "\\(oq"},
    {"–", "\\(en"}, {"—", "\\(em"}, {"×", "\\(mu"}, {"é", "\\('e"},
};

// Counted after conversion, so an umlaut takes the four bytes of its escape although it prints as
// one character.
constexpr std::size_t kManLineBytes = 80;

bool IsRequest(const std::string& line) { return !line.empty() && (line[0] == '.' || line[0] == '\''); }

// A text line longer than the limit, broken at its spaces (a newline in
// filled text reads as a space); an escaped space "\ " stays whole.
std::string WrapTextLine(const std::string& line) {
    std::string out;
    std::string rest = line;
    while (rest.size() > kManLineBytes) {
        std::size_t cut = std::string::npos;
        // Keeps the last usable space. Starting at 1 avoids an empty first line, which roff would
        // print as a gap; a space at index 80 still leaves a full line of 80 bytes.
        for (std::size_t i = 1; i <= kManLineBytes && i < rest.size(); ++i) {
            if (rest[i] == ' ' && rest[i - 1] != '\\') cut = i;
        }
        if (cut == std::string::npos) break;  // one word longer than a line
        out += rest.substr(0, cut) + "\n";
        rest = rest.substr(cut + 1);
        // A continuation must not read as a request.
        if (IsRequest(rest)) rest.insert(0, "\\&");
    }
    return out + rest;
}

}  // namespace

// Converts the characters first and wraps second, since escapes lengthen lines. An unknown
// character ends the work with false and a message in error, before ascii is touched.
bool ManPageAscii(const std::string& page, std::string& ascii, std::string& error) {
    std::string converted;
    for (std::size_t i = 0; i < page.size();) {
        if (static_cast<unsigned char>(page[i]) < 0x80) {
            converted += page[i++];
            continue;
        }
        bool known = false;
        for (const ManEscape& e : kManEscapes) {
            const std::string utf8 = e.utf8;
            if (page.compare(i, utf8.size(), utf8) == 0) {
                converted += e.escape;
                i += utf8.size();
                known = true;
                break;
            }
        }
        if (!known) {
            // Takes in the continuation bytes (binary 10xxxxxx), so that the message shows the
            // whole character and not its first byte.
            std::size_t end = i + 1;
            while (end < page.size() && (static_cast<unsigned char>(page[end]) & 0xC0) == 0x80) ++end;
            const std::size_t lineNumber = 1 + static_cast<std::size_t>(std::count(page.begin(), page.begin() +
                                                                                    static_cast<std::ptrdiff_t>(i), '\n'));
            error = "line " + std::to_string(lineNumber) + ": no man(7) escape for \"" + page.substr(i, end - i) + "\"";
            return false;
        }
    }

    // Lines in no-fill mode (examples) keep their breaks.
    ascii.clear();
    bool noFill = false;
    std::size_t from = 0;
    while (from < converted.size()) {
        std::size_t end = converted.find('\n', from);
        if (end == std::string::npos) end = converted.size();
        const std::string line = converted.substr(from, end - from);
        if (line.rfind(".EX", 0) == 0 || line.rfind(".nf", 0) == 0) noFill = true;
        if (line.rfind(".EE", 0) == 0 || line.rfind(".fi", 0) == 0) noFill = false;
        // A request must keep its arguments on its own line, so it is never wrapped.
        ascii += (noFill || IsRequest(line)) ? line : WrapTextLine(line);
        // A last line without a newline stays without one.
        if (end < converted.size()) ascii += '\n';
        from = end + 1;
    }
    return true;
}

// The options replace only a line that holds nothing but the marker, and no values are filled in
// inside them. Values are applied in the order of their names, so a value containing the marker of
// a later name has that replaced too.
std::string FillTemplate(const std::string& source, const std::string& options,
                         const std::map<std::string, std::string>& values) {
    std::string out;
    std::size_t from = 0;
    while (from < source.size()) {
        std::size_t end = source.find('\n', from);
        // Makes the last line end at the final character: for "ab", end is 1, two characters are
        // taken and from becomes 2, which ends the loop.
        if (end == std::string::npos) end = source.size() - 1;
        std::string line = source.substr(from, end + 1 - from);
        if (line == "@OPTIONS@\n" || line == "@OPTIONS@") {
            line = options;
        } else {
            for (const auto& [name, value] : values) {
                const std::string key = "@" + name + "@";
                // The search goes on behind the inserted value, so a value containing its own
                // marker cannot loop forever.
                for (std::size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + value.size())) {
                    line.replace(at, key.size(), value);
                }
            }
        }
        out += line;
        from = end + 1;
    }
    return out;
}
