#include "engine/CodeTable.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileBytes.h"
#include "TempDir.h"
#include "engine/Common.h"
#include "engine/RandomSource.h"

namespace {

CodeTableEntries SampleEntries() {
    CodeTableEntries entries;
    for (int i = 0; i < kCodeTableSize; ++i) entries[i] = (i % 2 ? -1 : 1) * (i * 1000003);
    return entries;
}

class CodeTableTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCodeTable(); }
    void TearDown() override { ResetCodeTable(); }
    TempDir dir;
};

TEST_F(CodeTableTest, WrittenTableLoadsBackEntryForEntry) {
    const std::string path = dir.File("VELKORAN.COD");
    const CodeTableEntries entries = SampleEntries();
    ASSERT_TRUE(SaveCodeTable(path, entries).ok);
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), kCodeTableFileSize);
    EXPECT_EQ(bytes.substr(0, 14), "VELKORAN10CODE");
    EXPECT_EQ(bytes.substr(14, 4), std::string("\x00\x00\x00\x00", 4));
    EXPECT_EQ(bytes.substr(18, 4), std::string("\xBD\xBD\xF0\xFF", 4));  // -1000003, little-endian
    ASSERT_EQ(LoadCodeTable(path), 0);
    for (int i = 0; i < kCodeTableSize; ++i) ASSERT_EQ(CodeTable[i], entries[i]);
}

TEST_F(CodeTableTest, OverwritingALongerFileLeavesExactly414Bytes) {
    const std::string path = dir.File("VELKORAN.COD");
    WriteBytes(path, std::string(5000, 'x'));
    ASSERT_TRUE(SaveCodeTable(path, SampleEntries()).ok);
    EXPECT_EQ(ReadBytes(path).size(), kCodeTableFileSize);
}

TEST_F(CodeTableTest, ReadOnlyTableIsRefusedAndKept) {
    const std::string path = dir.File("VELKORAN.COD");
    WriteBytes(path, "old table");
    chmod(path.c_str(), 0444);
    const CodeTableSaveResult result = SaveCodeTable(path, SampleEntries());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.caption, "Fehler (Zugriff verweigert)");
    EXPECT_EQ(result.text, "Auf die Datei konnte nicht zugegriffen werden.");
    EXPECT_EQ(ReadBytes(path), "old table");
}

TEST_F(CodeTableTest, MissingDirectoryIsReportedAsFailure) {
    const CodeTableSaveResult result = SaveCodeTable(dir.File("no/such/dir/VELKORAN.COD"), SampleEntries());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.caption, "Fehler (unbekannt)");
}

TEST_F(CodeTableTest, FailedWriteIsAFailureAndKeepsTheOldTable) {
    const std::string path = dir.File("VELKORAN.COD");
    WriteBytes(path, "old table");
    // A file size limit of 100 bytes makes the write fail after the open; the
    // limit is set in a child so that the test program itself keeps none.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        const CodeTableSaveResult result = SaveCodeTable(path, SampleEntries());
        _exit(result.ok ? 1 : result.caption == "Fehler (unbekannt)" ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success, 2: wrong caption";
    EXPECT_EQ(ReadBytes(path), "old table");
}

TEST_F(CodeTableTest, KeyPressEntriesEndBetween20And200) {
    RandomSource::Seed(7);
    const std::int64_t clocks[] = {1'800'000'000, 4'000'000'000, 20'000'000};
    for (std::int64_t seconds : clocks) {
        for (int ms = 0; ms < 1000; ms += 37) {
            const std::int32_t entry = MakeCodeTableEntry(seconds, ms);
            ASSERT_GE(entry, 20) << seconds << " " << ms;
            ASSERT_LE(entry, 200) << seconds << " " << ms;
        }
    }
}

TEST_F(CodeTableTest, KeyPressDrawsInDocumentedOrder) {
    // Before late August 1970 the sum may already be small: no division draws.
    RandomSource::Seed(1);
    // m = 346 % 500 + 50 = 396; c = 13854878 % 396 = 26; d = 5 + 26 + 0 = 31.
    EXPECT_EQ(MakeCodeTableEntry(0, 5), 31);
    RandomSource::Seed(1);
    RandomSource::Next();
    RandomSource::Next();
    const std::uint64_t afterTwoDraws = RandomSource::state;
    RandomSource::Seed(1);
    MakeCodeTableEntry(0, 5);
    EXPECT_EQ(RandomSource::state, afterTwoDraws);
}

}  // namespace
