/*
 * Checks the typed-key filter of UpDownEdit in two ways: by sending real key clicks and reading
 * the field's text afterwards, and by asking AcceptsTyped directly about single characters.
 */
#include "qt/UpDownEdit.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

namespace {

// The limit comes from the range: as many characters as the largest value
// has digits. Leading zeros show it where the number itself would still fit.
TEST(UpDownEdit, FilterLimitsTypedDigitsToTheRangesWidth) {
    struct Case { const char* name; int maximum; const char* before; Qt::Key key; bool toField; const char* after; };
    const Case cases[] = {
        {"third character for 99", 99, "05", Qt::Key_1, false, "05"},
        {"second digit of 99", 99, "1", Qt::Key_5, false, "15"},
        {"sixth character for 32000", 32000, "01234", Qt::Key_5, false, "01234"},
        {"fourth character for 999, sent to the field", 999, "012", Qt::Key_4, true, "012"},
        {"full stop past the limit", 99, "12", Qt::Key_Period, false, "12."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpDownEdit spin;
        spin.setRange(0, c.maximum);
        spin.FilterTypedKeys();
        spin.Field()->setText(QString::fromLatin1(c.before));
        // The key must be appended with nothing selected, because replacing a selection is allowed
        // even in a full field.
        spin.Field()->deselect();
        spin.Field()->end(false);
        // The cast gives both branches one pointer type, so a case can send its key to the control
        // or straight to its inner line edit.
        QTest::keyClick(c.toField ? static_cast<QWidget*>(spin.Field()) : &spin, c.key);
        EXPECT_EQ(spin.Field()->text(), QString::fromLatin1(c.after));
    }
}

TEST(UpDownEdit, FiltersOnlyWhereTurnedOnAndTypingOverASelectionPasses) {
    UpDownEdit plain;
    plain.setRange(0, 99999);
    EXPECT_TRUE(plain.AcceptsTyped(QLatin1Char('x')));

    UpDownEdit filtered;
    filtered.setRange(0, 99);
    filtered.FilterTypedKeys();
    filtered.Field()->setText(QStringLiteral("12"));
    // "12" already fills the two digits of 99, so '3' passes only because it would replace the
    // selection; 'x' is still refused.
    filtered.Field()->selectAll();
    EXPECT_TRUE(filtered.AcceptsTyped(QLatin1Char('3')));
    EXPECT_TRUE(filtered.AcceptsTyped(QLatin1Char('\b')));
    EXPECT_FALSE(filtered.AcceptsTyped(QLatin1Char('x')));
}

}  // namespace
