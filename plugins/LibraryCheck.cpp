#include "plugins/LibraryCheck.h"

#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The header a library must carry to run in this process, from the
// compiler's own knowledge of the build: it cannot fail or differ from the
// running program, where reading /proc/self/exe could (no /proc in a
// chroot). ElfW gives the header types of this class, read in this byte
// order, so a header that passes the e_ident check is read as it is.
constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kData = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
// EM_NONE for a machine missing here: the loader itself refuses a library
// for another machine, and does so after reading the header alone.
constexpr std::uint16_t kMachine =
#if defined(__x86_64__)
    EM_X86_64;  // x32 too, with the 32-bit class
#elif defined(__i386__)
    EM_386;
#elif defined(__aarch64__)
    EM_AARCH64;
#elif defined(__arm__)
    EM_ARM;
#elif defined(__riscv)
    EM_RISCV;
#elif defined(__powerpc64__)
    EM_PPC64;
#elif defined(__powerpc__)
    EM_PPC;
#elif defined(__s390__)
    EM_S390;
#elif defined(__mips__)
    EM_MIPS;
#elif defined(__loongarch__) && defined(EM_LOONGARCH)
    EM_LOONGARCH;
#else
    EM_NONE;
#endif

bool ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t n = pread(fd, bytes, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

// Whether `length` bytes from `offset` lie inside a file of `fileSize`
// bytes; written so that no sum can overflow.
bool InsideFile(std::uint64_t offset, std::uint64_t length, std::uint64_t fileSize) {
    return offset <= fileSize && length <= fileSize - offset;
}

}  // namespace

bool IsCompleteLibrary(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);

    ElfW(Ehdr) header{};
    if (fileSize < sizeof header || !ReadAt(fd, &header, sizeof header, 0)) return false;
    const unsigned char* ident = header.e_ident;
    if (std::memcmp(ident, ELFMAG, SELFMAG) != 0 || ident[EI_CLASS] != kClass || ident[EI_DATA] != kData ||
        ident[EI_VERSION] != EV_CURRENT) {
        return false;
    }
    if (header.e_type != ET_DYN || (kMachine != EM_NONE && header.e_machine != kMachine)) return false;

    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 ||
        !InsideFile(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(ElfW(Phdr)), fileSize)) {
        return false;
    }
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!ReadAt(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff)) return false;
    // The loader maps the loadable segments from the file and reads the
    // rest (dynamic section, notes) through those mappings.
    for (const ElfW(Phdr)& segment : segments) {
        if (segment.p_type == PT_LOAD && !InsideFile(segment.p_offset, segment.p_filesz, fileSize)) return false;
    }

    // The loader never reads the section headers, but the linker writes
    // them last: a copy cut anywhere past the segments loses them, and such
    // a file is not what its author shipped. A library without them
    // (e_shoff 0) is whole.
    if (header.e_shoff != 0) {
        // A count of 0 means more sections than the field holds, counted in
        // the first header, which must be there all the same.
        const std::uint64_t count = header.e_shnum != 0 ? header.e_shnum : 1;
        if (header.e_shentsize != sizeof(ElfW(Shdr)) ||
            !InsideFile(header.e_shoff, count * sizeof(ElfW(Shdr)), fileSize)) {
            return false;
        }
    }
    return true;
}
