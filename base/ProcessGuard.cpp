#include "base/ProcessGuard.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace processguard {

bool ProtectSecrets() {
    const rlimit noCore{0, 0};
    const bool noCoreFile = setrlimit(RLIMIT_CORE, &noCore) == 0;
    // Not dumpable: no core dump even where a pipe handler ignores the limit,
    // and no ptrace or /proc/PID/mem access by processes of the same user.
    const bool notDumpable = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return noCoreFile && notDumpable;
}

}  // namespace processguard
