#include "base/Entropy.h"

#include <cerrno>
#include <sys/random.h>

bool ReadSystemEntropy(std::uint32_t& seed) {
    for (;;) {
        // Four bytes never come short from getrandom; only a signal can interrupt it.
        const ssize_t n = getrandom(&seed, sizeof seed, 0);
        if (n == static_cast<ssize_t>(sizeof seed)) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}
