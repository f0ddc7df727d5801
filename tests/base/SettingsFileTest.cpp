/*
 * Checks an INI-style settings store at the level of bytes. The fixture puts raw text into a file
 * in a temporary folder, a test reads or changes it through the free functions or through a
 * Document, and the file is then compared byte for byte, so that line ends, comments and foreign
 * sections are seen to survive. A Document is loaded once, changed in memory and reaches the file
 * with Save, and several tests require it to give the same bytes as one free-function call per
 * key. Files that are missing, unreadable, too large or not regular are covered too.
 */
#include "base/SettingsFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "FileBytes.h"
#include "base/FileIO.h"
#include "TempDir.h"

namespace {

// Gives each test a folder of its own, in which the settings file does not exist until Put or a
// write creates it.
class SettingsFileTest : public ::testing::Test {
protected:
    // Binary mode keeps CR and LF as given, and truncation drops what an earlier case left. A
    // failed ASSERT_TRUE leaves this method but not the test that called it.
    void Put(const std::string& bytes) const {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.good());
    }

    // An empty result means the file could not be opened, which is distinct from a file of zero
    // bytes. Tests use this to tell "nothing was created" from "an empty file was created".
    std::optional<std::string> Content() const {
        std::ifstream in(path_, std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Must stay declared before path_, whose initialiser calls it; members are initialised in the
    // order of their declaration.
    TempDir dir_;
    std::string path_ = dir_.File("Velkoran.ini");
};

TEST_F(SettingsFileTest, ReadsTextLikeTheProfileReader) {
    const std::string longValue(1200, 'x');
    struct Case {
        const char* name;
        std::optional<std::string> file;  // nullopt: no file at all
        std::string section;
        std::string key;
        std::size_t buffer;
        std::string expected;
    };
    // Letter pairs follow Windows-1252: C4 and E4 are Ä and ä, 8C and 9C are Œ and œ, 9F and FF
    // are Ÿ and ÿ. D7 and F7 also lie 20 hex apart, but they are the multiplication and division
    // signs, so they must not match.
    const Case cases[] = {
        {"double quotes dropped", "[S]\r\nk=\"abc\"\r\n", "S", "k", 100, "abc"},
        {"single quotes dropped", "[S]\r\nk='abc'\r\n", "S", "k", 100, "abc"},
        {"only one pair dropped", "[S]\r\nk=\"\"abc\"\"\r\n", "S", "k", 100, "\"abc\""},
        {"mismatched quotes kept", "[S]\r\nk=\"abc'\r\n", "S", "k", 100, "\"abc'"},
        {"lone quote kept", "[S]\r\nk=\"\r\n", "S", "k", 100, "\""},
        {"blanks trimmed outside quotes only", "[S]\r\n\t k \t= \t\" a b \" \t\r\n", "S", "k", 100,
         " a b "},
        {"everything after the first equals sign", "[S]\r\nk=a=b\r\n", "S", "k", 100, "a=b"},
        {"case-insensitive ASCII names", "[Einstellungen]\r\nLaenge=5\r\n", "EINSTELLUNGEN",
         "laenge", 100, "5"},
        {"case-insensitive code page letters", "[\xC4\x8C]\r\n\xD6\x9F=5\r\n", "\xE4\x9C", "\xF6\xFF",
         100, "5"},
        {"multiplication sign is no letter", "[S]\r\n\xD7=5\r\n", "S", "\xF7", 100, "def"},
        {"blanks around the section name", "  [ S ]  \r\nk=v\r\n", "S", "k", 100, "v"},
        {"LF-only lines", "[S]\nk=v\nj=w", "S", "j", 100, "w"},
        {"a lone CR ends a line", "[S]\rk=a\rj=b\r\n", "S", "k", 100, "a"},
        {"a key after a lone CR", "[S]\rk=a\rj=b\r\n", "S", "j", 100, "b"},
        {"lines without equals sign ignored", "[S]\r\njunk\r\nk=v\r\n", "S", "k", 100, "v"},
        {"keys before any section ignored", "k=0\r\n[S]\r\nk=1\r\n", "S", "k", 100, "1"},
        {"first key wins", "[S]\r\nk=1\r\nK=2\r\n", "S", "k", 100, "1"},
        {"first section wins", "[S]\r\nk=1\r\n[s]\r\nj=2\r\n", "s", "j", 100, "def"},
        {"key of another section not seen", "[S]\r\n[T]\r\nk=1\r\n", "S", "k", 100, "def"},
        {"cut to buffer length less one", "[S]\r\nk=abcdef\r\n", "S", "k", 4, "abc"},
        {"long value cut", "[S]\r\nk=" + longValue + "\r\n", "S", "k", 999, std::string(998, 'x')},
        {"value fitting exactly", "[S]\r\nk=abc\r\n", "S", "k", 4, "abc"},
        {"empty value is no default", "[S]\r\nk=\r\n", "S", "k", 100, ""},
        {"missing file", std::nullopt, "S", "k", 100, "def"},
        {"missing section", "[T]\r\nk=v\r\n", "S", "k", 100, "def"},
        {"missing key", "[S]\r\nj=v\r\n", "S", "k", 100, "def"},
        {"default cut too", std::nullopt, "S", "k", 3, "de"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path_);
        if (c.file) Put(*c.file);
        // The buffer length counts a closing zero, as in the Windows profile functions: "abcdef"
        // with a length of 4 gives "abc", and the default "def" with 3 gives "de". A key that
        // exists with an empty value gives "", not the default.
        EXPECT_EQ(settings::ReadText(path_, c.section, c.key, "def", c.buffer), c.expected);
    }
}

TEST_F(SettingsFileTest, ReadsIntegersAsLeadingDecimalNumber) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* line;
        std::int32_t expected;
    };
    // The default of 99 is for a missing key or an empty value, also an empty quoted one. Text
    // without a leading number gives 0 instead. Numbers outside 32 bits stop at the nearer limit:
    // 2147483648 becomes 2147483647.
    const Case cases[] = {
        {"k=6", 6},
        {"k= -8 ", -8},
        {"k=+2", 2},
        {"k=12abc", 12},
        {"k=abc", 0},
        {"k=-", 0},
        {"k=", 99},
        {"k=\"\"", 99},
        {"k=\"7\"", 7},
        {"k=' 5'", 5},
        {"k=2147483647", kMax},
        {"k=2147483648", kMax},
        {"k=-2147483648", kMin},
        {"k=-2147483649", kMin},
        {"k=99999999999999999999999", kMax},
        {"k=-99999999999999999999999", kMin},
        {"other=5", 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Put(std::string("[S]\r\n") + c.line + "\r\n");
        EXPECT_EQ(settings::ReadInt(path_, "S", "k", 99), c.expected);
    }
}

// A replaced line is rebuilt from the caller's key and value but keeps its line end: " k = old "
// written as K with "new" becomes "K=new". A new key goes behind the last key of its section,
// before a blank line that closes it, and a new section goes to the end of the file. Where the
// last line had no line break, one is added before the new text.
TEST_F(SettingsFileTest, WriteChangesOnlyItsOwnLine) {
    struct Case {
        const char* name;
        std::optional<std::string> before;
        std::string section;
        std::string key;
        std::string value;
        std::string after;
    };
    const Case cases[] = {
        {"new file holds only section and key", std::nullopt, "Allgemein", "Laenge", "12",
         "[Allgemein]\r\nLaenge=12\r\n"},
        {"replaced in place with the caller's spelling",
         "; note\n[A]\r\nx=1\r\n k = old \r\ny=2\r\n\r\n[B]\nz=3",
         "a", "K", "new", "; note\n[A]\r\nx=1\r\nK=new\r\ny=2\r\n\r\n[B]\nz=3"},
        {"LF line end of a replaced line kept", "[A]\nk=1\nx=2\n", "A", "k", "9",
         "[A]\nk=9\nx=2\n"},
        {"replaced last line without line break", "[A]\r\nk=1", "A", "k", "9", "[A]\r\nk=9"},
        {"lone CR line ends kept", "[A]\rk=1 \r\rx=2", "A", "k", "9", "[A]\rk=9\r\rx=2"},
        {"new section after a last lone CR", "[A]\rx=1\r", "B", "k", "v", "[A]\rx=1\r[B]\r\nk=v\r\n"},
        {"new key after the last key of its section", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "k",
         "v", "[A]\r\nx=1\r\nk=v\r\n\r\n[B]\r\ny=2\r\n"},
        {"new key right after a header without keys", "[A]\r\n; note\r\n[B]\r\n", "A", "k", "v",
         "[A]\r\nk=v\r\n; note\r\n[B]\r\n"},
        {"new key after a last line without line break", "[A]\r\nx=1", "A", "k", "v",
         "[A]\r\nx=1\r\nk=v"},
        {"new section appended", "[A]\r\nx=1\r\n", "B", "k", "v", "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
        {"new section after a last line without line break", "[A]\r\nx=1", "B", "k", "v",
         "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
        {"plug-in section kept byte for byte",
         "[Plugin]\r\n  Weird = \"q\" \r\nno equals\n\t\r\n[Velkoran]\r\nk=1\r\n", "Velkoran", "k",
         "2", "[Plugin]\r\n  Weird = \"q\" \r\nno equals\n\t\r\n[Velkoran]\r\nk=2\r\n"},
        {"first of two equal sections changed", "[A]\r\nk=1\r\n[a]\r\nk=2\r\n", "a", "j", "3",
         "[A]\r\nk=1\r\nj=3\r\n[a]\r\nk=2\r\n"},
        {"inner quotes and semicolons written as given", "[A]\r\n", "A", "k", "a \"x\" ;'",
         "[A]\r\nk=a \"x\" ;'\r\n"},
        {"a leading blank is kept by quoting", "[A]\r\n", "A", "k", " x",
         "[A]\r\nk=\" x\"\r\n"},
        {"blanks around names dropped", "[A]\r\nk=1\r\n", " A ", "\tk ", "2", "[A]\r\nk=2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case without a starting text needs the file gone, since each case before it would
        // otherwise leave its result behind.
        std::filesystem::remove(path_);
        if (c.before) Put(*c.before);
        EXPECT_EQ(settings::WriteText(path_, c.section, c.key, c.value), 0);
        EXPECT_EQ(Content(), c.after);
    }
}

TEST_F(SettingsFileTest, WrittenValuesReadBack) {
    ASSERT_EQ(settings::WriteInt(path_, "Allgemein", "Anzahl", -5), 0);
    // E4 and DF are single Windows-1252 bytes. They must land in the file unconverted, since this
    // file has no UTF-8 mark.
    ASSERT_EQ(settings::WriteText(path_, "Allgemein", "Zeichen", "M\xE4rz \xDF"), 0);
    EXPECT_EQ(Content(), "[Allgemein]\r\nAnzahl=-5\r\nZeichen=M\xE4rz \xDF\r\n");
    EXPECT_EQ(settings::ReadInt(path_, "allgemein", "anzahl", 0), -5);
    EXPECT_EQ(settings::ReadText(path_, "Allgemein", "Zeichen", "", 100), "M\xE4rz \xDF");
}

TEST_F(SettingsFileTest, RemoveKeyDeletesOnlyThatLine) {
    // The key k stands twice in [A] and once in [B]. Removing K takes "k=2" together with its LF,
    // while "k=3" and the line in [B] stay.
    const std::string before = "[A]\r\nx=1\r\nk=2\nk=3\r\n[B]\r\nk=4\r\n";
    struct Case {
        const char* name;
        std::string section;
        std::string key;
        std::string after;
    };
    const Case cases[] = {
        {"first matching line removed", "a", "K", "[A]\r\nx=1\r\nk=3\r\n[B]\r\nk=4\r\n"},
        {"missing key", "A", "j", before},
        {"missing section", "C", "k", before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(before);
        // Removing what is not there is a success, and the bytes stay as they were.
        EXPECT_EQ(settings::RemoveKey(path_, c.section, c.key), 0);
        EXPECT_EQ(Content(), c.after);
    }
}

TEST_F(SettingsFileTest, RemoveKeyOfMissingFileCreatesNothing) {
    EXPECT_EQ(settings::RemoveKey(path_, "A", "k"), 0);
    EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(SettingsFileTest, RefusesWritesThatWouldBreakTheFormat) {
    const std::string before = "[A]\r\nk=1\r\n";
    struct Case {
        const char* name;
        std::string section;
        std::string key;
        std::string value;
    };
    // Names are trimmed before they are judged: " [k" is refused for its bracket and " \t" for
    // being empty. A line feed is not trimmed away, so "k\n" is refused. The texts with a zero
    // byte give their length, since a plain literal would end at the zero.
    const Case cases[] = {
        {"CR in value", "A", "k", "a\rb"},
        {"LF in value", "A", "k", "a\nb"},
        {"zero byte in value", "A", "k", std::string("a\0b", 3)},
        {"empty key", "A", "", "v"},
        {"blank key", "A", " \t", "v"},
        {"equals sign in key", "A", "k=j", "v"},
        {"key starting with a bracket", "A", " [k", "v"},
        {"LF in key", "A", "k\n", "v"},
        {"zero byte in key", "A", std::string("k\0", 2), "v"},
        {"empty section", "", "k", "v"},
        {"closing bracket in section", "A]", "k", "v"},
        {"CR in section", "A\r", "k", "v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(before);
        EXPECT_NE(settings::WriteText(path_, c.section, c.key, c.value), 0);
        EXPECT_EQ(Content(), before);
    }
    // The loop showed that an existing file is kept; here the refusal must come before a missing
    // file is created.
    std::filesystem::remove(path_);
    EXPECT_NE(settings::WriteText(path_, "A", "k", "a\r\nb"), 0);
    EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(SettingsFileTest, StorableValuesHaveNoLineBreakOrZeroByte) {
    // Quotes, equals signs, brackets and blanks are fine in a value. Only what would end the line
    // or the text is ruled out, and an empty value can be stored.
    EXPECT_TRUE(settings::IsStorableValue(" \t\"x\"=[]\xE4"));
    EXPECT_TRUE(settings::IsStorableValue(""));
    EXPECT_FALSE(settings::IsStorableValue("a\r"));
    EXPECT_FALSE(settings::IsStorableValue("\nb"));
    EXPECT_FALSE(settings::IsStorableValue(std::string(1, '\0')));
}

TEST_F(SettingsFileTest, ReadOnlyFileIsLeftAlone) {
    const std::string before = "[A]\r\nk=1\r\n";
    Put(before);
    // The folder stays writable, so a new file could still be renamed over this one. The bytes and
    // the mode are both checked afterwards, because such a swap could keep one and lose the other.
    ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
    EXPECT_NE(settings::WriteText(path_, "A", "k", "2"), 0);
    EXPECT_NE(settings::WriteInt(path_, "B", "j", 3), 0);
    EXPECT_NE(settings::RemoveKey(path_, "A", "k"), 0);
    EXPECT_EQ(Content(), before);
    struct stat st {};
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST_F(SettingsFileTest, FileThatCannotBeReadIsNotReplaced) {
    // A link to itself exists but fails to open (ELOOP), unlike a missing file.
    ASSERT_EQ(symlink("Velkoran.ini", path_.c_str()), 0);
    // Taking the failed open for a missing file would replace the link with a new file holding
    // just this key. Both calls have to report an error, and the link must still be there with its
    // old target.
    EXPECT_NE(settings::WriteText(path_, "A", "k", "1"), 0);
    EXPECT_NE(settings::RemoveKey(path_, "A", "k"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(path_));
    EXPECT_EQ(std::filesystem::read_symlink(path_), "Velkoran.ini");
}

TEST_F(SettingsFileTest, EveryStorableTextReadsBackAsWritten) {
    // Reading trims outer blanks and drops one pair of matching quotes. Values that would lose
    // something that way need an extra pair in the file: " leading" is stored as k=" leading", and
    // the reader takes the added pair off again.
    const std::string values[] = {" leading", "trailing\t", "\"quoted\"", "'single'", "\"\"", "\"", "'a\"", "plain"};
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        ASSERT_EQ(settings::WriteText(path_, "S", "k", value), 0);
        EXPECT_EQ(settings::ReadText(path_, "S", "k", "", 100), value);
    }
    settings::WriteText(path_, "S", "k", "plain");
    EXPECT_EQ(Content(), "[S]\r\nk=plain\r\n");  // ordinary values are written as they are
}

TEST_F(SettingsFileTest, AGroupOfChangesGivesTheBytesOfKeyByKeyWrites) {
    struct Change { const char* section; const char* key; std::optional<std::string> value; };
    // The list repeats Win_X, so the second write must replace the first, and it changes the
    // spelling of the section. Listen starts as the unterminated last line Vergleich=9: Anzahl is
    // added behind it, then Vergleich is removed, which tests the line break added between them.
    const Change changes[] = {
        {"Einstellungen", "Win_X", "214"}, {"einstellungen", "ZAHLEN", "0"}, {"Listen", "Anzahl", "7"},
        {"PlugIn", "gone", std::nullopt},  {"Einstellungen", "Muster", " a\\01 "}, {"Neu", "k", ""},
        {"Einstellungen", "Win_X", "-3"},  {"Listen", "Vergleich", std::nullopt},
    };
    const std::string start = "; von Hand\r\n[Einstellungen]\r\nzahlen=1\r\n\r\n[PlugIn]\r\ngone=x\r\nstays=y\r\n"
                              "[Listen]\r\nVergleich=9";
    Put(start);
    for (const auto& c : changes) {
        if (c.value) {
            ASSERT_EQ(settings::WriteText(path_, c.section, c.key, *c.value), 0) << c.key;
        } else {
            ASSERT_EQ(settings::RemoveKey(path_, c.section, c.key), 0) << c.key;
        }
    }
    const std::optional<std::string> keyByKey = Content();

    // Both routes have to start from the same bytes, so the result of the key-by-key run is
    // overwritten first.
    Put(start);
    settings::Document document = settings::Document::Load(path_);
    for (const auto& c : changes) {
        ASSERT_TRUE(c.value ? document.WriteText(c.section, c.key, *c.value) : document.RemoveKey(c.section, c.key))
            << c.key;
    }
    EXPECT_EQ(Content(), start);  // nothing reaches the file before Save
    // The Document answers from its changed text before Save, and the blanks around the value
    // survive that way too.
    EXPECT_EQ(document.ReadText("Einstellungen", "Muster", "", 100), " a\\01 ");
    ASSERT_EQ(document.Save(), 0);
    EXPECT_EQ(Content(), keyByKey);
}

TEST_F(SettingsFileTest, DocumentWritesOnlyWhatChangedAndNeverAFileItCouldNotRead) {
    settings::Document untouched = settings::Document::Load(path_);
    EXPECT_EQ(untouched.Save(), 0);
    EXPECT_FALSE(Content().has_value());  // no change, no file

    ASSERT_EQ(symlink("Velkoran.ini", path_.c_str()), 0);  // exists, cannot be read
    settings::Document unreadable = settings::Document::Load(path_);
    EXPECT_NE(unreadable.LoadError(), 0);
    EXPECT_EQ(unreadable.ReadInt("A", "k", 42), 42);
    // The change is accepted in memory although loading failed. The refusal comes from Save, which
    // returns the stored load error and leaves the link alone; a caller who checks just WriteText
    // would miss it.
    EXPECT_TRUE(unreadable.WriteText("A", "k", "1"));
    EXPECT_EQ(unreadable.Save(), unreadable.LoadError());
    EXPECT_TRUE(std::filesystem::is_symlink(path_));
}

TEST_F(SettingsFileTest, WhatIsNoFileReadsAsNoneAndIsNeverReplaced) {
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and no one
    // does here. Load has to return at once and treat it as a file without content, so LoadError
    // is 0; the refusal to replace it comes with Save.
    ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    settings::Document pipe = settings::Document::Load(path_);  // must not wait for a writer
    EXPECT_EQ(pipe.LoadError(), 0);
    EXPECT_EQ(pipe.ReadInt("Einstellungen", "Min", 6), 6);
    EXPECT_TRUE(pipe.WriteInt("Einstellungen", "Min", 7));
    EXPECT_EQ(pipe.Save(), fileio::kNotRegularFile);
    struct stat st {};
    // The type is read again after Save to show that the FIFO was not replaced by a regular file.
    ASSERT_EQ(lstat(path_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // The device would deliver zero bytes without end, and the next line passes a directory. Both
    // must give the default.
    EXPECT_EQ(settings::ReadInt("/dev/zero", "A", "k", 5), 5);
    EXPECT_EQ(settings::ReadText(dir_.Path(), "A", "k", "d", 10), "d");
}

TEST_F(SettingsFileTest, AFileLargerThanFourMebibytesIsUnreadableAndKept) {
    Put("[A]\r\nk=1\r\n");
    // Growing the file pads it with zero bytes, so the text stays at the front. One byte over the
    // limit must fail with EFBIG, even though the key stands in the first few bytes.
    std::filesystem::resize_file(path_, settings::kFileSizeLimit + 1);
    settings::Document big = settings::Document::Load(path_);
    EXPECT_EQ(big.LoadError(), EFBIG);
    EXPECT_EQ(big.ReadInt("A", "k", 9), 9);
    EXPECT_TRUE(big.WriteInt("A", "k", 2));
    EXPECT_EQ(big.Save(), EFBIG);
    EXPECT_EQ(std::filesystem::file_size(path_), settings::kFileSizeLimit + 1);

    // Shrinking by a single byte brings the file to the limit, which still counts as readable. The
    // zero bytes after the last line do not disturb the key before them.
    std::filesystem::resize_file(path_, settings::kFileSizeLimit);  // at the limit: read
    EXPECT_EQ(settings::ReadInt(path_, "A", "k", 9), 1);
}

TEST_F(SettingsFileTest, AFileWithTheUtf8MarkIsReadAsUtf8AndStaysSo) {
    // Callers deal in Windows-1252 while the file holds UTF-8: C3 A4 is read as E4, and a written
    // C4 is stored as C3 84. The arrow has no Windows-1252 character, so its key reads as the
    // default, yet its line survives the write unchanged.
    Put("\xEF\xBB\xBF[Einstellungen]\r\nMuster=M\xC3\xA4rz\\01\r\nPfeil=\xE2\x86\x92\r\nZahlen=0\r\n");
    EXPECT_EQ(settings::ReadText(path_, "Einstellungen", "Muster", "", 100), "M\xE4rz\\01");
    EXPECT_EQ(settings::ReadInt(path_, "Einstellungen", "Zahlen", 1), 0);  // the first section is seen
    EXPECT_EQ(settings::ReadText(path_, "Einstellungen", "Pfeil", "fehlt", 100), "fehlt");
    // The literal is split because b is a hex digit and would otherwise be taken into the escape.
    ASSERT_EQ(settings::WriteText(path_, "Einstellungen", "Muster", "\xC4" "b"), 0);
    EXPECT_EQ(Content(), "\xEF\xBB\xBF[Einstellungen]\r\nMuster=\xC3\x84" "b\r\nPfeil=\xE2\x86\x92\r\nZahlen=0\r\n");
}

TEST_F(SettingsFileTest, NamesInAUtf8FileCompareAsCharacters) {
    // "Ê" is C3 8A and "Ú" C3 9A: their second bytes are a case pair in Windows-1252.
    Put("\xEF\xBB\xBF[V]\r\n\xC3\x8A=1\r\n\xC3\xA4=2\r\n");
    EXPECT_EQ(settings::ReadInt(path_, "V", "\xDA", 9), 9);
    EXPECT_EQ(settings::ReadInt(path_, "V", "\xC4", 9), 2);  // "Ä" finds "ä"
    // DA is "Ú", which the file does not hold yet, so a line is added. A comparison of raw bytes
    // with case folding would have hit the line of "Ê" and overwritten it.
    ASSERT_EQ(settings::WriteText(path_, "V", "\xDA", "3"), 0);
    EXPECT_EQ(Content(), "\xEF\xBB\xBF[V]\r\n\xC3\x8A=1\r\n\xC3\xA4=2\r\n\xC3\x9A=3\r\n");
}

// Apply takes all changes to one section together. Its result must match writing them one at a
// time, also where keys are added in the middle, where names occur twice and where the last line
// has no break.
TEST_F(SettingsFileTest, ABatchOfWritesGivesTheBytesOfKeyByKeyWrites) {
    struct Case { const char* name; std::string start; };
    const Case cases[] = {
        {"no file", ""},
        {"section in the middle, blank line and comment kept",
         "[A]\r\nx=1\r\n[Vorlagen]\r\nname1=alt\r\n; Notiz\r\nMuster1=\\01\r\n\r\n[B]\r\ny=2\r\n"},
        {"section last, no line break at the end", "[Vorlagen]\r\nName1=a"},
        {"header alone at the end", "[x]\r\n[Vorlagen]"},
        {"duplicate keys and sections: the first counts",
         "[Vorlagen]\r\nName1=a\r\nNAME1=b\r\n[vorlagen]\r\nName2=c\r\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF[Vorlagen]\r\nName1=\xC3\xA4\r\nMuster1=\xE2\x86\x92\r\n"},
    };
    const std::vector<std::pair<std::string, std::string>> writes = {
        {"Name1", "B\xE4r"}, {"Muster1", " \\01 "}, {"Name2", "zwei"}, {"Muster2", "$63"}, {"Name3", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty start stands for no file, so the leftover of the case before is removed rather
        // than emptied.
        if (c.start.empty()) std::remove(path_.c_str()); else Put(c.start);
        for (const auto& [key, value] : writes) ASSERT_EQ(settings::WriteText(path_, "Vorlagen", key, value), 0);
        const std::optional<std::string> keyByKey = Content();

        if (c.start.empty()) std::remove(path_.c_str()); else Put(c.start);
        settings::Document document = settings::Document::Load(path_);
        std::vector<settings::Change> changes;
        for (const auto& [key, value] : writes) changes.push_back({key, value, settings::Change::Kind::Text});
        ASSERT_TRUE(document.Apply("Vorlagen", changes));
        ASSERT_EQ(document.Save(), 0);
        EXPECT_EQ(Content(), keyByKey);
    }
}

TEST_F(SettingsFileTest, ABatchRemovesKeysAndWritesFileBytesAsGiven) {
    Put("[Vorlagen]\r\nName1=a\r\nMuster1=b\r\nName2=c\r\n[X]\r\nName2=bleibt\r\n");
    settings::Document document = settings::Document::Load(path_);
    using K = settings::Change::Kind;
    // One refused change, here the value with a line break, makes Apply return false without
    // undoing the rest. FileBytes puts blanks and quotes into the file as given, where Text would
    // add quotes to protect the outer blanks. Name2 goes from [Vorlagen], and the key of that name
    // in [X] stays.
    EXPECT_FALSE(document.Apply("Vorlagen", {{"Name2", "", K::Remove},
                                             {"Muster1", " \"roh\" ", K::FileBytes},
                                             {"Name9", "zeile\r\numbruch", K::Text},
                                             {"Neu", "1", K::Text}}));
    ASSERT_EQ(document.Save(), 0);
    // The refused change is skipped; the others are made.
    EXPECT_EQ(Content(), "[Vorlagen]\r\nName1=a\r\nMuster1= \"roh\" \r\nNeu=1\r\n[X]\r\nName2=bleibt\r\n");

    // A key given twice, in two spellings: the last change counts, and once.
    settings::Document twice = settings::Document::Load(path_);
    // NEU replaces the existing Neu=1 and brings its own spelling. Zwei is new, and its two
    // changes must give one line, "zwei=y", rather than two.
    EXPECT_TRUE(twice.Apply("Vorlagen", {{"neu", "2", K::Text}, {"NEU", "3", K::Text}, {"Zwei", "x", K::Text},
                                         {"zwei", "y", K::Text}}));
    ASSERT_EQ(twice.Save(), 0);
    EXPECT_EQ(Content(), "[Vorlagen]\r\nName1=a\r\nMuster1= \"roh\" \r\nNEU=3\r\nzwei=y\r\n[X]\r\nName2=bleibt\r\n");
}

TEST_F(SettingsFileTest, ASectionIsReadInOnePassAsKeyByKeyReadsGiveIt) {
    Put("\xEF\xBB\xBF[Vorlagen]\r\nName1 = \" x \" \r\nNAME1=zweiter\r\nName2=\xC5\x81\xC3\xB3" "d\xC5\xBA\r\n"
        "Muster2=\xC3\xA4\r\n[Vorlagen]\r\nName3=sp\xC3\xA4t\r\n");
    const settings::Document document = settings::Document::Load(path_);
    const settings::Section section = document.ReadSection("vorlagen");
    // The Section must agree with single reads on each point: names in other spellings, the first
    // of two equal keys, dropped quotes, text that cannot be converted and a missing key.
    for (const char* key : {"Name1", "name2", "Muster2", "Name3", "Fehlt"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(section.ReadText(key, "ERROR", 900), document.ReadText("Vorlagen", key, "ERROR", 900));
    }
    const settings::Section::Entry* name2 = section.Find("Name2");
    ASSERT_NE(name2, nullptr);
    // "Ł" and "ź" are not in Windows-1252, so the value cannot be handed out as text. The entry
    // still keeps the bytes from the file, so the content is not lost.
    EXPECT_FALSE(name2->readable);
    EXPECT_EQ(name2->fileValue, "\xC5\x81\xC3\xB3" "d\xC5\xBA");
    // The four are the lines Name1, NAME1, Name2 and Muster2, so a repeated key has an entry of
    // its own even though reading by name gives the first.
    EXPECT_EQ(section.Entries().size(), 4u);  // the second section of the name is not read
}

TEST_F(SettingsFileTest, AValueWindows1252LacksIsUnreadableNotMissing) {
    Put("\xEF\xBB\xBF[Einstellungen]\r\nMuster=\\01\xE2\x86\x92\\02\r\nZahlen=1\r\n");
    const settings::Document utf8 = settings::Document::Load(path_);
    EXPECT_TRUE(utf8.IsUnreadable("einstellungen", "MUSTER"));
    EXPECT_FALSE(utf8.IsUnreadable("Einstellungen", "Zahlen"));
    EXPECT_FALSE(utf8.IsUnreadable("Einstellungen", "Fehlt"));
    Put("[Einstellungen]\r\nMuster=\\01\xE2\x86\x92\\02\r\n");  // bytes of a Windows-1252 file all read
    // Without the mark the same three bytes E2 86 92 are three Windows-1252 characters, so there
    // is nothing left that cannot be read. A missing key is not unreadable either, which lets a
    // caller tell the two apart.
    EXPECT_FALSE(settings::Document::Load(path_).IsUnreadable("Einstellungen", "Muster"));
}

}  // namespace
