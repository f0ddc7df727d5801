/*
 * Checks the about box TAbout: its layout, its place over the main window, its links and buttons,
 * its keyboard use and its modal run through ShowAbout. Most tests share a fixture in which a
 * FakePlatform takes the place of the desktop. A test sets openUrlResult, opens a box with Open,
 * sends mouse or key events and then reads the addresses and messages the fake has recorded. These
 * records pile up over a test, so loops clear them before each round. One test stands apart and
 * lets the desktop's real message box appear, to select and copy text in it.
 */
#include "dialogs/Unit2.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "AccessibleNames.h"
#include "FakePlatform.h"
#include "FormTest.h"
#include "KeyTyping.h"

namespace {

// The complete message for a failed web link. The update button's message begins with the same
// sentence but goes on, so it is spelled out in its own test.
const char* const kBrowserFailed = "Es ist ein Fehler beim Starten des Internet-Browsers aufgetreten.";
const char* const kMailFailed = "Es ist ein Fehler beim Starten des Email-Programmes aufgetreten.";

// The inside of a group's frame as it shows on the screen: from the middle of
// the group outward, as far as the inside's colour reaches before the frame's
// lines and their shading. The group's texts are hidden while it is measured.
QRect FrameInterior(QGroupBox* box) {
    // The labels are hidden because a letter at the middle, or on one of the two lines walked
    // below, would be taken for the end of the inside.
    const QList<QLabel*> labels = box->findChildren<QLabel*>();
    for (QLabel* label : labels) label->hide();
    const QImage image = box->grab().toImage();
    for (QLabel* label : labels) label->show();
    // The colour of the middle pixel stands for the whole inside; the four walks compare with it
    // exactly, so even a slight shade ends them.
    const QPoint middle = image.rect().center();
    const QRgb inside = image.pixel(middle);
    // Two equal corners make a rectangle of one pixel, since QRect counts both corners as inside.
    // Each loop then moves one edge outward by a pixel at a time, up and down the middle column,
    // then left and right along the middle row.
    QRect interior(middle, middle);
    while (interior.top() > 0 && image.pixel(middle.x(), interior.top() - 1) == inside) {
        interior.setTop(interior.top() - 1);
    }
    // bottom() is the last row inside, not the one after it, so the walk may go no further than
    // height() - 1. The same holds for right() and the width.
    while (interior.bottom() < image.height() - 1 && image.pixel(middle.x(), interior.bottom() + 1) == inside) {
        interior.setBottom(interior.bottom() + 1);
    }
    while (interior.left() > 0 && image.pixel(interior.left() - 1, middle.y()) == inside) {
        interior.setLeft(interior.left() - 1);
    }
    while (interior.right() < image.width() - 1 && image.pixel(interior.right() + 1, middle.y()) == inside) {
        interior.setRight(interior.right() + 1);
    }
    return interior;
}

class AboutTest : public ::testing::Test {
protected:
    // A fresh about box over the main window, shown as its command shows it.
    std::unique_ptr<TAbout> Open(bool show = true) {
        // The main window is the parent, so it must outlive the box; the caller owns the box
        // through the returned pointer and destroys it first.
        auto about = std::make_unique<TAbout>(&mainWindow);
        // Tests that only read properties pass false. Mouse events need the shown window, because
        // windowHandle() is null until a native window exists.
        if (show) {
            about->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(about.get()));
        }
        return about;
    }
    static QLabel* Label(QWidget& about, const char* name) { return FindChild<QLabel>(about, name); }
    static QPushButton* Button(QWidget& about, const char* name) { return FindChild<QPushButton>(about, name); }

    // The mouse as the user moves it: through the window, so that Qt itself
    // turns a second press into a double click.
    static QPoint InWindow(QWidget& about, QWidget* widget) { return widget->mapTo(&about, widget->rect().center()); }
    // The event goes to the window at the widget's centre in window coordinates, and Qt picks the
    // widget under that point. A widget hidden behind another would therefore miss its click.
    static void Click(QWidget& about, QWidget* widget) {
        QTest::mouseClick(about.windowHandle(), Qt::LeftButton, {}, InWindow(about, widget));
    }
    static void DoubleClick(QWidget& about, QWidget* widget) {
        QTest::mouseDClick(about.windowHandle(), Qt::LeftButton, {}, InWindow(about, widget));
    }

    // Declared before scopedPlatform, which is built from it, and therefore destroyed after it.
    FakePlatform platform;
    ScopedPlatform scopedPlatform{platform};
    QWidget mainWindow;
};

TEST_F(AboutTest, LayoutFollowsTheDesign) {
    auto about = Open(false);
    EXPECT_EQ(about->windowTitle(), "Über Velkoran 1.1");
    EXPECT_EQ(about->size(), QSize(457, 346));
    // Equal smallest and largest sizes mean that the user cannot resize the box.
    EXPECT_EQ(about->minimumSize(), about->maximumSize());
    EXPECT_FALSE(about->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(about->font().pixelSize(), 13);  // the bitmap font's cell of 11-pixel characters

    QLabel* picture = Label(*about, "Image1");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->geometry(), QRect(8, 8, 266, 129));
    // The picture fills its place exactly.
    EXPECT_EQ(picture->pixmap().size(), QSize(266, 129));

    const LayoutRow groups[] = {
        {"GroupBox1", {280, 3, 169, 102}, "Kontakt"},
        {"GroupBox2", {280, 108, 169, 53}, "Telefax"},
        {"GroupBox3", {280, 164, 169, 77}, "WWW"},
        {"GroupBox4", {8, 248, 441, 53}, "Email"},
    };
    // The callback runs for the group boxes, after which the labels inside are checked one by one.
    ExpectLayout<QGroupBox>(*about, groups, [](QGroupBox& box, const LayoutRow&) {
        // Every text whole inside its group's frame, where no line of the
        // frame crosses it, and none over another.
        const QRect inside = FrameInterior(&box);
        // Guards the measurement itself: a walk stopped too early would give a tiny rectangle. For
        // the group 53 pixels high the inside must have more than 26 rows.
        EXPECT_GT(inside.height(), box.height() / 2);
        const QList<QLabel*> labels = box.findChildren<QLabel*>();
        EXPECT_FALSE(labels.isEmpty());
        for (QLabel* label : labels) {
            SCOPED_TRACE(label->objectName().toStdString());
            EXPECT_TRUE(inside.contains(label->geometry()))
                << "frame inside " << inside.top() << ".." << inside.bottom() << ", text " << label->y() << ".."
                << label->geometry().bottom();
            // A wrapping text has to fit in height at its given width, as Label13 must within 289
            // by 29; a text on one line has to fit in width.
            if (label->wordWrap()) {
                EXPECT_LE(label->heightForWidth(label->width()), label->height());
            } else {
                EXPECT_LE(label->sizeHint().width(), label->width());
            }
            // Compares each label with all its siblings, so a pair is tested twice; the label
            // itself is left out because it would overlap itself.
            for (QLabel* other : labels) {
                if (other == label) continue;
                EXPECT_FALSE(label->geometry().intersects(other->geometry()));
            }
        }
    });

    // Positions count from the corner of the group. Label7 at (32, 20) in GroupBox3, which stands
    // at (280, 164), thus appears at (312, 184) in the box.
    struct Text { const char* name; QPoint pos; const char* group; const char* text; };
    const Text texts[] = {
        {"Label1", {8, 20}, "GroupBox1", "Velkoran-Projekt"},
        {"Label2", {8, 36}, "GroupBox1", "z. Hd. Support"},
        {"Label3", {8, 52}, "GroupBox1", "Musterstraße 1"},
        {"Label4", {8, 68}, "GroupBox1", "12345 Beispielstadt"},
        {"Label5", {8, 84}, "GroupBox1", "Deutschland"},
        {"Label6", {8, 26}, "GroupBox2", "+49 (0)30 12345-678 (Beispiel)"},
        {"Label7", {32, 20}, "GroupBox3", "https://www.example.org"},
        {"Label8", {74, 36}, "GroupBox3", "oder"},
        {"Label9", {7, 52}, "GroupBox3", "https://velkoran.example.com"},
        {"Label10", {12, 20}, "GroupBox4", "info@example.org"},
        {"Label11", {103, 20}, "GroupBox4", "oder"},
        {"Label12", {12, 36}, "GroupBox4", "velkoran@example.com"},
        {"Label13", {144, 20}, "GroupBox4",
         "Bitte lesen Sie vor Anfragen die Hilfedatei und die Support-Seiten auf https://www.example.org!"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.name);
        QLabel* label = Label(*about, t.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->pos(), t.pos);
        // The parent must be checked along with the position, since the same position in another
        // group would be another place on the screen.
        EXPECT_EQ(label->parentWidget()->objectName(), t.group);
        EXPECT_EQ(label->text(), QString::fromUtf8(t.text));
    }
    QLabel* note = Label(*about, "Label13");
    EXPECT_EQ(note->size(), QSize(289, 29));
    EXPECT_TRUE(note->wordWrap());
    // The mask leaves out the vertical part of the alignment, which this test does not fix.
    EXPECT_EQ(note->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    struct Link { const char* name; const char* hint; };
    const Link links[] = {
        {"Label7", "Web-Browser starten"},
        {"Label9", "Web-Browser starten"},
        {"Label10", "Email-Programm starten"},
        {"Label12", "Email-Programm starten"},
    };
    for (const auto& l : links) {
        SCOPED_TRACE(l.name);
        QLabel* link = Label(*about, l.name);
        EXPECT_EQ(link->toolTip(), l.hint);
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(link->font().family(), about->font().family());
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }
    // A sample of ordinary texts, to show that the link's hint and underline were not given to all
    // labels.
    for (const char* plain : {"Label1", "Label8", "Label13"}) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(Label(*about, plain)->toolTip(), "");
        EXPECT_FALSE(Label(*about, plain)->font().underline());
    }

    struct ButtonCase { const char* name; QRect rect; const char* text; bool isDefault; };
    const ButtonCase buttons[] = {
        {"Button1", {152, 313, 153, 25}, "Online-Support && Updates", false},
        {"Button2", {314, 313, 137, 25}, "&Schließen", true},
    };
    ExpectLayout<QPushButton>(*about, buttons, [](QPushButton& button, const ButtonCase& b) {
        EXPECT_EQ(button.isDefault(), b.isDefault);
        EXPECT_TRUE(button.autoDefault());
        EXPECT_LE(button.sizeHint().width(), button.width());
    });
}

TEST_F(AboutTest, ButtonsCarryTheirPictures) {
    auto about = Open(false);
    for (const char* name : {"Button1", "Button2"}) {
        SCOPED_TRACE(name);
        // An icon without a picture has no sizes, so this fails when a picture was not loaded.
        EXPECT_FALSE(Button(*about, name)->icon().availableSizes().isEmpty());
    }
}

TEST_F(AboutTest, OpensCentredOverTheMainWindowButNeverAboveOrLeftOfTheScreen) {
    // The box is 457 by 346. For the second case x is 200 + (560 - 457) / 2 = 251, as 51.5 is cut
    // to 51, and y would be -23 but is raised to 0. For the last one both sums are negative, -78
    // and -73, and both become 0.
    struct Case { const char* name; QRect mainWindow; QPoint expected; };
    const Case cases[] = {
        // (700 - 457) / 2 = 121, (500 - 346) / 2 = 77
        {"large main window", {100, 50, 700, 500}, {221, 127}},
        // The main window is lower than the about box: (300 - 346) / 2 = -23.
        {"main window at top 0", {200, 0, 560, 300}, {251, 0}},
        // (301 - 346) / 2 = -22.5 truncates to -22: 40 - 22 = 18
        {"negative half truncated toward zero", {10, 40, 457, 301}, {10, 18}},
        {"main window at the origin", {0, 0, 300, 200}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the box is made: the position is read without showing it, so it has to be in
        // place once the constructor is done.
        mainWindow.setGeometry(c.mainWindow);
        auto about = Open(false);
        EXPECT_EQ(about->pos(), c.expected);
    }
}

// opensOnDoubleClick is the number of times the target is opened by one double click on the label.
struct LinkCase {
    const char* name;
    const char* label;
    const char* target;
    const char* failure;
    int opensOnDoubleClick;
};

const LinkCase kLinks[] = {
    {"first web address", "Label7", "https://www.example.org", kBrowserFailed, 2},
    {"second web address", "Label9", "https://velkoran.example.com", kBrowserFailed, 1},
    {"first e-mail address", "Label10", "mailto:info@example.org", kMailFailed, 1},
    {"second e-mail address", "Label12", "mailto:velkoran@example.com", kMailFailed, 1},
};

TEST_F(AboutTest, EachLinkOpensItsTargetOrSaysWhyNotAndTheBoxStaysOpen) {
    for (const auto& c : kLinks) {
        for (const bool opens : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (opens ? ", opens" : ", fails"));
            // The fake lives as long as the test, so what the last round recorded has to go before
            // this one counts.
            platform.urls.clear();
            platform.messages.clear();
            platform.openUrlResult = opens;
            auto about = Open();
            Click(*about, Label(*about, c.label));

            // The address is recorded whether or not opening succeeds, so the same expectation
            // holds for both values of opens.
            EXPECT_EQ(platform.urls, std::vector<std::string>{c.target});
            if (opens) {
                EXPECT_TRUE(platform.messages.empty());
            } else {
                // ASSERT, not EXPECT, because the next lines read element 0, which an empty list
                // does not have.
                ASSERT_EQ(platform.messages.size(), 1u);
                EXPECT_EQ(platform.messages[0].text, c.failure);
                EXPECT_EQ(platform.messages[0].caption, "Fehler");
                EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
                EXPECT_TRUE(platform.messages[0].hasOwner);
            }
            EXPECT_TRUE(about->isVisible());
        }
    }
}

TEST_F(AboutTest, ADoubleClickOpensTheFirstWebAddressTwiceAndTheOthersOnce) {
    for (const auto& c : kLinks) {
        SCOPED_TRACE(c.name);
        platform.urls.clear();
        auto about = Open();
        DoubleClick(*about, Label(*about, c.label));
        // Round brackets choose the constructor taking a count and a value: for the first link it
        // gives two copies of the address, for the others one.
        EXPECT_EQ(platform.urls, std::vector<std::string>(c.opensOnDoubleClick, c.target));
    }
}

TEST_F(AboutTest, APressThatIsReleasedOutsideTheLinkOpensNothing) {
    auto about = Open();
    QLabel* link = Label(*about, "Label9");
    QTest::mousePress(about->windowHandle(), Qt::LeftButton, {}, InWindow(*about, link));
    // The point (5, 300) is bare dialog: the Email group begins at x = 8 and the buttons at y =
    // 313.
    QTest::mouseRelease(about->windowHandle(), Qt::LeftButton, {}, QPoint(5, 300));
    // A press elsewhere released over the link is no click either.
    QTest::mousePress(about->windowHandle(), Qt::LeftButton, {}, QPoint(5, 300));
    QTest::mouseRelease(about->windowHandle(), Qt::LeftButton, {}, InWindow(*about, link));
    EXPECT_TRUE(platform.urls.empty());
}

TEST_F(AboutTest, UpdateButtonOpensTheUpdatePage) {
    auto about = Open();
    QTest::mouseClick(Button(*about, "Button1"), Qt::LeftButton);
    EXPECT_EQ(platform.urls,
              std::vector<std::string>{"https://www.example.org/update-info/velkoran/version1_1.htm"});
    // A successful start stays silent; the message belongs to the failure tested next.
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(about->isVisible());
}

TEST_F(AboutTest, WithoutABrowserTheUpdateButtonGivesTheFullAddressBetweenEmptyLines) {
    platform.openUrlResult = false;
    auto about = Open();
    QTest::mouseClick(Button(*about, "Button1"), Qt::LeftButton);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "Es ist ein Fehler beim Starten des Internet-Browsers aufgetreten. Möglicherweise ist bei Ihnen zur "
              "Zeit kein Standard-Browser installiert oder Ihr Rechner ist nicht für das Internet konfiguriert.\n"
              "\n"
              "Falls Sie es manuell versuchen möchten, verwenden Sie bitte folgende Internet-Adresse:\n"
              "\n"
              "https://www.example.org/update-info/velkoran/version1_1.htm\n"
              "\n"
              "Achten Sie dabei bitte auf die Groß-/Kleinschreibung.");
    EXPECT_EQ(platform.messages[0].caption, "Fehler");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(about->isVisible());
}

TEST_F(AboutTest, EnterPressesTheFocusedButtonAndEscCloses) {
    auto about = Open();
    // Until the window is active, QApplication::focusWidget() may be null, and the lines below
    // send keys through it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(about.get()));
    // "&Schließen" has the focus when the box opens.
    ASSERT_EQ(QApplication::focusWidget(), Button(*about, "Button2"));
    // From "&Schließen" a single Tab gets to the update button, and a second one further down
    // leads back. The links are thus no stops for the keyboard.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Button(*about, "Button1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // One address proves that Enter pressed the focused button and not the default one, which
    // would have closed the box.
    EXPECT_EQ(platform.urls.size(), 1u);
    EXPECT_TRUE(about->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(about->isVisible());
    // Closing by "&Schließen" ends with Rejected, and the address count below stays at 1, so the
    // second Enter reached no other button.
    EXPECT_EQ(about->result(), QDialog::Rejected);
    EXPECT_EQ(platform.urls.size(), 1u);

    // A new box is needed because the first one is closed by now.
    auto again = Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(again.get()));
    QTest::keyClick(again.get(), Qt::Key_Escape);
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(platform.urls.size(), 1u);
}

TEST_F(AboutTest, ShowAboutShowsTheBoxModallyAndDestroysItAfterwards) {
    const QWidget* seenParent = nullptr;
    bool seenModal = false;
    // Has to be arranged before ShowAbout, which does not return while the box is open. The click
    // on Button2 is what ends it.
    WhenModal([&](QWidget* modal) {
        auto* about = qobject_cast<TAbout*>(modal);
        // In a lambda ASSERT leaves just the lambda, so the values set before the call, null and
        // false, make the checks after ShowAbout fail too.
        ASSERT_NE(about, nullptr);
        seenParent = about->parentWidget();
        seenModal = about->isModal();
        QTest::mouseClick(Button(*about, "Button2"), Qt::LeftButton);
    });
    ShowAbout(&mainWindow);
    EXPECT_EQ(seenParent, &mainWindow);
    EXPECT_TRUE(seenModal);
    // The box is a child of the main window while it exists, so an empty list shows that it was
    // destroyed and not merely hidden.
    EXPECT_TRUE(mainWindow.findChildren<TAbout*>().empty());
    EXPECT_TRUE(platform.errors.empty());
}

// The fake's answers and records, but the desktop's real message boxes.
class DesktopMessages : public FakePlatform {
public:
    // Keeps a reference, so the desktop's platform has to outlive this object.
    explicit DesktopMessages(Platform& desktop) : desktop_(desktop) {}
    MessageAnswer ShowMessage(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon,
                              MessageButtons buttons) override {
        // The base version is not called, so messages shown this way do not appear in the fake's
        // list; addresses are still recorded there.
        return desktop_.ShowMessage(owner, text, caption, icon, buttons);
    }

private:
    Platform& desktop_;
};

TEST(AboutMessageTest, WithoutABrowserTheUpdateAddressCanBeSelectedAndCopied) {
    // CurrentPlatform() has to be read before ScopedPlatform puts this object in its place. Read
    // later, it would yield the object itself, and ShowMessage would call itself without end.
    DesktopMessages platform(CurrentPlatform());
    platform.openUrlResult = false;
    ScopedPlatform installed(platform);
    QWidget mainWindow;
    TAbout about(&mainWindow);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));

    const QString address = UpdatePageAddress();
    // Emptied first, so that the address found there later can come only from the copy made in
    // this test.
    QGuiApplication::clipboard()->clear();
    bool seen = false;
    // Runs while the message box is open, as the click below does not return until the box is
    // answered.
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // "qt_msgbox_label" is the name Qt itself gives to the label holding a message box's text.
        // With another kind of window, or no such label, text stays null and seen stays false.
        auto* text = box != nullptr ? box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")) : nullptr;
        seen = text != nullptr;
        if (seen) {
            const Qt::TextInteractionFlags selectable = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
            EXPECT_EQ(text->textInteractionFlags() & selectable, selectable);
            // indexOf gives -1 when the address is missing; the check below reports that.
            const auto at = static_cast<int>(text->text().indexOf(address));
            EXPECT_GE(at, 0);
            text->setSelection(at, static_cast<int>(address.size()));
            EXPECT_EQ(text->selectedText().toStdString(), address.toStdString());
            text->setFocus();
            QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), address.toStdString());
            // Enter still answers the box, from the text too.
            QTest::keyClick(text, Qt::Key_Return);
            EXPECT_FALSE(box->isVisible());
        }
        // The way out when nothing has closed the window so far: left open, it would keep the
        // click on the button from returning.
        if (modal->isVisible()) modal->close();
    });
    QTest::mouseClick(about.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    // Checked out here because the callback may not have run at all, in which case none of its own
    // checks could fail.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(about.isVisible());
}

TEST_F(AboutTest, EveryControlTheKeyboardReachesSaysWhatItIs) {
    auto about = Open(false);
    // The list holds what UnnamedControls objects to, so comparing it with an empty one prints the
    // offending names on failure.
    EXPECT_EQ(UnnamedControls(about.get()), std::vector<std::string>{});
}

}  // namespace
