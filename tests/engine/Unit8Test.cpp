/*
 * Drives the dialog that builds a new code table out of 100 timed key presses and checks its file,
 * messages, progress bar, layout and position. The fixture seeds the shared random generator and
 * points the program directory at a temporary one, while a fake platform supplies the clock and
 * records messages and help requests. Typing sets that clock from the dialog's own key count, so a
 * replay with the same seed and clock can predict the written table. The replay reseeds the
 * generator and therefore has to come after the presses.
 */
#include "engine/Unit8.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <functional>
#include <sys/stat.h>

#include "FakePlatform.h"
#include "FileBytes.h"
#include "FormTest.h"
#include "TempDir.h"
#include "base/FileIO.h"
#include "base/Paths.h"
#include "engine/Common.h"
#include "engine/RandomSource.h"

namespace {

// Shared by the fixture and the replay, which must start the generator from the same point for
// their tables to match.
constexpr std::uint32_t kSeed = 4711;
// 14 characters of text plus 400 equal bytes, 414 in all. Tests compare the file with this whole
// string, so even one changed byte shows.
const std::string kOldTable = std::string("VELKORAN10CODE") + std::string(400, '\x2A');

// The clock at press i: the seconds move on slowly, the milliseconds jump.
std::int64_t SecondsAt(int i) { return 1'800'000'000 + i / 3; }
// Press 0 gives 11, press 1 gives 148, press 7 gives 970 and press 8 wraps to 107. As 137 and 1000
// share no factor, no value repeats within 1000 presses.
int MillisecondsAt(int i) { return (i * 137 + 11) % 1000; }

class CodetabelleTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramDirectory(dir.Path());
        RandomSource::Seed(kSeed);
        owner.setGeometry(200, 150, 700, 500);
    }

    // Types `n` characters into `target`, setting the clock before each.
    void Type(TCodetabelle& dialog, int n, QWidget* target = nullptr) {
        for (int i = 0; i < n; ++i) {
            // Indexing by the key count instead of i lets calls follow on from each other: after
            // 99 presses, a second call with n = 1 uses the clock of press 99, just as the replay
            // does.
            const int press = dialog.KeyCount();
            platform.seconds = SecondsAt(press);
            platform.milliseconds = MillisecondsAt(press);
            QTest::keyClick(target ? target : &dialog, static_cast<char>('a' + i % 26));
        }
    }

    // The table that the same seed and clock must give.
    static CodeTableEntries Replay() {
        RandomSource::Seed(kSeed);
        CodeTableEntries entries{};
        for (int i = 0; i < kCodeTableSize; ++i) entries[i] = MakeCodeTableEntry(SecondsAt(i), MillisecondsAt(i));
        return entries;
    }

    EngineStateGuard engineState;
    FakePlatform platform;
    // Takes platform, which therefore has to be declared above it: built earlier, destroyed later.
    ScopedPlatform scopedPlatform{platform};
    TempDir dir;
    QWidget owner;
};

TEST_F(CodetabelleTest, HundredthPressWritesTheTimedTableAndClosesTheModalDialog) {
    TCodetabelle dialog(&owner);
    bool openAtMessage = false;
    std::string fileAtMessage;
    // Runs while the message is being raised, to pin the order on the last press: the file is
    // complete, the dialog still open. The values are only stored here and checked after exec()
    // has returned.
    platform.onMessage = [&](const RecordedMessage&) {
        openAtMessage = dialog.isVisible();
        fileAtMessage = ReadBytes(CodeTableFile);
    };
    // exec() blocks, so the typing is queued beforehand and starts once the dialog's event loop
    // runs. The stop at 99 shows that nothing is written or announced one press early.
    QTimer::singleShot(0, &dialog, [&] {
        Type(dialog, 99);
        EXPECT_FALSE(fileio::Exists(CodeTableFile));
        EXPECT_TRUE(platform.messages.empty());
        Type(dialog, 1);
    });
    // Ends a run that would otherwise hang.
    QTimer::singleShot(10000, &dialog, &QDialog::reject);
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);

    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Ihre neue Codetabelle wurde erzeugt.");
    EXPECT_EQ(platform.messages[0].caption, "Vorgang beendet");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Information);
    EXPECT_TRUE(platform.messages[0].hasOwner);
    EXPECT_TRUE(openAtMessage);
    EXPECT_EQ(fileAtMessage.size(), kCodeTableFileSize);

    EXPECT_EQ(ReadBytes(CodeTableFile).size(), kCodeTableFileSize);
    ASSERT_EQ(LoadCodeTable(), 0);
    const CodeTableEntries expected = Replay();
    for (int i = 0; i < kCodeTableSize; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CodeTable[i], expected[i]);
        // The range is checked apart from the replay, which uses MakeCodeTableEntry itself and
        // could not reveal a wrong range.
        EXPECT_GE(CodeTable[i], 20);
        EXPECT_LE(CodeTable[i], 200);
    }
}

TEST_F(CodetabelleTest, GaugeShowsTheKeyCount) {
    TCodetabelle dialog(&owner);
    auto* gauge = FindChild<QProgressBar>(dialog, "CGauge1");
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->text(), "0%");
    // Calls the handler directly and stops at 99, since the hundredth press would write the file
    // and raise the message. With 100 presses in all, the count is also the percentage.
    for (int i = 1; i < kCodeTableSize; ++i) {
        dialog.FormKeyPress();
        ASSERT_EQ(gauge->value(), i);
        ASSERT_EQ(gauge->text(), QString("%1%").arg(i));
    }
}

TEST_F(CodetabelleTest, ClosingBeforeTheHundredthPressWritesNothing) {
    struct Closer {
        const char* name;
        std::function<void(TCodetabelle&)> close;
    };
    // Two ways to close times two starting states make four runs, each one press short of a table.
    const Closer closers[] = {
        {"SpeedButton1",
         [](TCodetabelle& d) { QTest::mouseClick(d.findChild<QToolButton*>("SpeedButton1"), Qt::LeftButton); }},
        {"close box", [](TCodetabelle& d) { d.close(); }},
    };
    for (const Closer& closer : closers) {
        for (const bool existing : {true, false}) {
            SCOPED_TRACE(std::string(closer.name) + (existing ? ", old table" : ", no table"));
            // The directory outlives a loop pass, so a table left by the pass before has to go. If
            // there is none, the call fails and its result is ignored.
            std::remove(CodeTableFile.c_str());
            if (existing) WriteBytes(CodeTableFile, kOldTable);
            TCodetabelle dialog(&owner);
            dialog.show();
            Type(dialog, 99);
            closer.close(dialog);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            // The file must exist exactly if it did before: an old table is not deleted, and no
            // new one appears.
            EXPECT_EQ(fileio::Exists(CodeTableFile), existing);
            if (existing) {
                EXPECT_EQ(ReadBytes(CodeTableFile), kOldTable);
            }
            EXPECT_TRUE(platform.messages.empty());
        }
    }
}

TEST_F(CodetabelleTest, EveryKeyThatTypesACharacterCountsOnceWherever) {
    struct Key {
        const char* name;
        Qt::Key code;
        QString text;
        bool counts;
    };
    const Key keys[] = {
        {"letter", Qt::Key_Q, "q", true},
        {"capital", Qt::Key_Q, "Q", true},
        {"digit", Qt::Key_7, "7", true},
        {"space", Qt::Key_Space, " ", true},
        {"umlaut", Qt::Key_Adiaeresis, QString::fromUtf8("ä"), true},
        {"sharp s", Qt::Key_ssharp, QString::fromUtf8("ß"), true},
        {"euro", Qt::Key_unknown, QString::fromUtf8("€"), true},
        {"return", Qt::Key_Return, "\r", true},
        {"escape", Qt::Key_Escape, "\x1b", true},
        {"tab", Qt::Key_Tab, "\t", true},
        {"backspace", Qt::Key_Backspace, "\b", true},
        {"shift", Qt::Key_Shift, "", false},
        {"control", Qt::Key_Control, "", false},
        {"F5", Qt::Key_F5, "", false},
        {"arrow", Qt::Key_Left, "", false},
        // X11 sends Delete with the text 0x7F; it types nothing.
        {"delete", Qt::Key_Delete, QString(QChar(0x7F)), false},
    };
    // One dialog serves all targets. Eleven of the keys count, so five targets give 55 presses.
    // Added keys or targets must keep the total below 100, or the dialog closes halfway.
    TCodetabelle dialog(&owner);
    dialog.show();
    const char* targets[] = {"TCodetabelle", "StaticText2", "Panel1", "CGauge1", "SpeedButton1"};
    for (const char* targetName : targets) {
        // A search among the children does not find the dialog itself, so its own name is matched
        // first.
        QWidget* target = dialog.objectName() == targetName ? &dialog : FindChild<QWidget>(dialog, targetName);
        ASSERT_NE(target, nullptr);
        for (const Key& key : keys) {
            SCOPED_TRACE(std::string(key.name) + " on " + targetName);
            const int before = dialog.KeyCount();
            // The text is passed explicitly, because counting depends on what a key types. A click
            // sends press and release, so a rise of one also shows that the release does not
            // count.
            QTest::sendKeyEvent(QTest::Click, target, key.code, key.text, Qt::NoModifier);
            EXPECT_EQ(dialog.KeyCount(), before + (key.counts ? 1 : 0));
            // Neither Escape nor Return nor Space on the button closes the dialog.
            EXPECT_TRUE(dialog.isVisible());
        }
    }
    EXPECT_TRUE(platform.helpTopics.empty());
}

TEST_F(CodetabelleTest, PressesAfterTheHundredthAreIgnored) {
    TCodetabelle dialog(&owner);
    dialog.show();
    Type(dialog, kCodeTableSize);
    ASSERT_EQ(platform.messages.size(), 1u);
    const std::string written = ReadBytes(CodeTableFile);
    // An unchanged generator state shows that ignored presses draw no random number, which count,
    // messages and file would not reveal.
    const std::uint64_t generator = RandomSource::state;

    dialog.FormKeyPress();
    Type(dialog, 5);
    EXPECT_EQ(dialog.KeyCount(), kCodeTableSize);
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(RandomSource::state, generator);
    EXPECT_EQ(ReadBytes(CodeTableFile), written);
}

TEST_F(CodetabelleTest, ReadOnlyTableGivesTheWritersWarningAndIsKept) {
    WriteBytes(CodeTableFile, kOldTable);
    // The old content has to be written before the write permission is taken away.
    ASSERT_EQ(chmod(CodeTableFile.c_str(), 0444), 0);
    TCodetabelle dialog(&owner);
    dialog.show();
    Type(dialog, kCodeTableSize);

    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Auf die Datei konnte nicht zugegriffen werden.");
    EXPECT_EQ(platform.messages[0].caption, "Fehler (Zugriff verweigert)");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
    // The success message has an owner and this one has none, which tells the table writer's
    // warning from a message of the dialog.
    EXPECT_FALSE(platform.messages[0].hasOwner);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ReadBytes(CodeTableFile), kOldTable);
}

TEST_F(CodetabelleTest, F1AsksForHelpTopic17) {
    TCodetabelle dialog(&owner);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_F1);
    // The second press goes to a static text, so help has to work from a child as well.
    QTest::keyClick(FindChild<QWidget>(dialog, "StaticText3"), Qt::Key_F1);
    EXPECT_EQ(platform.helpTopics, (std::vector<int>{17, 17}));
    EXPECT_EQ(dialog.KeyCount(), 0);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(CodetabelleTest, LayoutHasTheDesignedSizesAndTexts) {
    TCodetabelle dialog(&owner);
    EXPECT_EQ(dialog.windowTitle(), "Codetabelle erzeugen");
    EXPECT_EQ(dialog.size(), QSize(353, 218));
    EXPECT_EQ(dialog.minimumSize(), QSize(353, 218));
    EXPECT_EQ(dialog.maximumSize(), QSize(353, 218));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);

    // The texts start at 8 and are 337 wide, which leaves 8 of the 353 at the right; the button
    // ends at 320 + 25 = 345, the same margin.
    const LayoutRow controls[] = {
        {"StaticText1", {8, 8, 337, 33},
         "Mit dieser Funktion erzeugen Sie eine neue Codetabelle, auf deren Basis dann später die Passwörter "
         "berechnet werden."},
        {"StaticText2", {8, 40, 337, 41},
         "Dies ist erforderlich, um wirkliche Zufallszahlen in die Berechnung einzubeziehen, so daß Dritte nicht "
         "mit dem gleichen Programm auf Ihr Passwort schließen können."},
        {"StaticText3", {8, 88, 337, 33},
         "Bitte tippen Sie einen beliebigen Text ein. Das Programm wird aus den Pausen zwischen den Tastendrücken "
         "die Zufallszahlen ermitteln."},
        {"StaticText4", {8, 120, 337, 33},
         "Der Fortschrittsbalken unten gibt Ihnen in etwa Auskunft darüber, wie viele Buchstaben Sie noch "
         "eingeben müssen."},
        {"Panel1", {8, 160, 337, 20}, nullptr},
        {"SpeedButton1", {320, 184, 25, 25}, nullptr},
    };
    // Positions are relative to the parent, so the rows hold only if each control sits directly on
    // the dialog.
    ExpectLayout(dialog, controls, [&dialog](QWidget& control, const LayoutRow&) {
        EXPECT_EQ(control.parentWidget(), &dialog);
        if (auto* label = qobject_cast<QLabel*>(&control)) {
            EXPECT_TRUE(label->wordWrap());
        }
    });

    auto* panel = FindChild<QFrame>(dialog, "Panel1");
    auto* gauge = FindChild<QProgressBar>(dialog, "CGauge1");
    auto* button = FindChild<QToolButton>(dialog, "SpeedButton1");
    ASSERT_TRUE(panel && gauge && button);
    EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
    // The dialog is not shown here, so the layout has to be forced before the gauge's geometry can
    // be compared.
    panel->layout()->activate();
    EXPECT_EQ(gauge->parentWidget(), panel);
    EXPECT_EQ(gauge->geometry(), panel->contentsRect());
    EXPECT_EQ(gauge->minimum(), 0);
    EXPECT_EQ(gauge->maximum(), 100);
    EXPECT_TRUE(gauge->isTextVisible());
    EXPECT_TRUE(button->autoRaise());
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
}

TEST_F(CodetabelleTest, OpensCentredOverItsOwnerWithoutClamping) {
    struct Placement {
        QRect owner;
        QPoint expected;
    };
    // Halves truncate toward zero, and a negative position stays.
    const Placement placements[] = {
        {{200, 150, 700, 500}, {373, 291}},
        {{0, 0, 100, 100}, {-126, -59}},
        {{-50, 30, 354, 219}, {-50, 30}},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(QString("owner at %1,%2").arg(p.owner.x()).arg(p.owner.y()).toStdString());
        owner.setGeometry(p.owner);
        ASSERT_EQ(owner.frameGeometry(), p.owner);  // no window frame offscreen
        // The owner has to be placed first: the position is read right after construction, without
        // show().
        TCodetabelle dialog(&owner);
        EXPECT_EQ(dialog.pos(), p.expected);
    }
}

}  // namespace
