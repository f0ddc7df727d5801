#pragma once
// What both programs ask of the system at their start, as password managers
// do: the process's memory holds passwords, so no core dump may write it to
// disk after a crash, and no other process of the same user may read it by
// tracing (ptrace) or through /proc/PID/mem.

namespace processguard {

// Sets the core-file size limit to 0 and marks the process not dumpable,
// which also keeps other processes of the same user from attaching to it.
// Returns whether both requests were granted; the programs run either way.
bool ProtectSecrets();

}  // namespace processguard
