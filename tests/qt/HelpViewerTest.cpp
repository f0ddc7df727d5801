/*
 * Tests the help window and the help file it displays. The fixture copies the real file into a
 * temporary program directory, switches the global directory to it and shows an owner dialog; the
 * tests open topics through Show and inspect the single viewer instance, which TearDown deletes. A
 * topic counts as reached when the block at the top of the browser is the one that carries the
 * topic's anchor. Two further tests need no window: they read the file's text and check its
 * anchors, links and encoding.
 */
#include "qt/HelpViewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStringDecoder>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <filesystem>
#include <set>
#include <string>

#include "FakePlatform.h"
#include "FileBytes.h"
#include "TempDir.h"
#include "base/Paths.h"

namespace {

struct TopicCase {
    int topic;
    const char* heading;
};

// Each number must exist as an anchor in the help file, and each heading must equal the trimmed
// text of the block that carries it. Changing a heading in the file means changing it here too.
const TopicCase kTopics[] = {
    {6, "Velkoran – Hauptfenster"},
    {14, "Muster-Editor"},
    {15, "Passwortliste erzeugen"},
    {17, "Neue Codetabelle erzeugen"},
    {22, "Sonderzeichen auswählen"},
};

std::string HelpFileText() { return ReadBytes(VELKORAN_HELP_FILE); }

// The first block of the document that carries `anchor`.
QTextBlock AnchorBlock(const QTextDocument& document, const QString& anchor) {
    // Anchor names belong to the character format of a text fragment, not to the block, so every
    // fragment has to be looked at. Without a match the result is an invalid block, which callers
    // can test with isValid().
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(anchor)) return block;
        }
    }
    return {};
}

class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program directory is global to the process, so the old value is kept for TearDown to
        // put back.
        previousDirectory = ProgramDirectory;
        std::filesystem::copy_file(VELKORAN_HELP_FILE, dir.File(kHelpFileName));
        SetProgramDirectory(dir.Path());
        owner.resize(441, 250);
        owner.show();
    }
    void TearDown() override {
        // Runs while the fixture's members still exist, so the viewer is gone before the owner it
        // may have as parent. A test that got no viewer is fine too, since deleting a null pointer
        // does nothing.
        delete HelpViewer::Instance();
        SetProgramDirectory(previousDirectory);
    }

    HelpViewer* Show(int topic, QWidget* from = nullptr) {
        HelpViewer::ShowTopic(from != nullptr ? from : &owner, topic);
        HelpViewer* viewer = HelpViewer::Instance();
        if (viewer != nullptr) {
            // Scroll positions and cursorForPosition depend on a finished layout, so the tests may
            // look at the viewer only after it has been exposed.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(viewer));
        }
        return viewer;
    }

    static int HelpWindowCount() {
        int count = 0;
        // topLevelWidgets() lists hidden windows as well, so a closed viewer left behind next to a
        // new one would raise the count to 2. Each comparison adds 0 or 1.
        for (QWidget* window : QApplication::topLevelWidgets()) count += qobject_cast<HelpViewer*>(window) != nullptr;
        return count;
    }

    // Members are destroyed in reverse order: the owner goes first, and the scope ends before the
    // platform it was given.
    FakePlatform platform;
    ScopedPlatform scoped{platform};
    TempDir dir;
    std::string previousDirectory;
    QDialog owner;
};

TEST_F(HelpViewerTest, UnreadableFileGivesOneWarningAndNoViewer) {
    struct Case {
        const char* name;
        void (*prepare)(const std::string& path);
    };
    // The directory case leaves something at the path that exists but cannot be read as a file, so
    // a mere test for existence would not pass.
    const Case cases[] = {
        {"missing", [](const std::string& path) { std::filesystem::remove(path); }},
        {"a directory", [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(HelpFilePath);
        EXPECT_FALSE(HelpViewer::ShowTopic(&owner, 6));
        EXPECT_EQ(HelpViewer::UnreadableFileMessage().toStdString(),
                  "Die Hilfedatei „" + HelpFilePath + "“ wurde nicht gefunden oder kann nicht gelesen werden.");
        EXPECT_EQ(HelpViewer::Instance(), nullptr);

        // The desktop's platform says so, over the window that asked.
        ScopedPlatform desktop(TheDesktopPlatform());
        QString text;
        QString caption;
        // Starts from values the expected box would not give, so the checks below fail if no box
        // appears.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QWidget* parent = nullptr;
        // The box holds up ShowHelp until it is answered, so a timer running in the box's own
        // event loop has to read and accept it. It repeats every 10 ms because the box may not be
        // up at the first tick.
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                caption = box->windowTitle();
                icon = box->icon();
                parent = box->parentWidget();
                box->accept();
            }
        });
        answer.start();
        CurrentPlatform().ShowHelp(&owner, 6);
        answer.stop();
        EXPECT_EQ(text, HelpViewer::UnreadableFileMessage());
        EXPECT_EQ(caption, "Hilfe");
        EXPECT_EQ(icon, QMessageBox::Warning);
        EXPECT_EQ(parent, &owner);
        EXPECT_EQ(HelpViewer::Instance(), nullptr);
        // Clears the directory of the second case. After the first case nothing is at the path,
        // which remove_all accepts without an error.
        std::filesystem::remove_all(HelpFilePath);
    }
}

TEST_F(HelpViewerTest, IsANonModalWindowWithBrowserAndCloseButton) {
    HelpViewer* viewer = Show(6);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), "Velkoran-Hilfe");
    EXPECT_FALSE(viewer->isModal());
    EXPECT_EQ(viewer->size(), QSize(560, 480));
    auto* browser = viewer->findChild<QTextBrowser*>("Browser");
    ASSERT_EQ(browser, viewer->Browser());
    EXPECT_FALSE(browser->openExternalLinks());
    EXPECT_TRUE(platform.messages.empty());

    auto* close = viewer->findChild<QPushButton*>("CloseButton");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "&Schließen");
    // The button has to hide the window, not delete it, as the viewer is still used on the next
    // line.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(viewer->isVisible());
}

TEST_F(HelpViewerTest, OpensEachTopicWithItsHeadingAtTheTop) {
    std::set<int> scrollValues;
    for (const auto& c : kTopics) {
        SCOPED_TRACE(c.topic);
        HelpViewer* viewer = Show(c.topic);
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->CurrentTopic(), c.topic);
        QTextBrowser* browser = viewer->Browser();
        const QTextBlock heading = AnchorBlock(*browser->document(), HelpAnchor(c.topic));
        ASSERT_TRUE(heading.isValid());
        EXPECT_EQ(heading.text().trimmed().toStdString(), c.heading);
        // The point lies just inside the top left corner of the viewport, so the block found there
        // is the one scrolled to the top.
        EXPECT_EQ(browser->cursorForPosition(QPoint(5, 5)).block().blockNumber(), heading.blockNumber());
        scrollValues.insert(browser->verticalScrollBar()->value());
    }
    // A set drops duplicates: two topics too near the end of the document would both stop at the
    // scroll bar's maximum and leave 4 values for 5 topics. Equal sizes show that each topic has a
    // position of its own.
    EXPECT_EQ(scrollValues.size(), std::size(kTopics));
}

TEST_F(HelpViewerTest, UnknownTopicShowsTheStart) {
    // Scrolls away from the start first; otherwise a call that ignored the unknown topic 99 would
    // still find the browser at the top.
    Show(22);
    HelpViewer* viewer = Show(99);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->CurrentTopic(), 0);
    EXPECT_EQ(viewer->Browser()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(viewer->Browser()->cursorForPosition(QPoint(5, 5)).block().blockNumber(), 0);
}

TEST_F(HelpViewerTest, LaterCallsReuseTheOneWindow) {
    HelpViewer* first = Show(6);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Show(15), first);
    EXPECT_EQ(first->CurrentTopic(), 15);
    // Closing must merely hide the viewer: the next call has to bring back the same object,
    // visible and on the new topic.
    first->close();
    EXPECT_EQ(Show(17), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->CurrentTopic(), 17);
    EXPECT_EQ(HelpWindowCount(), 1);
}

TEST_F(HelpViewerTest, BelongsToTheDialogThatAskedAndOutlivesIt) {
    ASSERT_NE(Show(6), nullptr);
    auto* dialog = new QDialog(&owner);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    HelpViewer* viewer = Show(22, dialog);
    ASSERT_NE(viewer, nullptr);
    // The viewer was opened over the owner before, so this call has to move the existing window to
    // the new dialog.
    EXPECT_EQ(viewer->parentWidget(), dialog);

    dialog->hide();
    delete dialog;
    // Qt deletes child widgets with their parent, so the viewer must have moved to the dialog's
    // own parent by now, still visible and on its topic.
    ASSERT_EQ(HelpViewer::Instance(), viewer);
    EXPECT_EQ(viewer->parentWidget(), &owner);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->CurrentTopic(), 22);
}

TEST_F(HelpViewerTest, ClosesWithTheMainWindow) {
    HelpViewer* viewer = Show(6);
    ASSERT_NE(viewer, nullptr);
    owner.hide();
    EXPECT_FALSE(viewer->isVisible());
}

TEST_F(HelpViewerTest, ContentsLinksLeadToTheirTopics) {
    HelpViewer* viewer = Show(6);
    ASSERT_NE(viewer, nullptr);
    QTextBrowser* browser = viewer->Browser();
    // The link must be inside the visible part of the browser for the click below to reach it.
    browser->verticalScrollBar()->setValue(0);
    // The contents line at the top links to every topic.
    const QTextDocument& document = *browser->document();
    QTextCursor link;
    // The break leaves just the inner loop; the isNull() test in this condition then ends the
    // outer one at the first matching link.
    for (QTextBlock block = document.begin(); block.isValid() && link.isNull(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorHref() == "#topic15") {
                link = QTextCursor(browser->document());
                // One character into the link, so that the click lands within its text and not on
                // its left edge.
                link.setPosition(it.fragment().position() + 1);
                break;
            }
        }
    }
    ASSERT_FALSE(link.isNull());
    const QRect where = browser->cursorRect(link);
    // cursorRect() answers in viewport coordinates, so the click goes to the viewport and not to
    // the browser widget.
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, where.center());
    const QTextBlock heading = AnchorBlock(document, HelpAnchor(15));
    EXPECT_EQ(browser->cursorForPosition(QPoint(5, 5)).block().blockNumber(), heading.blockNumber());
}

TEST(HelpFile, HasEveryTopicAnchorOnceAndOnlyInternalLinksThatResolve) {
    const QString text = QString::fromStdString(HelpFileText());
    QSet<QString> anchors;
    // The name must be the tag's first attribute and stand in double quotes; a topic anchor
    // written otherwise counts as missing. All anchors are collected before the links are checked,
    // so a link may point forward in the file.
    const QRegularExpression anchor(QStringLiteral(R"re(<a\s+name="([^"]+)")re"));
    for (auto it = anchor.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        EXPECT_FALSE(anchors.contains(name)) << name.toStdString();
        anchors.insert(name);
    }
    for (const auto& c : kTopics) EXPECT_TRUE(anchors.contains(HelpAnchor(c.topic))) << c.topic;

    int links = 0;
    const QRegularExpression href(QStringLiteral(R"re(<a\s+href="([^"]*)")re"));
    for (auto it = href.globalMatch(text); it.hasNext(); ++links) {
        const QString target = it.next().captured(1);
        ASSERT_TRUE(target.startsWith('#')) << target.toStdString();
        // mid(1) drops the number sign: "#topic15" is looked up as "topic15". A bare "#" fails,
        // because the pattern above takes no empty names.
        EXPECT_TRUE(anchors.contains(target.mid(1))) << target.toStdString();
    }
    // Guards against a pattern that matches nothing, with which the loop would check no link and
    // pass.
    EXPECT_GT(links, 0);
}

TEST(HelpFile, IsUtf8GermanText) {
    const std::string bytes = HelpFileText();
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Decoding happens on the conversion to QString, so hasError() has to be asked after this
    // line.
    const QString text = decoder(QByteArray::fromStdString(bytes));
    EXPECT_FALSE(decoder.hasError());
    EXPECT_TRUE(text.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    // The search runs over the HTML source and not the rendered text, hence "&amp;" for the
    // ampersand in the last entry.
    const char* const words[] = {"Großbuchstaben", "gemäß Optionen:", "Passwörter", "Schließen",
                                 "!?-_,.:;|@§$%&amp;/()=*#+~{}[]\\"};
    for (const char* word : words) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
    }
}

}  // namespace
