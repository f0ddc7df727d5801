/*
 * Builds the two kinds of password request, class flags with a length range or a pattern; the
 * fields of the other kind keep their defaults.
 */
#pragma once
// Password requests as the tests write them.

#include <string>

#include "engine/Builder.h"

inline PasswordRequest Options(CharClassFlags flags, int minimum, int maximum) {
    PasswordRequest request;
    request.optionsMode = true;
    request.flags = flags;
    request.minimum = minimum;
    request.maximum = maximum;
    return request;
}

inline PasswordRequest Pattern(std::string pattern) {
    PasswordRequest request;
    request.optionsMode = false;
    request.pattern = std::move(pattern);
    return request;
}
