#include "base/ProcessGuard.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In a child of its own: the test process must stay dumpable for the tools
// that inspect it.
TEST(ProcessGuardTest, ACrashLeavesNoCoreAndNoOneCanTraceTheProcess) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool granted = processguard::ProtectSecrets();
        rlimit core{};
        getrlimit(RLIMIT_CORE, &core);
        const bool ok = granted && core.rlim_cur == 0 && core.rlim_max == 0 && prctl(PR_GET_DUMPABLE) == 0;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
