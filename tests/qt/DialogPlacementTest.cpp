#include "qt/DialogPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogPlacement, CentresOuterFrameOverOuterFrame) {
    // An owner with a title bar: outer 445 x 277 around a client of 441 x 250.
    const QRect owner(200, 130, 445, 277);
    const QSize client(441, 250);
    struct Case { const char* name; QRect owner; QSize dialog; bool clamp; QPoint expected; };
    const Case cases[] = {
        // The dialog's frame is as thick as the owner's: 357 x 245 outside.
        {"code-table generator", owner, QSize(353, 218), false, QPoint(244, 146)},
        {"halves truncate toward zero", QRect(0, 10, 445, 277), QSize(444, 253), false, QPoint(-1, 9)},
        {"taller than the owner at the top edge", QRect(0, 0, 445, 277), QSize(457, 346), false, QPoint(-8, -48)},
        {"negative results raised to 0", QRect(0, 0, 445, 277), QSize(457, 346), true, QPoint(0, 0)},
        {"positive results kept when clamping", owner, QSize(353, 218), true, QPoint(244, 146)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaceOverOwner(c.owner, client, c.dialog, c.clamp), c.expected);
    }
}

}  // namespace
