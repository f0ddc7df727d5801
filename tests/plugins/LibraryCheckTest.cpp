/*
 * Runs `IsCompleteLibrary` on one real built plug-in and on damaged variants of it, and expects
 * the whole file, even with a byte appended, to be the only accepted form. The library's bytes and
 * its ELF header are read once at namespace scope. Each case cuts or patches a copy of them, and
 * `Check` writes that copy to a temporary file and hands the check an open descriptor.
 */
#include "plugins/LibraryCheck.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "FileBytes.h"
#include "TempDir.h"

namespace {

const std::string kLibrary = ReadBytes(std::string(VELKORAN_TEST_PLUGIN_DIR) + "/PLUGIN1.DLL");

// Zeros past the end, so that a missing library fails the test, not the reading.
template <typename T>
T Read(const std::string& bytes, std::size_t offset) {
    T value{};
    // The offset is compared first, because the sizes are unsigned: with 0 bytes and offset 64 the
    // subtraction would wrap to a huge number and let the read through.
    if (offset <= bytes.size() && sizeof value <= bytes.size() - offset) {
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    }
    return value;
}

template <typename T>
std::string Patched(std::string bytes, std::size_t offset, T value) {
    // There is no bounds check, so the value must lie wholly inside `bytes`. The parameter is a
    // copy, which leaves `kLibrary` intact for the next case.
    std::memcpy(&bytes[offset], &value, sizeof value);
    return bytes;
}

// Relies on `kLibrary` being defined above it: namespace-scope objects in one file are initialised
// in the order of their definitions.
const ElfW(Ehdr) kHeader = Read<ElfW(Ehdr)>(kLibrary, 0);

// The library whose last loadable segment reaches one byte past the file's end.
std::string WithASegmentPastTheEnd() {
    std::size_t last = 0;
    for (std::size_t i = 0; i < kHeader.e_phnum; ++i) {
        const std::size_t at = kHeader.e_phoff + i * sizeof(ElfW(Phdr));
        if (Read<ElfW(Phdr)>(kLibrary, at).p_type == PT_LOAD) last = at;
    }
    ElfW(Phdr) segment = Read<ElfW(Phdr)>(kLibrary, last);
    // With a file of 16000 bytes and a segment starting at 12000, the size becomes 4001 and the
    // segment ends at 16001, one past the end.
    segment.p_filesz = kLibrary.size() - segment.p_offset + 1;
    return Patched(kLibrary, last, segment);
}

bool Check(const std::string& bytes) {
    TempDir dir;
    WriteBytes(dir.File("PLUGIN1.DLL"), bytes);
    const int fd = open(dir.File("PLUGIN1.DLL").c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    const bool complete = IsCompleteLibrary(fd);
    close(fd);
    return complete;
}

TEST(LibraryCheck, AcceptsOnlyAWholeLibraryForThisMachine) {
    // Stands before the table because the patches need a full header, and because the cut to 8192
    // bytes has to remove something.
    ASSERT_GT(kLibrary.size(), 8192u);
    // Each "other" value is derived from the library's own header, so it is wrong on whichever
    // machine the test is built.
    const unsigned char otherClass = kHeader.e_ident[EI_CLASS] == ELFCLASS64 ? ELFCLASS32 : ELFCLASS64;
    const unsigned char otherOrder = kHeader.e_ident[EI_DATA] == ELFDATA2LSB ? ELFDATA2MSB : ELFDATA2LSB;
    using Machine = decltype(kHeader.e_machine);
    const auto otherMachine = static_cast<Machine>(kHeader.e_machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64);
    struct Case {
        const char* name;
        std::string bytes;
        bool complete;
    };
    // Appending one byte is accepted and removing one is refused, which marks the exact border. A
    // 64-bit ELF header has 64 bytes, so the cuts to 63 and 64 end just inside it and just behind
    // it. With 0xFFF0 program headers of 56 bytes each, the table would need about 3.6 million
    // bytes.
    const Case cases[] = {
        {"the whole library", kLibrary, true},
        {"a byte appended", kLibrary + '\0', true},
        {"cut to 0 bytes", kLibrary.substr(0, 0), false},
        {"cut to 10 bytes", kLibrary.substr(0, 10), false},
        {"cut to 63 bytes", kLibrary.substr(0, 63), false},
        {"cut to 64 bytes", kLibrary.substr(0, 64), false},
        {"cut to 1000 bytes", kLibrary.substr(0, 1000), false},
        {"cut to 4096 bytes", kLibrary.substr(0, 4096), false},
        {"cut to 8192 bytes", kLibrary.substr(0, 8192), false},
        {"cut by its last byte", kLibrary.substr(0, kLibrary.size() - 1), false},
        {"a text file", "Kein PlugIn, nur ein Text.\n", false},
        {"the other class", Patched(kLibrary, EI_CLASS, otherClass), false},
        {"the other byte order", Patched(kLibrary, EI_DATA, otherOrder), false},
        {"another machine", Patched(kLibrary, offsetof(ElfW(Ehdr), e_machine), otherMachine), false},
        {"a program, not a library",
         Patched(kLibrary, offsetof(ElfW(Ehdr), e_type), static_cast<decltype(kHeader.e_type)>(ET_EXEC)), false},
        {"a segment past the end", WithASegmentPastTheEnd(), false},
        {"a program header table past the end",
         Patched(kLibrary, offsetof(ElfW(Ehdr), e_phnum), static_cast<decltype(kHeader.e_phnum)>(0xFFF0)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Check(c.bytes), c.complete);
    }
}

TEST(LibraryCheck, ADirectoryIsNoLibrary) {
    TempDir dir;
    // Opening a directory read-only succeeds, so the refusal has to come from the check itself.
    const int fd = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(IsCompleteLibrary(fd));
    close(fd);
}

}  // namespace
