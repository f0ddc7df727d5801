/*
 * Tests the platform layer: version parsing and the help key as plain functions with tables, and
 * the desktop's message, save, print and help windows by opening them for real. A modal dialog
 * blocks its caller, so those tests first hand WhenModal a function that inspects and closes the
 * dialog, and then make the blocking call. Results come back through captured locals, which are
 * checked once the call has returned. No fake platform is installed here, so CurrentPlatform() has
 * to be the desktop's.
 */
#include "qt/Platform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "AccessibleNames.h"
#include "KeyTyping.h"
#include "TempDir.h"
#include "qt/HelpViewer.h"
#include "base/Paths.h"

namespace {

TEST(Platform, WidgetLibraryVersionHoldsMajorAndMinor) {
    struct Case { const char* text; std::uint32_t expected; };
    // The major number goes into the upper 16 bits and the minor into the lower: "4.70" gives
    // 0x00040046, and "6.4.2" gives 0x00060004 with its third part dropped. Text without both
    // numbers gives 0, and so does 70000, which exceeds the 65535 that 16 bits hold.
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

// What the desktop's save dialog did with one name typed into it and Enter.
struct SaveAttempt {
    QString message;  // the message box it showed; empty when none
    bool stayedOpen = false;
};

// Runs the desktop's real save dialog: types each of `names` into its file
// name field and presses Enter, closes any message that follows, and notes
// what happened; cancels the dialog after the last name if it is still open.
QString RunSaveDialog(const std::vector<QString>& names, std::vector<SaveAttempt>& attempts) {
    // Must be set up before ChooseSaveFile below, which does not return until the dialog closes.
    // The references stay valid because the function's caller is still waiting then.
    WhenModal([&names, &attempts](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        // This is the object name of the name field in Qt's own file dialog. A native dialog of
        // the system has no such child, so the test depends on the desktop platform using Qt's.
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        for (const QString& name : names) {
            SaveAttempt attempt;
            // A message comes up while Enter is still being handled.
            QTimer messages;
            messages.setInterval(10);
            QObject::connect(&messages, &QTimer::timeout, [&attempt, dialog] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                // While no message is up, the active modal widget is the save dialog itself; the
                // cast then gives null and the tick does nothing.
                if (box == nullptr || box == static_cast<QWidget*>(dialog)) return;
                attempt.message = box->text();
                box->done(0);
            });
            messages.start();
            field->setText(name);
            // Returns only after a message raised by Enter has been closed by the timer, so the
            // visibility read below is the dialog's final state for this name.
            QTest::keyClick(field, Qt::Key_Return);
            messages.stop();
            attempt.stayedOpen = dialog->isVisible();
            attempts.push_back(attempt);
            // An accepted name has closed the dialog, so the names after it are not typed and get
            // no entry in attempts.
            if (!attempt.stayedOpen) return;
        }
        dialog->reject();
    });
    return CurrentPlatform().ChooseSaveFile(nullptr, QStringLiteral("Passwortliste speichern"),
                                            QStringLiteral("Alle Dateien (*)"));
}

TEST(DesktopPlatform, TheSaveDialogRefusesAMissingFolderAndAWriteProtectedFileAndStaysOpen) {
    TempDir dir;
    const std::string locked = dir.File("alt.txt");
    std::ofstream(locked) << "alt\r\n";
    // Mode 0444 leaves read permission alone, which makes the file the write-protected one of the
    // third case.
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    // This folder is deliberately not created.
    const QString missingFolder = QString::fromStdString(dir.File("fehlt"));

    struct Case { const char* name; QString typed; QString message; };
    const Case refused[] = {
        {"a folder that does not exist", missingFolder + "/liste.txt",
         QStringLiteral("Der Ordner „%1“ existiert nicht.").arg(missingFolder)},
        {"a folder below one that does not exist", missingFolder + "/tiefer/liste.txt",
         QStringLiteral("Der Ordner „%1/tiefer“ existiert nicht.").arg(missingFolder)},
        {"a write-protected file", QString::fromStdString(locked),
         QStringLiteral("Die Datei „%1“ ist schreibgeschützt.").arg(QString::fromStdString(locked))},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        std::vector<SaveAttempt> attempts;
        // After the refusal RunSaveDialog cancels the dialog, and a cancelled dialog answers with
        // an empty name.
        EXPECT_EQ(RunSaveDialog({c.typed}, attempts).toStdString(), "");
        ASSERT_EQ(attempts.size(), 1u);
        EXPECT_EQ(attempts[0].message.toStdString(), c.message.toStdString());
        EXPECT_TRUE(attempts[0].stayedOpen);
    }

    // After a refusal the same dialog takes a name it can write.
    const QString fresh = QString::fromStdString(dir.File("neu.txt"));
    std::vector<SaveAttempt> attempts;
    EXPECT_EQ(RunSaveDialog({missingFolder + "/liste.txt", fresh}, attempts).toStdString(), fresh.toStdString());
    ASSERT_EQ(attempts.size(), 2u);
    EXPECT_TRUE(attempts[0].stayedOpen);
    EXPECT_EQ(attempts[1].message.toStdString(), "");
    EXPECT_FALSE(attempts[1].stayedOpen);

    // An existing file that may be written is the caller's question, not the dialog's.
    const std::string existing = dir.File("da.txt");
    std::ofstream(existing) << "alt\r\n";
    // RunSaveDialog appends to the vector, so the two earlier attempts have to go before the count
    // is checked again.
    attempts.clear();
    EXPECT_EQ(RunSaveDialog({QString::fromStdString(existing)}, attempts).toStdString(), existing);
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0].message.toStdString(), "");
}

TEST(DesktopPlatform, AMessageBoxIsWideEnoughForItsCaptionInTheTitleBar) {
    struct Case { const char* caption; const char* text; MessageButtons buttons; };
    // The second case has the shortest text beside a long caption, so its text alone would not
    // make the box wide enough.
    const Case cases[] = {
        {"Vorlage löschen", "Möchten Sie die Vorlage\n\nBank\n\nwirklich löschen?", MessageButtons::YesNo},
        {"Datei überschreiben", "Ja?", MessageButtons::YesNo},
        {"Information", "Fertig.", MessageButtons::Ok},
    };
    // The font Qt itself measures a window title in; window managers draw
    // the caption bold.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        int width = 0;
        int needed = 0;
        // The box exists only while ShowMessage blocks, so it is measured in here. The factor 6 is
        // one icon, three buttons and a margin on each side: with a title bar 20 pixels high, the
        // box needs the caption's width plus 120.
        WhenModal([&](QWidget* box) {
            width = box->width();
            // The caption in the title bar's bold font, beside the window
            // menu's icon and three buttons, each about a title bar high,
            // with that much room on either side.
            needed = QFontMetrics(titleFont).horizontalAdvance(QString::fromUtf8(c.caption)) +
                     6 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
            static_cast<QDialog*>(box)->done(0);
        });
        CurrentPlatform().ShowMessage(nullptr, QString::fromUtf8(c.text), QString::fromUtf8(c.caption),
                                      MessageIcon::Question, c.buttons);
        EXPECT_GE(width, needed);
    }
}

TEST(DesktopPlatform, ItsSaveAndPrintDialogsAndTheHelpNameEveryControlForScreenReaders) {
    std::vector<std::string> unnamed;
    WhenModal([&unnamed](QWidget* dialog) {
        unnamed = UnnamedControls(dialog);
        static_cast<QDialog*>(dialog)->reject();
    });
    CurrentPlatform().ChooseSaveFile(nullptr, QStringLiteral("Passwortliste speichern"),
                                     QStringLiteral("Alle Dateien (*)"));
    EXPECT_EQ(unnamed, std::vector<std::string>{}) << "save dialog";

    // Replaces the empty list left by the first check; if the print dialog never appeared, this
    // entry would remain and fail the comparison.
    unnamed = {"not shown"};
    WhenModal([&unnamed](QWidget* dialog) {
        // With its settings shown, as far as the dialog opens.
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            // Controls in the collapsed part count as well, so it is opened before they are
            // collected. The ampersand marks the button's shortcut letter and is part of text();
            // comparing the beginning allows for anything after the word.
            if (button->text().startsWith(QStringLiteral("&Einstellungen"))) button->click();
        }
        unnamed = UnnamedControls(dialog);
        static_cast<QDialog*>(dialog)->reject();
    });
    QPrinter printer;
    CurrentPlatform().ChoosePrinter(nullptr, printer);
    EXPECT_EQ(unnamed, std::vector<std::string>{}) << "print dialog";

    TempDir dir;
    const std::string previous = ProgramDirectory;
    // The viewer needs a readable help file in the program directory, so the copy is made before
    // the directory is switched.
    std::filesystem::copy_file(VELKORAN_HELP_FILE, dir.File("VELKORAN.HLP"));
    SetProgramDirectory(dir.Path());
    CurrentPlatform().ShowHelp(nullptr, 6);
    ASSERT_NE(HelpViewer::Instance(), nullptr);
    EXPECT_EQ(UnnamedControls(HelpViewer::Instance()), std::vector<std::string>{}) << "help";
    // The viewer was opened without a parent, so no owner would delete it; it must not remain for
    // later tests.
    delete HelpViewer::Instance();
    SetProgramDirectory(previous);
}

TEST(Platform, TheHelpKeyIsF1AloneEverywhere) {
    struct Case { Qt::Key key; Qt::KeyboardModifiers modifiers; bool help; };
    // The keypad modifier tells where a key sits and is not a key held down with it, so F1 still
    // counts. Shift, Ctrl, Alt and Meta each make it a different shortcut.
    const Case cases[] = {
        {Qt::Key_F1, Qt::NoModifier, true},      {Qt::Key_F1, Qt::KeypadModifier, true},
        {Qt::Key_F1, Qt::ShiftModifier, false},  {Qt::Key_F1, Qt::ControlModifier, false},
        {Qt::Key_F1, Qt::AltModifier, false},    {Qt::Key_F1, Qt::MetaModifier, false},
        {Qt::Key_F2, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(IsHelpKey(event), c.help);
    }
}

}  // namespace
