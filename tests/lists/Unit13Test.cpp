/*
 * Drives TEditor, the window in which a finished password list is read, edited, saved and printed,
 * through real key, mouse, clipboard and drop events. ViewerTest puts a FakePlatform behind the
 * window: a test queues answers to the dialogs, presses a button, then reads which dialogs,
 * messages, errors and print jobs were recorded. Text goes in as single-byte strings and is
 * compared through Text() with CR LF line ends, while the text area itself is compared as Unicode.
 * Saved files are compared as bytes; printed jobs are PDFs that the poppler tools turn back into
 * pages, lines and word positions.
 */
#include "lists/Unit13.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "AccessibleNames.h"
#include "FakePlatform.h"
#include "FileBytes.h"
#include "FolderLock.h"
#include "FormTest.h"
#include "KeyTyping.h"
#include "ProcessRunner.h"
#include "TempDir.h"
#include "qt/QtText.h"
#include "base/FileIO.h"

namespace {

// A link to an existing file must bring the same question as the file itself, so both tests
// compare against this one string.
const char* const kOverwriteQuestion = "Eine Datei mit diesem Namen existiert bereits. Überschreiben?";
// Expected in two places for a job: as the title handed to the printer and as the Title field that
// pdfinfo reads from the finished PDF.
const char* const kPrintTitle = "Velkoran 1.0 - Passwortliste";

// A list as a run appends it: label, password and CR LF as three pieces.
void AppendList(TEditor& viewer, const std::vector<std::string>& passwords) {
    // Numbering starts at 1 again with each call, so appending two passwords and then one more
    // gives the numbers 1, 2, 1.
    for (std::size_t i = 0; i < passwords.size(); ++i) {
        viewer.AppendText(std::to_string(i + 1) + ": ");
        viewer.AppendText(passwords[i]);
        viewer.AppendText("\r\n");
    }
}

// A tool of poppler-utils, found on PATH.
std::string FindTool(const std::string& name) {
    // std::getenv returns null when PATH is not set, and a string cannot be built from null, so
    // /usr/bin stands in.
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = dir + "/" + name;
        // X_OK asks whether this user may execute the file. The first directory in PATH order
        // wins, as it does in a shell.
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    // ADD_FAILURE marks the test as failed but does not leave it, so the empty string below tells
    // the caller to give up.
    ADD_FAILURE() << name << " not found: scripts/install-deps.sh installs poppler-utils";
    return {};
}

// Returns what the tool wrote to standard output, or an empty string if the tool is missing. A
// nonzero exit code marks the test as failed but still hands back the output, so callers have to
// cope with empty or partial text.
std::string RunTool(const std::string& name, const std::vector<std::string>& args) {
    ProcessRun run;
    run.program = FindTool(name);
    if (run.program.empty()) return {};
    run.args = args;
    run.environment = CurrentEnvironment();
    const ProcessOutcome outcome = RunProcess(run);
    EXPECT_EQ(outcome.exitCode, 0) << name << ": " << outcome.err;
    return outcome.out;
}

// The text of a PDF, pages ended by form feeds, in UTF-8.
std::string PdfText(const std::string& pdf) { return RunTool("pdftotext", {"-enc", "UTF-8", pdf, "-"}); }

// A field of pdfinfo's report, such as "Pages" or "Title".
std::string PdfInfo(const std::string& pdf, const std::string& field) {
    // A match holds iterators into the searched string, so the report needs a named variable that
    // lives until match[2].str() has copied the value out.
    std::smatch match;
    const std::string info = RunTool("pdfinfo", {pdf});
    // The field has to stand at the start of the report or of a line. That alternative is group 1,
    // so the value is group 2: from "Pages:   3" comes "3". The name goes into the pattern as it
    // is and must contain no regex characters.
    return std::regex_search(info, match, std::regex("(^|\n)" + field + ":\\s+([^\n]*)")) ? match[2].str() : "";
}

// Gives -1 when the report has no page count, which no expected count can equal. Zero would look
// like a real answer.
int PdfPages(const std::string& pdf) {
    const std::string pages = PdfInfo(pdf, "Pages");
    return pages.empty() ? -1 : std::stoi(pages);
}

// A separator at the very end opens no further part: "a\nb\n" gives "a" and "b". Empty parts
// between two separators are kept, and an empty text gives no parts.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// The printed lines of each page.
std::vector<std::vector<std::string>> PdfPageLines(const std::string& pdf) {
    std::vector<std::vector<std::string>> pages;
    for (const std::string& page : Split(PdfText(pdf), '\f')) {
        std::vector<std::string> lines;
        for (const std::string& line : Split(page, '\n')) {
            // Blank lines are left out, so the size of a page's vector is its number of lines with
            // text. The test of long lists compares these sizes between pages.
            if (!line.empty()) lines.push_back(line);
        }
        // Pushed even when empty, so that a blank page in the middle keeps its place and the tests
        // can notice it. Blank pages at the end are taken off below.
        pages.push_back(lines);
    }
    // pdftotext ends the last page with a form feed too.
    while (!pages.empty() && pages.back().empty()) pages.pop_back();
    return pages;
}

// Where pdftotext found each word on the first page, in points from the
// page's top-left corner.
struct WordBox { double xMin, yMin, xMax, yMax; std::string text; };

// Asks pdftotext for its report of word boxes, limited to page one by -f and -l, and picks out the
// word elements with a regular expression. Words keep the order of the report: for lines such as
// "1: abc" the number is one word and the password the next.
std::vector<WordBox> FirstPageWords(const std::string& pdf) {
    const std::string html = RunTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    const std::regex word(
        "<word xMin=\"(-?[0-9.]+)\" yMin=\"(-?[0-9.]+)\" xMax=\"(-?[0-9.]+)\" yMax=\"(-?[0-9.]+)\">([^<]*)</word>");
    std::vector<WordBox> words;
    // The iterator points into html and to word without copying them, so both have to be named
    // variables that outlive the loop.
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        words.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    }
    return words;
}

// Public: the case tables act on the fixture from lambdas.
class ViewerTest : public FormTest {
public:
    // Builds the window but does not show it. Clicks and appends work on the hidden window; a test
    // that needs the keyboard focus calls Show() first.
    void SetUp() override {
        platform.printDirectory = dir.Path();
        viewer = std::make_unique<TEditor>(&owner);
    }

    // Waits for activation because Key() sends to the focused widget, and an inactive window gives
    // it none. A failing ASSERT leaves just this function; the calling test carries on.
    void Show() {
        viewer->show();
        viewer->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(viewer.get()));
    }
    // Returns the window held at the moment of the call, so a case loop may replace viewer.
    // Pointers to the old window's widgets, such as an earlier Memo(), must not be used after
    // that.
    QObject& Root() const override { return *viewer; }
    QPlainTextEdit* Memo() const { return Child<QPlainTextEdit>("Memo1"); }
    void Click(const char* name) const { QTest::mouseClick(Button(name), Qt::LeftButton); }
    // The key goes to whichever widget has the focus now, so a test can follow the focus from
    // control to control. Without an active window focusWidget() can be null.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // Saves through the button into `path`, answering the dialog with it.
    void SaveAs(const std::string& path) {
        // Queued before the click, because the dialog is asked for its answer while the click is
        // still being handled.
        platform.saveAnswers.push_back(QString::fromStdString(path));
        Click("Button2");
    }

    // Declaration order matters: scopedPlatform is built from platform, and viewer, declared last,
    // is destroyed first, while its owner and the platform still exist. Case loops reset the
    // platform by assignment, which keeps the same object in place but also puts printDirectory
    // back to its default.
    FakePlatform platform;
    ScopedPlatform scopedPlatform{platform};
    TempDir dir;
    QWidget owner;
    std::unique_ptr<TEditor> viewer;
};

TEST_F(ViewerTest, LayoutFollowsTheDesign) {
    EXPECT_EQ(viewer->windowTitle(), "Passwortliste bearbeiten");
    EXPECT_EQ(viewer->size(), QSize(458, 264));
    // Equal minimum and maximum sizes mean that the user cannot resize the window, which is why
    // fixed positions can be compared below.
    EXPECT_EQ(viewer->minimumSize(), viewer->maximumSize());
    // A dialog border: the close box alone.
    EXPECT_TRUE(viewer->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(viewer->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(viewer->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    // Object name, then x, y, width and height, then the caption with its accelerator. The last
    // button ends at 376 + 75 = 451, inside the width of 458.
    const LayoutRow buttons[] = {
        {"Button1", {8, 232, 75, 25}, "&Schließen"},
        {"Button2", {288, 232, 75, 25}, "&Speichern"},
        {"Button3", {376, 232, 75, 25}, "&Drucken"},
    };
    ExpectLayout<QPushButton>(*viewer, buttons, [](QPushButton& button, const LayoutRow&) {
        // A focused button takes Enter; none is the default of the window.
        EXPECT_TRUE(button.autoDefault());
        EXPECT_FALSE(button.isDefault());
        EXPECT_FALSE(QFontInfo(button.font()).fixedPitch());
    });

    QPlainTextEdit* memo = Memo();
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->geometry(), QRect(0, 0, 458, 225));
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_FALSE(memo->isReadOnly());
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(QFontInfo(memo->font()).fixedPitch()) << QFontInfo(memo->font()).family().toStdString();
    // Measures the font as well as asking for its pitch: with a fixed width, four narrow letters
    // take exactly as much room as four broad ones.
    EXPECT_EQ(QFontMetrics(memo->font()).horizontalAdvance("iiii"), QFontMetrics(memo->font()).horizontalAdvance("WWWW"));
    EXPECT_FALSE(viewer->isVisible());
}

TEST_F(ViewerTest, OpensCentredOverItsOwnerEvenWhereThatIsOffTheScreen) {
    owner.setGeometry(10, 20, 200, 100);
    // A second window is needed, since the fixture's own was built before the owner received this
    // geometry.
    TEditor placed(&owner);
    // Half the difference in size is added to the owner's corner: 10 + (200 - 458) / 2 = 10 - 129
    // = -119 and 20 + (100 - 264) / 2 = 20 - 82 = -62. Both are negative, so the window has not
    // been pushed back onto the screen.
    EXPECT_EQ(placed.pos(), QPoint(10 + (200 - 458) / 2, 20 + (100 - 264) / 2));
    EXPECT_EQ(placed.pos(), QPoint(-119, -62));
}

TEST_F(ViewerTest, AppendedListStandsInTheTextAreaWhenShownAndUndoCannotTakeItApart) {
    // The literal is split before the f because a hex escape swallows all hex digits that follow
    // it; "\xA0f" would be read as one escape. The expected text writes the same letter as \x66
    // for that reason.
    AppendList(*viewer, {"abc", "d\xE4\xA0" "f"});
    EXPECT_EQ(viewer->Text(), "1: abc\r\n2: d\xE4\xA0\x66\r\n");
    AppendList(*viewer, {"ghi"});
    Show();
    // The widget reports line ends as a bare \n and a no-break space as a plain space, so the CR
    // LF pairs and the byte A0 have to be checked through Text().
    EXPECT_EQ(Memo()->toPlainText(), QString::fromUtf8("1: abc\n2: dä f\n1: ghi\n"));
    EXPECT_FALSE(Memo()->document()->isUndoAvailable());
    // Shown, an append goes straight in.
    viewer->AppendText("4: jkl\r\n");
    EXPECT_TRUE(Memo()->toPlainText().endsWith("1: ghi\n4: jkl\n"));
    // With nothing on the undo stack this must change nothing. Had the last append been an
    // undoable edit, "4: jkl" would disappear here.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(viewer->Text(), "1: abc\r\n2: d\xE4\xA0\x66\r\n1: ghi\r\n4: jkl\r\n");
}

TEST_F(ViewerTest, ALongListOpensAtItsFirstLine) {
    std::vector<std::string> passwords;
    // 200 lines of more than 80 characters overflow a view of 458 by 225 both ways. Both scroll
    // bars then have somewhere to go, and finding them at 0 proves something.
    for (int i = 0; i < 200; ++i) passwords.push_back("Passwort-" + std::to_string(i) + std::string(80, 'x'));
    AppendList(*viewer, passwords);
    Show();
    QPlainTextEdit* memo = Memo();
    // The list is laid out: it is longer and wider than the view.
    ASSERT_TRUE(QTest::qWaitFor([memo] {
        return memo->verticalScrollBar()->maximum() > 0 && memo->horizontalScrollBar()->maximum() > 0;
    }));
    // The caret is checked besides the scroll bars: if it stood at the end, the first key press
    // would jump the view down to the last line.
    EXPECT_EQ(memo->textCursor().position(), 0);
    EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
    EXPECT_EQ(memo->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(memo->cursorForPosition(QPoint(0, 0)).blockNumber(), 0);
    // The caret goes on from there, and the view with it.
    QTest::keyClick(memo, Qt::Key_Down);
    EXPECT_EQ(memo->textCursor().blockNumber(), 1);
    EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
}

TEST_F(ViewerTest, TabRunsThroughTextButtonsAndBackWithoutTypingATab) {
    AppendList(*viewer, {"abc"});
    Show();
    EXPECT_EQ(QApplication::focusWidget(), Memo());
    const char* order[] = {"Button1", "Button2", "Button3"};
    for (const char* name : order) {
        Key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Button(name)) << name;
    }
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Memo());
    Key(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), Button("Button3"));
    // Five presses of Tab and Backtab have gone by, two of them made in the text area or leading
    // into it, so a typed tab character would show up here.
    EXPECT_EQ(viewer->Text(), "1: abc\r\n");
}

TEST_F(ViewerTest, EnterPressesTheFocusedButtonAndEscapeCloses) {
    platform.printConfirmed = false;
    struct Case {
        const char* name;
        const char* focus;  // nullptr: the text area
        Qt::Key key;
        std::function<void(ViewerTest&)> check;
    };
    const Case cases[] = {
        {"Enter on Speichern", "Button2", Qt::Key_Return,
         [](ViewerTest& t) {
             EXPECT_EQ(t.platform.saveDialogs.size(), 1u);
             EXPECT_EQ(t.platform.printDialogs, 0);
             EXPECT_TRUE(t.viewer->isVisible());
         }},
        {"Enter on Drucken", "Button3", Qt::Key_Enter,
         [](ViewerTest& t) {
             // This case sends Key_Enter, the key on the number pad, where the others send
             // Key_Return. Both have to press the focused button.
             EXPECT_EQ(t.platform.printDialogs, 1);
             EXPECT_TRUE(t.platform.saveDialogs.empty());
             EXPECT_TRUE(t.viewer->isVisible());
         }},
        {"Enter on Schließen", "Button1", Qt::Key_Return,
         [](ViewerTest& t) { EXPECT_FALSE(t.viewer->isVisible()); }},
        {"Escape in the text", nullptr, Qt::Key_Escape, [](ViewerTest& t) { EXPECT_FALSE(t.viewer->isVisible()); }},
        {"Escape on Speichern", "Button2", Qt::Key_Escape,
         [](ViewerTest& t) {
             EXPECT_FALSE(t.viewer->isVisible());
             EXPECT_TRUE(t.platform.saveDialogs.empty());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform = FakePlatform();
        // The assignment above put every setting back, so the refusal has to be made again.
        // Otherwise Enter on Drucken would go on to print.
        platform.printConfirmed = false;
        viewer = std::make_unique<TEditor>(&owner);
        AppendList(*viewer, {"abc"});
        Show();
        // A button pointer and a text area pointer have no common type for the conditional
        // operator, so one side is cast to QWidget* and the other converts to it.
        QWidget* focus = c.focus != nullptr ? static_cast<QWidget*>(Button(c.focus)) : Memo();
        focus->setFocus();
        // If the focus were elsewhere, the key would go to another control and the case would
        // prove nothing.
        ASSERT_EQ(QApplication::focusWidget(), focus);
        Key(c.key);
        c.check(*this);
        if (!viewer->isVisible()) {
            EXPECT_EQ(viewer->result(), QDialog::Rejected);
        }
        EXPECT_EQ(viewer->Text(), "1: abc\r\n");
        EXPECT_TRUE(platform.messages.empty());
    }
}

TEST_F(ViewerTest, SavesTheTextAsItStandsInWindows1252WithCrLf) {
    struct Case {
        const char* name;
        std::function<void(ViewerTest&)> fill;
        std::string expected;
    };
    const Case cases[] = {
        {"three numbered lines", [](ViewerTest& t) { AppendList(*t.viewer, {"Ab3x", "q\xE4\xA7 Z", "\x80\xA0\xDF!"}); },
         "1: Ab3x\r\n2: q\xE4\xA7 Z\r\n3: \x80\xA0\xDF!\r\n"},
        {"empty list", [](ViewerTest&) {}, ""},
        {"lines edited by keyboard",
         [](ViewerTest& t) {
             // The list stands as "1: abc", "2: def" and an empty last line. Ctrl+Home and End put
             // the caret behind abc, where the typing starts; Return and Shift+Return each begin a
             // line. Ctrl+End and Backspace then remove the final line end, which is why the
             // expected text stops at def without CR LF.
             AppendList(*t.viewer, {"abc", "def"});
             t.Memo()->setFocus();
             t.Key(Qt::Key_Home, Qt::ControlModifier);
             t.Key(Qt::Key_End);
             TypeText(t.Memo(), QString::fromUtf8("Xä€"));
             t.Key(Qt::Key_Return);
             TypeText(t.Memo(), "neu");
             // In Qt's text widgets Shift+Return puts in a line separator instead of starting a
             // new paragraph. In the file it has to become CR LF like the other line ends.
             t.Key(Qt::Key_Return, Qt::ShiftModifier);
             TypeText(t.Memo(), "zwei");
             t.Key(Qt::Key_End, Qt::ControlModifier);
             t.Key(Qt::Key_Backspace);
         },
         "1: abcX\xE4\x80\r\nneu\r\nzwei\r\n2: def"},
        {"lines pasted with CR LF",
         [](ViewerTest& t) {
             AppendList(*t.viewer, {"abc"});
             // CR LF has to arrive as one line break. Counted as two, it would put a blank line
             // between x and y.
             QApplication::clipboard()->setText(QString::fromUtf8("x\r\ny€ä\r\n"));
             t.Memo()->setFocus();
             t.Key(Qt::Key_End, Qt::ControlModifier);
             t.Key(Qt::Key_V, Qt::ControlModifier);
         },
         "1: abc\r\nx\r\ny\x80\xE4\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform = FakePlatform();
        viewer = std::make_unique<TEditor>(&owner);
        // Shown before it is filled, because two of the cases type or paste through the keyboard
        // focus.
        Show();
        c.fill(*this);
        // The name as chosen: no extension is added.
        const std::string path = dir.File(std::string("liste-") + std::to_string(&c - cases));
        SaveAs(path);
        // Compared as bytes: in Windows-1252 the euro sign is the single byte 80 and ä the single
        // byte E4, while UTF-8 would take three and two.
        EXPECT_EQ(ReadBytes(path), c.expected);
        EXPECT_EQ(viewer->Text(), c.expected);
        ASSERT_EQ(platform.saveDialogs.size(), 1u);
        EXPECT_EQ(platform.saveDialogs[0].title, "Passwortliste speichern");
        EXPECT_EQ(platform.saveDialogs[0].filter, "Alle Dateien (*)");
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_TRUE(platform.errors.empty());
        EXPECT_TRUE(viewer->isVisible());
    }
    // The folder holds the four chosen names and nothing else, so no extension was added and no
    // temporary file stayed behind.
    EXPECT_EQ(FileNamesIn(dir.Path()), (std::vector<std::string>{"liste-0", "liste-1", "liste-2", "liste-3"}));
}

TEST_F(ViewerTest, CancelledSaveDialogWritesNothing) {
    AppendList(*viewer, {"abc"});
    // No answer has been queued, which the fake treats as a cancelled dialog. The dialog is still
    // recorded.
    Click("Button2");
    EXPECT_EQ(platform.saveDialogs.size(), 1u);
    EXPECT_TRUE(FileNamesIn(dir.Path()).empty());
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.errors.empty());
}

TEST_F(ViewerTest, AnExistingFileIsReplacedOnlyAfterJa) {
    struct Case { const char* name; MessageAnswer answer; std::string expected; };
    const Case cases[] = {
        {"Nein leaves it untouched", MessageAnswer::No, "alt\r\n"},
        {"Ja replaces it", MessageAnswer::Yes, "1: abc\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform = FakePlatform();
        platform.answers = {c.answer};
        const std::string path = dir.File("liste.txt");
        // Written again in each round, so the second case starts from the old content whatever the
        // first one did.
        WriteBytes(path, "alt\r\n");
        viewer = std::make_unique<TEditor>(&owner);
        AppendList(*viewer, {"abc"});
        SaveAs(path);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, kOverwriteQuestion);
        EXPECT_EQ(platform.messages[0].caption, "Datei überschreiben");
        EXPECT_EQ(platform.messages[0].icon, MessageIcon::Question);
        EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNo);
        // The save dialog does not come back after Nein.
        EXPECT_EQ(platform.saveDialogs.size(), 1u);
        EXPECT_EQ(ReadBytes(path), c.expected);
        EXPECT_EQ(FileNamesIn(dir.Path()), std::vector<std::string>{"liste.txt"});
        EXPECT_TRUE(platform.errors.empty());
    }
}

TEST_F(ViewerTest, ANewListIsTheUsersAloneAndAnExistingOneKeepsItsMode) {
    const std::string fresh = dir.File("neu.txt");
    AppendList(*viewer, {"abc"});
    SaveAs(fresh);
    struct stat st {};
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    // The mask keeps the permission, set-id and sticky bits and drops the file type, which st_mode
    // holds too. 0600 is read and write for the owner and nothing for others.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    const std::string shared = dir.File("alt.txt");
    WriteBytes(shared, "alt\r\n");
    // Set explicitly, since the umask may have cut the bits when the file was made. 0644 differs
    // from the 0600 of a new list, so a mode that was kept can be told from one given afresh.
    ASSERT_EQ(chmod(shared.c_str(), 0644), 0);
    platform.answers = {MessageAnswer::Yes};
    SaveAs(shared);
    ASSERT_EQ(stat(shared.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(ReadBytes(shared), "1: abc\r\n");
}

TEST_F(ViewerTest, LinksAreFollowedOnlyToAnExistingFileAndAskedAboutAsTheFileItself) {
    AppendList(*viewer, {"abc"});
    const std::string dangling = dir.File("ins-leere.txt");
    ASSERT_EQ(symlink(dir.File("gibt-es-nicht.txt").c_str(), dangling.c_str()), 0);
    SaveAs(dangling);
    EXPECT_TRUE(platform.messages.empty());  // no overwrite question, and no file made
    ASSERT_EQ(platform.errors.size(), 1u);
    // The reason is taken from fileio, so its wording may change without touching this test; what
    // counts is that the message contains it.
    EXPECT_NE(platform.errors[0].find(fileio::DescribeError(fileio::kDanglingLink)), std::string::npos);
    // Opening the link for writing in the ordinary way would have created its missing target.
    EXPECT_FALSE(fileio::Exists(dir.File("gibt-es-nicht.txt")));

    const std::string target = dir.File("ziel.txt");
    const std::string link = dir.File("verweis.txt");
    WriteBytes(target, "alt\r\n");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    platform.answers = {MessageAnswer::No};
    SaveAs(link);
    // The platform is not reset between the two halves, so this also counts the dangling link,
    // which must have brought no question.
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, kOverwriteQuestion);
    EXPECT_EQ(ReadBytes(target), "alt\r\n");
}

TEST_F(ViewerTest, AFolderThatTakesNoNewFileIsNamedWithAPlaceThatDoes) {
    const std::string folder = dir.File("nur-lesen");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/liste.txt";
    WriteBytes(path, "alt\r\n");
    FolderLock lock(folder);  // the file may be written, the folder takes no new one
    // If the lock has no effect, the save would simply succeed, so the test is skipped instead of
    // failing.
    if (!lock.locked) GTEST_SKIP() << "the folder cannot be locked here";
    AppendList(*viewer, {"abc"});
    platform.answers = {MessageAnswer::Yes};
    SaveAs(path);
    // Unlocked before an ASSERT can end the test early; the checks below just read.
    lock.Unlock();
    ASSERT_EQ(platform.errors.size(), 1u);
    EXPECT_NE(platform.errors[0].find("Das Verzeichnis „" + folder + "“ erlaubt keine neuen Dateien"), std::string::npos);
    EXPECT_EQ(ReadBytes(path), "alt\r\n");  // not overwritten in place
    EXPECT_EQ(viewer->Text(), "1: abc\r\n");
}

TEST_F(ViewerTest, FailedWriteIsReportedWithTheReasonAndKeepsFileAndText) {
    struct Case {
        const char* name;
        std::string file;  // in the test's directory
        bool readOnlyFile;
        const char* reason;
    };
    const Case cases[] = {
        {"read-only file", "liste.txt", true, "Zugriff verweigert"},
        {"missing folder", "fehlt/liste.txt", false, "Datei oder Verzeichnis nicht gefunden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform = FakePlatform();
        platform.answers = {MessageAnswer::Yes};
        const std::string path = dir.File(c.file);
        if (c.readOnlyFile) {
            WriteBytes(path, "alt\r\n");
            // The folder stays writable, so renaming a new file over this one would succeed on the
            // file system. The save has to respect the mode of the file itself.
            ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        }
        viewer = std::make_unique<TEditor>(&owner);
        Show();
        AppendList(*viewer, {"abc", "def"});
        SaveAs(path);
        ASSERT_EQ(platform.errors.size(), 1u);
        EXPECT_EQ(platform.errors[0], "Die Passwortliste konnte nicht in der Datei „" + path +
                                          "“ gespeichert werden: " + c.reason + ".");
        EXPECT_EQ(ReadBytes(path), c.readOnlyFile ? "alt\r\n" : "");
        // A failed save must leave no temporary file next to the list.
        EXPECT_EQ(FileNamesIn(dir.Path()),
                  c.readOnlyFile ? std::vector<std::string>{"liste.txt"} : std::vector<std::string>{});
        EXPECT_EQ(viewer->Text(), "1: abc\r\n2: def\r\n");
        EXPECT_TRUE(viewer->isVisible());
        // The next case expects an empty directory, so this file has to go first.
        if (c.readOnlyFile) std::remove(path.c_str());
    }
}

TEST_F(ViewerTest, CharactersOutsideWindows1252AreRefusedWhereTheyAreTyped) {
    struct Case {
        const char* name;
        std::function<void(ViewerTest&)> enter;
        // A char32_t, because the emoji lies outside the basic plane and does not fit into one
        // 16-bit QChar.
        char32_t refused;
    };
    const Case cases[] = {
        {"typed", [](ViewerTest& t) { TypeText(t.Memo(), QString::fromUtf8("☃")); }, U'☃'},
        {"typed outside the basic plane",
         [](ViewerTest& t) {
             // Sent as one event with the whole text: the emoji is two UTF-16 units, and typing
             // them one by one would send two halves that are no characters.
             QTest::sendKeyEvent(QTest::Click, t.Memo(), Qt::Key_unknown, QString::fromUtf8("😀"), Qt::NoModifier);
         },
         U'😀'},
        {"pasted among storable text",
         [](ViewerTest& t) {
             // The paste is refused as a whole. "neu" could be stored, but it must not get in
             // either, since the text is expected to stay "1: abc".
             QApplication::clipboard()->setText(QString::fromUtf8("neu\r\nx☃y"));
             t.Key(Qt::Key_V, Qt::ControlModifier);
         },
         U'☃'},
        {"dropped",
         [](ViewerTest& t) {
             QMimeData data;
             data.setText(QString::fromUtf8("x☃"));
             // A scroll area takes drag and drop on its viewport, a child widget, so the events
             // are sent there. The enter event comes first, as in a real drag.
             QWidget* target = t.Memo()->viewport();
             const QPoint at(5, 5);
             QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(target, &enter);
             QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(target, &drop);
         },
         U'☃'},
        {"committed by an input method",
         [](ViewerTest& t) {
             // The constructor's text is the unfinished composition, empty here; what enters the
             // field is the commit string.
             QInputMethodEvent event(QString(), {});
             event.setCommitString(QString::fromUtf8("aΩ"));
             QApplication::sendEvent(t.Memo(), &event);
         },
         U'Ω'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform = FakePlatform();
        viewer = std::make_unique<TEditor>(&owner);
        AppendList(*viewer, {"abc"});
        Show();
        Memo()->setFocus();
        Memo()->moveCursor(QTextCursor::End);
        c.enter(*this);
        EXPECT_EQ(viewer->Text(), "1: abc\r\n");
        EXPECT_EQ(platform.messages.size(), 1u);
        // EXPECT with continue instead of ASSERT: if one way of entering fails, its remaining
        // checks are skipped and the other ways are still tried.
        if (platform.messages.size() != 1u) continue;
        EXPECT_EQ(platform.messages[0].text, UnstorableCharacterMessage(c.refused).toStdString());
        EXPECT_EQ(platform.messages[0].caption, "Fehler");
        EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
        // The field goes on taking what the program can store.
        Memo()->moveCursor(QTextCursor::End);
        TypeText(Memo(), QString::fromUtf8("ü"));
        // ü is the single byte FC. A field left locked after the refusal would miss it.
        EXPECT_EQ(viewer->Text(), "1: abc\r\n\xFC");
    }
}

TEST_F(ViewerTest, CancelledPrintDialogPrintsNothing) {
    platform.printConfirmed = false;
    AppendList(*viewer, {"abc"});
    Click("Button3");
    EXPECT_EQ(platform.printDialogs, 1);
    EXPECT_TRUE(platform.printJobs.empty());
    EXPECT_TRUE(FileNamesIn(dir.Path()).empty());
    EXPECT_TRUE(platform.errors.empty());
}

TEST_F(ViewerTest, FailedPrintIsReportedAndKeepsTheText) {
    platform.printDirectory = dir.File("missing");  // the PDF of the job cannot be written
    Show();
    AppendList(*viewer, {"abc"});
    Click("Button3");
    // The job is recorded although its PDF fails, so the error comes from the printing itself and
    // not from a cancelled dialog.
    ASSERT_EQ(platform.printJobs.size(), 1u);
    EXPECT_EQ(platform.errors, std::vector<std::string>{"Die Passwortliste konnte nicht gedruckt werden."});
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->Text(), "1: abc\r\n");
}

TEST_F(ViewerTest, EachCopyIsAJobOfItsOwnWithTheTitleAndTheText) {
    platform.printCopies = 2;
    AppendList(*viewer, {"iiiiiiii", "WWWWWWWW", "g\xE4\xA7-\xDF!"});
    Click("Button3");
    EXPECT_EQ(platform.printDialogs, 1);
    ASSERT_EQ(platform.printJobs.size(), 2u);
    for (const auto& job : platform.printJobs) {
        SCOPED_TRACE(job.pdf);
        EXPECT_EQ(job.title, kPrintTitle);
        // The viewer repeats the job itself. Asking for two copies in each of two jobs would print
        // four.
        EXPECT_EQ(job.copiesAsked, 1);
        EXPECT_EQ(PdfInfo(job.pdf, "Title"), kPrintTitle);
        // The list alone: no heading, page number or date.
        const auto pages = PdfPageLines(job.pdf);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0], (std::vector<std::string>{"1: iiiiiiii", "2: WWWWWWWW", "3: gä§-ß!"}));
        EXPECT_EQ(PdfPages(job.pdf), 1);

        const std::vector<WordBox> words = FirstPageWords(job.pdf);
        // Three lines of a number and a password make six words: 0, 2 and 4 are the numbers, 1, 3
        // and 5 the passwords. The checks below take the line distance from words 0 and 2, and the
        // letter widths from words 1 and 3, which have eight letters each.
        ASSERT_EQ(words.size(), 6u);
        // From the top-left corner of the printable page, no margin of its own.
        EXPECT_LT(words[0].xMin, 1.0);
        EXPECT_LT(words[0].yMin, 3.0);
        // Fixed width: as wide for narrow as for broad letters.
        EXPECT_NEAR(words[1].xMax - words[1].xMin, words[3].xMax - words[3].xMin, 0.01);
        // About 9 point: the lines follow each other at about that distance.
        const double pitch = words[2].yMin - words[0].yMin;
        EXPECT_GT(pitch, 8.0);
        EXPECT_LT(pitch, 12.0);
    }
    EXPECT_TRUE(platform.errors.empty());
    EXPECT_EQ(viewer->Text(), "1: iiiiiiii\r\n2: WWWWWWWW\r\n3: g\xE4\xA7-\xDF!\r\n");
}

TEST_F(ViewerTest, CopiesPrintedToAFileAreAllInThatFileEachOnItsOwnPages) {
    platform.printCopies = 3;
    platform.printToFile = dir.File("liste.pdf");
    AppendList(*viewer, {"eins", "zwei"});
    Click("Button3");
    // One job, not three: separate jobs written to the same path would replace one another and
    // leave a single copy.
    ASSERT_EQ(platform.printJobs.size(), 1u);
    EXPECT_EQ(platform.printJobs[0].pdf, platform.printToFile);
    const auto pages = PdfPageLines(platform.printToFile);
    ASSERT_EQ(pages.size(), 3u);
    for (const auto& page : pages) EXPECT_EQ(page, (std::vector<std::string>{"1: eins", "2: zwei"}));
    EXPECT_TRUE(platform.errors.empty());
}

TEST_F(ViewerTest, ALongListPrintsOnAsManyPagesAsItNeeds) {
    std::vector<std::string> passwords;
    // Gives varied numbers that are the same on each run: i = 1 gives 7919 and i = 13 gives 102947
    // % 100000 = 2947. As 7919 and 100000 share no factor, no two of them are equal, and a lost or
    // swapped line is noticed.
    for (int i = 0; i < 250; ++i) passwords.push_back("pw" + std::to_string(i * 7919 % 100000));
    // A line wider than the page wraps instead of running off the paper.
    std::string wide;
    for (int i = 0; i < 30; ++i) wide += "0123456789";
    passwords.push_back(wide);
    AppendList(*viewer, passwords);
    Click("Button3");
    ASSERT_EQ(platform.printJobs.size(), 1u);
    const std::string& pdf = platform.printJobs[0].pdf;

    const auto pages = PdfPageLines(pdf);
    ASSERT_GE(pages.size(), 3u);
    // PdfPageLines drops blank pages at the end while pdfinfo counts them, so equal numbers mean
    // that no empty sheet follows the list.
    EXPECT_EQ(PdfPages(pdf), static_cast<int>(pages.size()));
    std::vector<std::string> printed;
    for (const auto& page : pages) {
        SCOPED_TRACE(&page - pages.data());
        EXPECT_FALSE(page.empty());
        printed.insert(printed.end(), page.begin(), page.end());
    }
    // Every full page holds as many lines as the first.
    for (std::size_t p = 1; p + 1 < pages.size(); ++p) EXPECT_EQ(pages[p].size(), pages[0].size()) << p;
    // Makes sure that the indexes read below exist: an entry takes at least one printed line.
    ASSERT_GE(printed.size(), passwords.size());
    for (std::size_t i = 0; i + 1 < passwords.size(); ++i) {
        ASSERT_EQ(printed[i], std::to_string(i + 1) + ": " + passwords[i]);
    }
    // The wide line may break at its space, which then ends a printed line.
    std::string rest;
    // Starts at index 250, where the wide entry begins, and joins the pieces into which it was
    // broken.
    for (std::size_t i = passwords.size() - 1; i < printed.size(); ++i) rest += printed[i];
    // A break at the space after "251:" may or may not leave that space in the output, so spaces
    // are taken out before the comparison.
    rest.erase(std::remove(rest.begin(), rest.end(), ' '), rest.end());
    EXPECT_EQ(rest, std::to_string(passwords.size()) + ":" + wide);
    // More printed lines than entries proves that the wide line really wrapped.
    EXPECT_GT(printed.size(), passwords.size());
}

TEST_F(ViewerTest, EveryControlTheKeyboardReachesSaysWhatItIs) {
    // Compared with an empty vector instead of by size, so that a failure prints the entries
    // found.
    EXPECT_EQ(UnnamedControls(viewer.get()), std::vector<std::string>{});
    EXPECT_EQ(AccessibleNameOf(viewer.get(), "Memo1"), "Passwortliste");
}

}  // namespace
