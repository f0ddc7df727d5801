// Writes one key of a settings file through the settings layer, as the
// window does when it closes: the kill test kills it in the middle, since
// velkoran-cli itself never writes a settings file. It drops every capability
// first, so that root too meets a folder without write permission as any
// user does, and the settings file is rewritten in place.
//
//   SettingsWriter FILE SECTION KEY VALUE
//
// Exit status 0 when the file holds the value, 1 when the write failed.

#include <cstdio>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "base/SettingsFile.h"
#include "base/FileIO.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s FILE SECTION KEY VALUE\n", argv[0]);
        return 2;
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[2] = {};
    if (syscall(SYS_capset, &header, none) != 0) {
        std::perror("capset");
        return 2;
    }
    const int error = settings::WriteText(argv[1], argv[2], argv[3], argv[4]);
    if (error != 0) std::fprintf(stderr, "%s\n", fileio::DescribeError(error).c_str());
    return error == 0 ? 0 : 1;
}
