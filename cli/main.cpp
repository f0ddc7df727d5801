/*
 * Calls ProtectSecrets before copying the arguments, then returns RunCli's status.
 */
#include "base/ProcessGuard.h"
#include "cli/CliRun.h"

int main(int argc, char** argv) {
    processguard::ProtectSecrets();
    return RunCli(std::vector<std::string>(argv + 1, argv + argc));
}
