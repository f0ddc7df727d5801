/*
 * Checks that a code table survives saving and loading byte for byte, that a save that fails
 * leaves the old file as it was and says why, and that new entries stay within their range. The
 * file tests work in a temporary directory of their own. Saving takes its entries as an argument,
 * while loading writes to the global CodeTable, so a round trip compares that global with the
 * sample entries. The entry tests seed the generator, as an entry depends on its draws as well as
 * on the time.
 */
#include "engine/CodeTable.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CodeTableBytes.h"
#include "EngineStateGuard.h"
#include "FileBytes.h"
#include "TempDir.h"
#include "engine/Common.h"
#include "engine/RandomSource.h"

namespace {

CodeTableEntries SampleEntries() {
    CodeTableEntries entries;
    // Odd entries are negative, so the sign bytes are tested too. The largest value, 99 * 1000003
    // = 99000297, fits in 32 bits.
    for (int i = 0; i < kCodeTableSize; ++i) entries[i] = (i % 2 ? -1 : 1) * (i * 1000003);
    return entries;
}

class CodeTableTest : public ::testing::Test {
protected:
    EngineStateGuard engineState;
    TempDir dir;
};

TEST_F(CodeTableTest, WrittenTableLoadsBackEntryForEntry) {
    const std::string path = dir.File("VELKORAN.COD");
    const CodeTableEntries entries = SampleEntries();
    ASSERT_TRUE(SaveCodeTable(path, entries).ok);
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes, TableBytes(entries));
    // Entry 1 starts at byte 18, after the 14 bytes of the magic and the 4 of entry 0. This pins
    // the byte order without relying on TableBytes.
    EXPECT_EQ(bytes.substr(18, 4), std::string("\xBD\xBD\xF0\xFF", 4));  // -1000003, little-endian
    ASSERT_EQ(LoadCodeTable(path), 0);
    for (int i = 0; i < kCodeTableSize; ++i) ASSERT_EQ(CodeTable[i], entries[i]);
}

TEST_F(CodeTableTest, OverwritingALongerFileLeavesExactly414Bytes) {
    const std::string path = dir.File("VELKORAN.COD");
    WriteBytes(path, std::string(5000, 'x'));
    ASSERT_TRUE(SaveCodeTable(path, SampleEntries()).ok);
    // 14 bytes of magic and 100 entries of 4 bytes make 414; a remainder of the longer file would
    // show up in the size.
    EXPECT_EQ(ReadBytes(path).size(), kCodeTableFileSize);
}

TEST_F(CodeTableTest, ANewTableIsTheUsersAloneAndAnExistingOneKeepsItsMode) {
    const std::string fresh = dir.File("neu.cod");
    ASSERT_TRUE(SaveCodeTable(fresh, SampleEntries()).ok);
    struct stat st {};
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // 0644 differs from the mode a new file gets, so a table created afresh in place of the old
    // one would be noticed.
    ASSERT_EQ(chmod(fresh.c_str(), 0644), 0);
    ASSERT_TRUE(SaveCodeTable(fresh, SampleEntries()).ok);
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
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
    // The child must not use gtest assertions: a failing one would only return from this function,
    // and a second copy of the test program would go on running.
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process. Once it is ignored, the write fails with an
        // error that SaveCodeTable has to report.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        const CodeTableSaveResult result = SaveCodeTable(path, SampleEntries());
        // _exit skips the destructors and the flushing of buffers, so the child neither runs the
        // fixture's cleanup nor prints output the parent also holds.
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
        // 37 ms steps give 28 times per clock, from 0 to 999. The generator isn't seeded again, so
        // each entry is made from new draws.
        for (int ms = 0; ms < 1000; ms += 37) {
            const std::int32_t entry = MakeCodeTableEntry(seconds, ms);
            ASSERT_GE(entry, 20) << seconds << " " << ms;
            ASSERT_LE(entry, 200) << seconds << " " << ms;
        }
    }
}

// Seed 1 draws m = 346 % 500 + 50 = 396, then c = 13854878 % 396 = 26, so
// before late August 1970 d is the milliseconds plus 26. Only a d above 200
// is divided, by 1621890440 % 9 + 2 = 10.
TEST_F(CodeTableTest, KeyPressDrawsTwiceThenDividesAbove200) {
    struct KeyCase {
        const char* name;
        int milliseconds;
        std::int32_t expected;
        std::uint64_t stateAfter;
    };
    // 174 + 26 = 200 is kept, and 175 + 26 = 201 gives 201 / 10 = 20 by integer division. The
    // divisor is at most 8 + 2 = 10, so the smallest divided value still reaches 20. The first two
    // cases end in the same state, since the third draw happens only above 200.
    const KeyCase cases[] = {
        {"small sum, two draws", 5, 31, 0x00D3689E17E4A52Full},
        {"200 is kept", 174, 200, 0x00D3689E17E4A52Full},
        {"201 is divided", 175, 20, 0xE0AC15889CAA84BCull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RandomSource::Seed(1);
        EXPECT_EQ(MakeCodeTableEntry(0, c.milliseconds), c.expected);
        EXPECT_EQ(RandomSource::state, c.stateAfter);
    }
}

}  // namespace
