/*
 * Tests reading, writing and looking up templates against real files in a temporary directory,
 * mostly by comparing the whole file byte for byte. A typical test reads the list, changes it as
 * the editor would and writes it back together with the number of templates loaded, which tells
 * the writer how far old keys may have to be removed. Names and patterns are held in Windows-1252,
 * also when the file starts with the UTF-8 mark. Templates that do not fit that character set are
 * marked as kept and must survive with their original bytes.
 */
#include "patterns/TemplatesStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileBytes.h"
#include "TempDir.h"

namespace {

class TemplatesStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    // Initialised from dir, so it has to stay declared after it.
    std::string path = dir.File("VELKORAN.INI");
};

std::vector<std::string> Names(const std::vector<PatternTemplate>& templates) {
    std::vector<std::string> names;
    for (const auto& t : templates) names.push_back(t.name);
    return names;
}

TEST_F(TemplatesStoreTest, ReadsFromOneUpToTheFirstMissingName) {
    // An empty `file` stands for no file at all, not for a file of length zero.
    struct Case { const char* name; std::string file; std::vector<std::string> names; };
    const Case cases[] = {
        {"no file", "", {}},
        {"keys 1, 2 and 4: the gap ends the list",
         "[Vorlagen]\r\nName1=a\r\nMuster1=\\01\r\nName2=b\r\nMuster2=\\02\r\nName4=d\r\nMuster4=\\04\r\n", {"a", "b"}},
        {"a name that reads ERROR ends it too", "[Vorlagen]\r\nName1=a\r\nName2=ERROR\r\nName3=c\r\n", {"a"}},
        {"a missing pattern reads empty", "[vorlagen]\r\nNAME1=a\r\n", {"a"}},
        {"quotes and blanks as the settings file reads them", "[Vorlagen]\r\nName1= \"  x \" \r\n", {"  x "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so the case without a file must remove whatever is there.
        if (c.file.empty()) std::remove(path.c_str()); else WriteBytes(path, c.file);
        EXPECT_EQ(Names(ReadTemplates(path)), c.names);
    }
    // The table compares names only, so the empty pattern of a template without a Muster key is
    // checked here.
    WriteBytes(path, "[Vorlagen]\r\nName1=a\r\n");
    ASSERT_EQ(ReadTemplates(path).size(), 1u);
    EXPECT_EQ(ReadTemplates(path)[0].pattern, "");
}

TEST_F(TemplatesStoreTest, NamesAndPatternsComeBackWithAtMost899Characters) {
    // One character more than the limit, so exactly one must be dropped. Different letters for
    // name and pattern would reveal a mix-up of the two.
    const std::string long900(900, 'n');
    WriteBytes(path, "[Vorlagen]\r\nName1=" + long900 + "\r\nMuster1=" + std::string(900, 'm') + "\r\n");
    const auto templates = ReadTemplates(path);
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates[0].name, std::string(899, 'n'));
    EXPECT_EQ(templates[0].pattern, std::string(899, 'm'));
}

TEST_F(TemplatesStoreTest, WritesNameThenPatternTemplateAfterTemplate) {
    WriteBytes(path, "[Einstellungen]\r\nZahlen=1\r\n[PlugIn]\r\neigen=x\r\n");
    // A loaded count of 0 means there are no old keys to remove. The byte E4 is the Windows-1252
    // "ä" and must reach this file as that single byte.
    ASSERT_EQ(WriteTemplates(path, {{"Bank", "\\01AAA$02"}, {"W\xE4rme", "$63"}}, 0), 0);
    EXPECT_EQ(ReadBytes(path),
              "[Einstellungen]\r\nZahlen=1\r\n[PlugIn]\r\neigen=x\r\n"
              "[Vorlagen]\r\nName1=Bank\r\nMuster1=\\01AAA$02\r\nName2=W\xE4rme\r\nMuster2=$63\r\n");
}

TEST_F(TemplatesStoreTest, RemovesTheKeysAboveTheListUpToTheLoadedCount) {
    WriteBytes(path,
               "[Vorlagen]\r\nName1=a\r\nMuster1=1\r\nName2=b\r\nMuster2=2\r\nName3=c\r\nMuster3=3\r\n"
               "Name5=e\r\nMuster5=5\r\n[Andere]\r\nName3=bleibt\r\n");
    std::vector<PatternTemplate> templates = ReadTemplates(path);
    ASSERT_EQ(templates.size(), 3u);
    // Two templates remain of three loaded, so "c" moves from number 3 to 2 and the keys numbered
    // 3 go. Number 5 lies behind the gap at 4 and above the loaded count, so it stays, as does the
    // Name3 of the other section.
    templates.erase(templates.begin() + 1);  // "b" deleted in the editor
    ASSERT_EQ(WriteTemplates(path, templates, 3), 0);
    EXPECT_EQ(ReadBytes(path),
              "[Vorlagen]\r\nName1=a\r\nMuster1=1\r\nName2=c\r\nMuster2=3\r\n"
              "Name5=e\r\nMuster5=5\r\n[Andere]\r\nName3=bleibt\r\n");
}

TEST_F(TemplatesStoreTest, NothingToWriteLeavesTheFileAlone) {
    const std::string before = "[Einstellungen]\r\nZahlen=1\r\n";
    WriteBytes(path, before);
    // With nothing to write and nothing to remove, not even an empty section header may be added.
    EXPECT_EQ(WriteTemplates(path, {}, 0), 0);
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(TemplatesStoreTest, ATextTheFileCannotHoldIsReportedAndTheOthersAreWritten) {
    // The line break makes the first pattern unwritable. Its name is still written, the second
    // template follows complete, and the error comes back only as the return value.
    EXPECT_EQ(WriteTemplates(path, {{"a", "x\r\ny"}, {"b", "2"}}, 0), EINVAL);
    EXPECT_EQ(ReadBytes(path), "[Vorlagen]\r\nName1=a\r\nName2=b\r\nMuster2=2\r\n");
}

TEST_F(TemplatesStoreTest, NamesCompareIgnoringTheCaseOfAToZOnly) {
    // Folding covers ASCII letters alone: E4 and C4 are "ä" and "Ä" in Windows-1252 and count as
    // different.
    struct Case { const char* a; const char* b; bool same; };
    const Case cases[] = {
        {"standard", "STANDARD", true}, {"Bank-1", "bANK-1", true}, {"\xE4rger", "\xC4rger", false},
        {"abc", "abcd", false},         {"", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(SameIgnoringCase(c.a, c.b), c.same);
    }
    // Lookup is exact, unlike SameIgnoringCase, so two names that differ only in case can stand
    // side by side and "BANK" finds neither.
    const std::vector<PatternTemplate> templates = {{"Bank", "1"}, {"bank", "2"}};
    ASSERT_NE(FindTemplate(templates, "bank"), nullptr);
    EXPECT_EQ(FindTemplate(templates, "bank")->pattern, "2");
    EXPECT_EQ(FindTemplate(templates, "BANK"), nullptr);
}

TEST_F(TemplatesStoreTest, ATemplateTheProgramCannotShowKeepsItsBytesAndItsNumber) {
    // A UTF-8 file as an editor writes it: "Łódź" and "→" have no Windows-1252 byte.
    const std::string lodz = "\xC5\x81\xC3\xB3" "d\xC5\xBA";
    const std::string arrow = "\xE2\x86\x92";
    WriteBytes(path, "\xEF\xBB\xBF[Vorlagen]\r\nName1=" + lodz + "\r\nMuster1=\\01\r\nName2=B\xC3\xA4r\r\nMuster2=\xC5\x82\\01" +
                         arrow + "\r\nName3=drei\r\nMuster3=$03\r\n");
    std::vector<PatternTemplate> templates = ReadTemplates(path);
    ASSERT_EQ(templates.size(), 3u);
    EXPECT_TRUE(templates[0].kept);  // its name cannot be shown
    EXPECT_TRUE(templates[1].kept);  // its pattern cannot be shown
    EXPECT_FALSE(templates[2].kept);
    // The name itself would convert to Windows-1252, but the pattern does not, and a kept template
    // must not be found by name.
    EXPECT_EQ(FindTemplate(templates, "B\xE4r"), nullptr);
    EXPECT_EQ(FindTemplate(templates, "drei")->pattern, "$03");

    // "drei" deleted and a new template added: the kept ones stay 1 and 2.
    templates.erase(templates.begin() + 2);
    // Only name and pattern are given, so the new template is not marked as kept and is written
    // from these two texts. It takes number 3, which "drei" had.
    templates.push_back({"neu", "\\63"});
    ASSERT_EQ(WriteTemplates(path, templates, 3), 0);
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF[Vorlagen]\r\nName1=" + lodz + "\r\nMuster1=\\01\r\nName2=B\xC3\xA4r\r\nMuster2=\xC5\x82\\01" +
                                   arrow + "\r\nName3=neu\r\nMuster3=\\63\r\n");

    // A shown template deleted before a kept one moves it up, bytes and all.
    WriteBytes(path, "\xEF\xBB\xBF[Vorlagen]\r\nName1=a\r\nMuster1=1\r\nName2=" + lodz + "\r\nMuster2= \"" + arrow + "\"\r\n");
    templates = ReadTemplates(path);
    ASSERT_EQ(templates.size(), 2u);
    // The kept template moves from number 2 to 1. The blank and the quotes around its pattern must
    // come along, so the stored text is carried over rather than the value read from it.
    templates.erase(templates.begin());
    ASSERT_EQ(WriteTemplates(path, templates, 2), 0);
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF[Vorlagen]\r\nName1=" + lodz + "\r\nMuster1= \"" + arrow + "\"\r\n");
}

TEST_F(TemplatesStoreTest, ManyTemplatesReadAndWriteBackUnchanged) {
    std::string file = "[Vorlagen]\r\n";
    // The patterns run through \00 to \09 by the last digit of the number, so template 20000 ends
    // with \00.
    for (int i = 1; i <= 20000; ++i) {
        file += "Name" + std::to_string(i) + "=t" + std::to_string(i) + "\r\nMuster" + std::to_string(i) + "=\\0" +
                std::to_string(i % 10) + "\r\n";
    }
    WriteBytes(path, file);
    const std::vector<PatternTemplate> templates = ReadTemplates(path);
    ASSERT_EQ(templates.size(), 20000u);
    EXPECT_EQ(templates.back().name, "t20000");
    EXPECT_EQ(templates.back().pattern, "\\00");
    ASSERT_EQ(WriteTemplates(path, templates, templates.size()), 0);
    EXPECT_EQ(ReadBytes(path), file);
}

}  // namespace
