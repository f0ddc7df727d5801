#include "qt/Platform.h"

#include <gtest/gtest.h>

namespace {

TEST(Platform, WidgetLibraryVersionHoldsMajorAndMinor) {
    struct Case { const char* text; std::uint32_t expected; };
    const Case cases[] = {
        {"6.4.2", (6u << 16) | 4u}, {"4.70", (4u << 16) | 70u}, {"4.0", 4u << 16}, {"5.80.1", (5u << 16) | 80u},
        {"6", 0},                   {"", 0},                     {"x.y", 0},        {"70000.1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseWidgetLibraryVersion(c.text), c.expected);
    }
    EXPECT_EQ(ParseWidgetLibraryVersion(nullptr), 0u);
}

}  // namespace
