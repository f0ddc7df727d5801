/*
 * Exercises TPWListe2, the progress window for a password list run, as a real widget: its layout,
 * its counter and bar, and its reaction to being cancelled. The fixture builds a fresh window
 * before each test, owned by one plain widget and placed over another. Cancelling is observed
 * through the global ListCancelRequested, because the window itself has to stay open afterwards.
 * Tests that need pixels or input show the window first and wait until it is exposed.
 */
#include "lists/Unit7.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <memory>

#include "AccessibleNames.h"
#include "FormTest.h"
#include "qt/DialogPlacement.h"

namespace {

class ProgressWindowTest : public FormTest {
protected:
    void SetUp() override {
        // The flag is global, so a request left by an earlier test would otherwise still be set
        // here.
        ListCancelRequested = 0;
        // The two widgets differ in place and size so that centring over the wrong one shows. A
        // window 370 wide starts near x = 335 over this one and near x = 67 over the list dialog.
        mainWindow.setGeometry(300, 200, 441, 250);
        listDialog.setGeometry(0, 0, 505, 297);
        window = std::make_unique<TPWListe2>(&listDialog, &mainWindow);
    }

    QObject& Root() const override { return *window; }

    QWidget mainWindow;
    QWidget listDialog;
    // Declared after listDialog so that it is destroyed first. The window is a child of
    // listDialog, which would otherwise delete it before this pointer deletes it again.
    std::unique_ptr<TPWListe2> window;
};

TEST_F(ProgressWindowTest, LayoutFollowsTheDesign) {
    EXPECT_EQ(window->windowTitle(), "Passwortliste erzeugen");
    EXPECT_EQ(window->size(), QSize(370, 242));
    // Equal limits are what keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->parentWidget(), &listDialog);
    EXPECT_FALSE(window->isModal());
    // Over the main window, not over the list dialog that owns it.
    EXPECT_EQ(window->pos(), PlaceOverOwner(mainWindow.frameGeometry(), mainWindow.size(), QSize(370, 242), false));

    struct Control { const char* name; QRect rect; bool wrapped; const char* text; };
    const Control controls[] = {
        {"StaticText1", {8, 8, 361, 41}, true,
         "Bitte haben Sie einen Moment Geduld. Die Passwortliste wird gerade erzeugt. Dieser Vorgang kann je nach "
         "Einstellung wenige Sekunden bis mehrere Minuten dauern."},
        {"StaticText2", {8, 56, 361, 57}, true,
         "Bitte beachten Sie, daß einige Anfragen nicht vollständig aufgelöst werden können. So können Sie über das "
         "Muster \\01\\01 (zweimal ein zufälliger Buchstabe, keine Groß-/Kleinunterscheidung) nicht 50 Paßwörter "
         "erzeugen, die sich an 2 Stellen unterscheiden."},
        {"StaticText3", {8, 111, 361, 44}, true,
         "(Grund: sowohl  für die erste als auch für die zweite Stelle stehen nur jeweils 26 Zeichen zur "
         "Verfügung. Da der Unterschied beide Stellen umfaßt, sind maximal 26 unterschiedliche Passwörter "
         "möglich)."},
        {"Label1", {8, 184, 86, 13}, false, "Erzeuge Passwort"},
        {"Label2", {96, 184, 160, 13}, false, "x von x."},
    };
    // The function adds the word wrap, the field that only this test's rows carry, to the
    // comparison of a label with its row.
    ExpectLayout<QLabel>(*window, controls,
                         [](QLabel& label, const Control& c) { EXPECT_EQ(label.wordWrap(), c.wrapped); });
    auto* bar = Child<QProgressBar>("ProgressBar1");
    EXPECT_EQ(bar->geometry(), QRect(8, 160, 353, 16));
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    auto* button = Child<QPushButton>("Button1");
    EXPECT_EQ(button->geometry(), QRect(147, 208, 75, 25));
    EXPECT_EQ(button->text(), "&Abbrechen");
    EXPECT_TRUE(button->isDefault());
}

// The column of the text's rightmost ink in `label`, in its own coordinates;
// -1 without any.
int RightmostInk(QLabel* label) {
    // The result counts image pixels, which equal widget coordinates at a device pixel ratio of 1.
    const QImage image = label->grab().toImage();
    // The bottom right pixel serves as the background, so no text may reach that corner.
    const int background = qGray(image.pixel(image.width() - 1, image.height() - 1));
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            // Only a clear contrast counts as ink: on a background of grey 240 a pixel must be
            // darker than 176. Faint smoothing at the edge of a letter is passed over.
            if (std::abs(qGray(image.pixel(x, y)) - background) > 64) return x;
        }
    }
    return -1;
}

TEST_F(ProgressWindowTest, TextsKeepTheMarginOfTheBarOnTheRightAndShowWhole) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // QRect::right() is the last column inside the bar, 8 + 353 - 1 = 360, so it compares directly
    // with a column of ink.
    const int barRight = Child<QProgressBar>("ProgressBar1")->geometry().right();
    for (const char* name : {"StaticText1", "StaticText2", "StaticText3"}) {
        SCOPED_TRACE(name);
        QLabel* text = Child<QLabel>(name);
        const int ink = RightmostInk(text);
        // Stops at -1, since a label without ink would pass the margin check below.
        ASSERT_GE(ink, 0);
        EXPECT_LE(text->x() + ink, barRight);
        // A wrapped text that needs more height than the label has would lose its last line.
        EXPECT_LE(text->heightForWidth(text->width()), text->height());
    }
}

TEST_F(ProgressWindowTest, CounterAndBar) {
    window->SetCounter(0, 0);
    EXPECT_EQ(Child<QLabel>("Label2")->text(), "0 von 0");
    window->SetCounter(12, 999);
    window->SetPosition(1);
    EXPECT_EQ(Child<QLabel>("Label2")->text(), "12 von 999");
    EXPECT_EQ(Child<QProgressBar>("ProgressBar1")->value(), 1);
}

TEST_F(ProgressWindowTest, EveryWayOfCancellingOnlySetsTheFlag) {
    struct Case { const char* name; std::function<void(TPWListe2&)> act; };
    const Case cases[] = {
        {"Abbrechen", [](TPWListe2& w) { QTest::mouseClick(w.findChild<QPushButton*>("Button1"), Qt::LeftButton); }},
        {"Enter", [](TPWListe2& w) { QTest::keyClick(&w, Qt::Key_Return); }},
        {"Esc", [](TPWListe2& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"close box", [](TPWListe2& w) { EXPECT_FALSE(w.close()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous way of cancelling left the flag at 1, so without the reset a way that does
        // nothing would pass.
        ListCancelRequested = 0;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        c.act(*window);
        EXPECT_EQ(ListCancelRequested, 1);
        // The run removes the window once it has noticed.
        EXPECT_TRUE(window->isVisible());
    }
}

TEST_F(ProgressWindowTest, EveryControlTheKeyboardReachesSaysWhatItIs) {
    // Comparing with an empty list instead of asking for emptiness makes a failure print the names
    // of the offending controls.
    EXPECT_EQ(UnnamedControls(window.get()), std::vector<std::string>{});
}

}  // namespace
