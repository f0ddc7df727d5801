/*
 * Exercises the plug-in list dialog against real shared libraries: copies of the test plug-ins are
 * installed in a temporary program directory, loaded through the host, and listed by a TDLLList. A
 * test then reads the grid, sends mouse, key or hint events to it, or samples its painted pixels.
 * What reached the plug-ins is read back from the log file they append to, so a call is checked by
 * its text and its order. Cells are addressed as {column, row} with the header as row 0, and At
 * turns such a cell into a widget and a point. The host's plug-in table, the program directory,
 * the log variable and DLLListState are shared by the whole process, which is why the fixture sets
 * and restores them around a test.
 */
#include "plugins/Unit_DLL_Liste.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <array>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AccessibleNames.h"
#include "FakePlatform.h"
#include "FileBytes.h"
#include "FormTest.h"
#include "KeyTyping.h"
#include "TempDir.h"
#include "TestPlugins.h"
#include "base/Paths.h"
#include "plugins/PluginHost.h"

namespace fs = std::filesystem;

namespace {

const QString kNoInformation = QStringLiteral("Das PlugIn stellt keine Informationen für dieses Feld bereit.");
// At recognises "no cell" by a negative row, and the hint test expects this same default value in
// DLLListState.hintCell when the pointer is outside the cells.
const DLLListCell kOutside{};

// A point of the grid's surface: its cells' viewport or its header row.
struct Spot {
    // Header and cells are separate widgets in Qt, so an event has to go to the right one, with
    // pos in that widget's own coordinates.
    QWidget* surface;
    QPoint pos;
};

// The test plug-ins' log lines, one call each.
class Calls {
public:
    // Holds just the path. Lines reads the file anew at each call, so it sees whatever the
    // plug-ins have appended up to then.
    explicit Calls(std::string path) : path_(std::move(path)) {}
    std::vector<std::string> Lines() const { return CallLog(path_); }
    // Deleting the log is enough to start afresh: the plug-ins open it in append mode for each
    // call and so create it again, and a log that is not there reads as no lines.
    void Clear() const { fs::remove(path_); }

private:
    std::string path_;
};

// The plug-in list on copies of the test plug-ins. Grid rows count the
// header row as row 0, as DLLListCell does; the table widget's own rows
// start below the header at 0.
class DLLListTest : public ::testing::Test {
protected:
    // The previous directory is saved before it is replaced. DLLListState is reset because it
    // outlives the dialogs, so a hint cell or pressed row from an earlier test would otherwise
    // still be there.
    void SetUp() override {
        savedDirectory_ = ProgramDirectory;
        SetProgramDirectory(dir_.Path());
        // The plug-ins look this variable up at each call, so it must be set before they are
        // loaded and must name the same file that `calls` reads.
        setenv("VELKORAN_TEST_PLUGIN_LOG", dir_.File("calls.log").c_str(), 1);
        DLLListState = {};
    }
    // Plug-ins are unloaded while the log variable and the temporary directory still exist. The
    // hint is hidden first because Qt shows it in one window for the whole application, where the
    // next test could find it.
    void TearDown() override {
        QToolTip::hideText();
        UnloadPlugins();
        SetProgramDirectory(savedDirectory_);
        unsetenv("VELKORAN_TEST_PLUGIN_LOG");
        DLLListState = {};
    }

    void Install(const std::string& built, const std::string& name) { InstallTestPlugin(built, dir_.Path(), name); }
    // Index 0 without texts and about box, indexes 1 and 2 with every entry point.
    void InstallThree() {
        // The builds are installed crosswise: the build PLUGIN2.DLL, which lacks the texts and the
        // about box, takes the name PLUGIN1.DLL. Texts and log lines carry the installed name,
        // since a plug-in asks the loader for its own file name, so grid row 2 reads "Name
        // PLUGIN2.DLL" although its build is PLUGIN1.DLL.
        Install("PLUGIN2.DLL", "PLUGIN1.DLL");
        Install("PLUGIN1.DLL", "PLUGIN2.DLL");
        Install("PLUGIN1.DLL", "PLUGIN3.DLL");
        LoadPlugins();
        ASSERT_EQ(PluginTable.count, 3);
    }

    // Pass false when only contents or designed geometry matter. Tests that use the mouse, the
    // scroll bars or painted pixels need the window shown and exposed first. The list is also a
    // child of `owner`; the caller's pointer deletes it earlier, and Qt then removes it from the
    // parent, so it is not deleted twice.
    std::unique_ptr<TDLLList> Open(bool show = true) {
        auto list = std::make_unique<TDLLList>(&owner);
        if (show) {
            list->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        }
        return list;
    }

    // Gives the middle of a header section or cell, or a point under the rows for a negative row.
    // That last point is outside the cells only while the rows leave the bottom of the viewport
    // free, as the three plug-ins do; with nine the grid scrolls.
    static Spot At(const TDLLList& list, const DLLListCell& cell) {
        QTableWidget* grid = list.StringGrid1();
        if (cell.row < 0) {
            // Below the last row.
            return {grid->viewport(), QPoint(10, grid->viewport()->height() - 5)};
        }
        if (cell.row == 0) {
            // sectionViewportPosition already takes scrolling into account; half the section's
            // width is added to reach its middle.
            QHeaderView* header = grid->horizontalHeader();
            return {header->viewport(),
                    QPoint(header->sectionViewportPosition(cell.col) + header->sectionSize(cell.col) / 2,
                           header->height() / 2)};
        }
        return {grid->viewport(), grid->visualRect(grid->model()->index(cell.row - 1, cell.col)).center()};
    }
    static void MoveTo(const Spot& spot) { QTest::mouseMove(spot.surface, spot.pos); }

    // The log line expected when the about box of `plugin` is opened: the entry point gets the
    // host's settings path as its one argument.
    static std::string About(const std::string& plugin) {
        return plugin + "|_DoShowAbout|" + PluginSettingsPath();
    }

    // Members are built in this order: `calls` needs dir_ for its path, and scopedPlatform needs
    // platform.
    TempDir dir_;
    FakePlatform platform;
    ScopedPlatform scopedPlatform{platform};
    QWidget owner;
    Calls calls{dir_.File("calls.log")};

private:
    std::string savedDirectory_;
};

TEST(DLLListColumnWidths, TakeWholeSharesOfTheClientWidthLessTheLine) {
    struct WidthCase {
        const char* name;
        int clientWidth;
        int lineWidth;
        std::array<int, kDLLListColumns> widths;
    };
    // The shares are 30, 5, 20, 15, 20 and 10 percent, as the case of 100 without a line shows.
    // Each product is cut to a whole number before the line is taken off: 590 * 5 / 100 is 29.5,
    // cut to 29, less 1 gives 28. Rounding instead would show at 593, where 30 percent is 177.9
    // and the column must still be 176 wide.
    const WidthCase cases[] = {
        {"590, line 1", 590, 1, {176, 28, 117, 87, 117, 58}},
        // Whole products that floating point can miss: 410 * 30 / 100 and 820 * 15 / 100 are 123.
        {"410, line 1", 410, 1, {122, 19, 81, 60, 81, 40}},
        {"820, line 1", 820, 1, {245, 40, 163, 122, 163, 81}},
        {"593, line 1", 593, 1, {176, 28, 117, 87, 117, 58}},
        {"100, no line", 100, 0, {30, 5, 20, 15, 20, 10}},
        {"599, line 2", 599, 2, {177, 27, 117, 87, 117, 57}},
        {"1000, line 1", 1000, 1, {299, 49, 199, 149, 199, 99}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DLLListColumnWidths(c.clientWidth, c.lineWidth), c.widths);
    }
}

TEST_F(DLLListTest, LayoutFollowsTheDesign) {
    InstallThree();
    auto list = Open(false);
    EXPECT_EQ(list->windowTitle(), "Installierte PlugIns");
    EXPECT_EQ(list->size(), QSize(599, 254));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(list->minimumSize(), list->maximumSize());
    EXPECT_EQ(list->parentWidget(), &owner);
    EXPECT_EQ(list->pos(), QPoint(192, 108));

    // Name, rectangle within the parent and, where there is one, the caption with its "&" shortcut
    // mark.
    const LayoutRow controls[] = {
        {"Panel1", {0, 0, 599, 217}},
        {"Label1", {8, 8, 260, 13}, "&Die folgenden PlugIns sind installiert:"},
        {"StringGrid1", {1, 32, 597, 184}},
        {"Button1", {235, 224, 129, 25}, "&Schließen"},
    };
    ExpectLayout(*list, controls);
    EXPECT_EQ(FindChild<QLabel>(*list, "Label1")->buddy(), list->StringGrid1());
    EXPECT_TRUE(FindChild<QPushButton>(*list, "Button1")->isDefault());

    QTableWidget* grid = list->StringGrid1();
    EXPECT_EQ(grid->columnCount(), 6);
    EXPECT_EQ(grid->rowCount(), 3);
    // Cells of 20 pixels and the line below each.
    EXPECT_EQ(grid->rowHeight(0), kDLLListRowHeight + kDLLListLineWidth);
    EXPECT_EQ(grid->horizontalHeader()->maximumHeight(), kDLLListRowHeight + kDLLListLineWidth);
    EXPECT_TRUE(grid->showGrid());
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    // The first plug-in's row starts out selected.
    EXPECT_EQ(grid->selectionModel()->selectedRows(), QModelIndexList{grid->model()->index(0, 0)});
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(grid->toolTip(), "PlugIns");
}

// A table widget by default uses Tab to step from cell to cell, which would trap keyboard users in
// the grid. The window must be active before focus can be checked. The second Tab wraps round to
// the grid, as these two are the only stops.
TEST_F(DLLListTest, TabLeavesTheGridForTheButton) {
    InstallThree();
    auto list = Open();
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    list->StringGrid1()->setFocus();
    QTest::keyClick(list->StringGrid1(), Qt::Key_Tab);
    EXPECT_TRUE(list->findChild<QPushButton*>("Button1")->hasFocus());
    QTest::keyClick(list->findChild<QPushButton*>("Button1"), Qt::Key_Tab);
    EXPECT_TRUE(list->StringGrid1()->hasFocus());
}

// The log is compared as a whole from the start of the test, so loading must log nothing here, the
// plug-in without text entry points must not appear, and the other must be asked in column order,
// once per text.
TEST_F(DLLListTest, TwoPluginsFillGridRowsOneAndTwo) {
    Install("PLUGIN2.DLL", "PLUGIN1.DLL");
    Install("PLUGIN1.DLL", "PLUGIN2.DLL");
    LoadPlugins();
    auto list = Open(false);
    const std::vector<std::vector<QString>> expected = {
        {"Identifikation", "V.", "Dateiname", "Erstellt für", "Lizenz", "Info"},
        // No text entry points: "?", the file's full path, and no about box.
        {"?", "?", QString::fromStdString(ProgramDirectory + "PLUGIN1.DLL"), "?", "?", "-1"},
        {"Name PLUGIN2.DLL", "Version PLUGIN2.DLL", QString::fromStdString(ProgramDirectory + "PLUGIN2.DLL"),
         QStringLiteral("Erstellt für PLUGIN2.DLL"), "Lizenz PLUGIN2.DLL", "1"},
    };
    ASSERT_EQ(list->StringGrid1()->rowCount(), 2);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < kDLLListColumns; ++col) {
            SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(col));
            // The two index orders differ: a DLLListCell names the column first, the expected
            // table the row first.
            EXPECT_EQ(list->CellText({col, row}), expected[row][col]);
        }
    }
    // Grid row 1 is the table's first row, under its header.
    EXPECT_EQ(list->StringGrid1()->item(0, 2)->text(), expected[1][2]);
    // The buffers held "?" when each text entry point began.
    EXPECT_EQ(calls.Lines(), (std::vector<std::string>{"PLUGIN2.DLL|_DoIdentName|?", "PLUGIN2.DLL|_DoIdentVersion|?",
                                                      "PLUGIN2.DLL|_DoDesignedFor|?", "PLUGIN2.DLL|_DoLicence|?"}));
}

TEST_F(DLLListTest, TheFileColumnShowsThePathInFullWhateverItsCharacters) {
    struct FolderCase {
        const char* name;
        const char* folder;  // UTF-8
    };
    // The second is no Windows-1252 text: plug-ins get no such path, the window shows it.
    const FolderCase cases[] = {{"umlaut", "pr\xC3\xB6g"}, {"Cyrillic letter", "prog-\xD0\xB6\xC3\xA4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir_.File(c.folder);
        ASSERT_TRUE(fs::create_directory(folder));
        // create_directory leaves the mode to the process's umask; taking away write permission
        // for group and others makes it the same wherever the test runs.
        fs::permissions(folder, fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
        // Replaces the directory chosen in SetUp. TearDown puts back the one saved there, so
        // nothing has to be restored here.
        SetProgramDirectory(folder);
        InstallTestPlugin("PLUGIN1.DLL", folder, "PLUGIN1.DLL");
        LoadPlugins();
        ASSERT_EQ(PluginTable.count, 1);
        auto list = Open(false);
        EXPECT_EQ(list->CellText({2, 1}), QString::fromUtf8((folder + "/PLUGIN1.DLL").c_str()));
        // The list goes before its plug-ins are unloaded, the same order other tests get from a
        // local list that dies before TearDown. Unloading also lets the next round expect a count
        // of 1 again.
        list.reset();
        UnloadPlugins();
    }
}

TEST_F(DLLListTest, EveryOpeningAsksThePluginsAgain) {
    Install("PLUGIN1.DLL", "PLUGIN1.DLL");
    LoadPlugins();
    // The returned pointer is a temporary, so this dialog is destroyed at the end of the statement
    // and the next line builds a new one.
    Open(false);
    Open(false);
    int names = 0;
    // The comparison counts as 1 or 0, so `names` is the number of matching lines.
    for (const std::string& line : calls.Lines()) names += line == "PLUGIN1.DLL|_DoIdentName|?";
    EXPECT_EQ(names, 2);
}

TEST_F(DLLListTest, ColumnsShareTheGridsClientWidth) {
    struct FitCase {
        const char* name;
        int plugins;
        bool scrolls;
    };
    const FitCase cases[] = {
        {"three rows", 3, false},
        // More rows than fit: the scroll bar takes its width from the columns.
        {"nine rows", 9, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round's libraries are released before their files are deleted. The deletion
        // empties the whole program directory, so the nine-row case starts without the files of
        // the three-row case.
        UnloadPlugins();
        for (const auto& entry : fs::directory_iterator(ProgramDirectory)) fs::remove(entry.path());
        for (int i = 1; i <= c.plugins; ++i) Install("PLUGIN3.DLL", "PLUGIN" + std::to_string(i) + ".DLL");
        LoadPlugins();
        ASSERT_EQ(PluginTable.count, c.plugins);
        auto list = Open();
        QTableWidget* grid = list->StringGrid1();
        EXPECT_EQ(grid->verticalScrollBar()->isVisible(), c.scrolls);
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
        // The viewport's width is what remains beside a visible scroll bar, so it must be read
        // after the window has been laid out.
        const auto widths = DLLListColumnWidths(grid->viewport()->width(), kDLLListLineWidth);
        for (int col = 0; col < kDLLListColumns; ++col) {
            SCOPED_TRACE(col);
            // A table section includes its grid line, while DLLListColumnWidths gives the cell
            // without it: a share of 176 with a line of 1 makes a section of 177.
            EXPECT_EQ(grid->columnWidth(col), widths[col] + kDLLListLineWidth);
        }
    }
}

TEST_F(DLLListTest, HintsNameWhatIsUnderThePointer) {
    InstallThree();
    auto list = Open();
    struct HintCase {
        const char* name;
        DLLListCell cell;
        QString hint;
    };
    // Grid row r belongs to the plug-in at index r - 1, so {3, 1} is the "Erstellt für" cell of
    // the plug-in without texts, and {5, 3} the about cell of the last one.
    const HintCase cases[] = {
        {"outside any cell", kOutside, "PlugIns"},
        {"header of a text column", {0, 0}, "Identifikation"},
        {"header Info", {5, 0}, "About-Dialog des PlugIns"},
        {"text the plug-in gave", {0, 2}, "Name PLUGIN2.DLL"},
        {"text the plug-in left out", {3, 1}, kNoInformation},
        {"file name", {2, 1}, QString::fromStdString(ProgramDirectory + "PLUGIN1.DLL")},
        {"about box", {5, 3}, "About-Dialog des PlugIns"},
        {"no about box", {5, 1}, "About-Dialog des PlugIns (nicht vorhanden)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MoveTo(At(*list, c.cell));
        EXPECT_EQ(list->StringGrid1()->toolTip(), c.hint);
        // The remembered cell must follow the pointer too, including back to header cells in row
        // 0, since the dialog's hint state is kept there.
        EXPECT_EQ(DLLListState.hintCell, c.cell);
    }
}

TEST_F(DLLListTest, HintIsShownAfreshInEachNewCell) {
    InstallThree();
    auto list = Open();
    // Sends the event Qt would send after the pointer has rested, which spares the test that
    // delay. Such an event needs the position both in the widget and on the screen.
    auto showTip = [&](const Spot& spot) {
        QHelpEvent help(QEvent::ToolTip, spot.pos, spot.surface->mapToGlobal(spot.pos));
        QApplication::sendEvent(spot.surface, &help);
    };
    const Spot name = At(*list, {0, 2});
    MoveTo(name);
    showTip(name);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Name PLUGIN2.DLL");

    // Within the same cell the hint stays.
    MoveTo({name.surface, name.pos + QPoint(3, 1)});
    // Qt carries out hideText after a short delay, so a check made at once would pass even if the
    // move had wrongly asked for the hint to go.
    QTest::qWait(400);
    EXPECT_TRUE(QToolTip::isVisible());

    // A new cell takes the old hint away, and the next hint tells the new text.
    const Spot version = At(*list, {1, 2});
    MoveTo(version);
    // Hiding is delayed, so the test polls for up to two seconds instead of checking once.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    showTip(version);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Version PLUGIN2.DLL");
}

TEST_F(DLLListTest, AboutBoxOpensOnlyForAPressAndReleaseOnTheSameCell) {
    InstallThree();
    auto list = Open();
    struct ClickCase {
        const char* name;
        DLLListCell press;
        DLLListCell release;
        Qt::MouseButton button;
        std::vector<std::string> calls;
    };
    // The about box opens if press and release hit the same cell of the about column in a
    // plug-in's row and that plug-in has a box. An empty list means that no entry point at all may
    // be called.
    const ClickCase cases[] = {
        {"the plug-in at index 1", {5, 2}, {5, 2}, Qt::LeftButton, {About("PLUGIN2.DLL")}},
        {"any mouse button", {5, 3}, {5, 3}, Qt::RightButton, {About("PLUGIN3.DLL")}},
        {"released over another about cell", {5, 2}, {5, 3}, Qt::LeftButton, {}},
        {"released over another column", {5, 2}, {4, 2}, Qt::LeftButton, {}},
        {"released outside any cell", {5, 2}, kOutside, Qt::LeftButton, {}},
        {"released in the header row", {5, 2}, {5, 0}, Qt::LeftButton, {}},
        {"pressed elsewhere", {4, 2}, {5, 2}, Qt::LeftButton, {}},
        {"plug-in without about box", {5, 1}, {5, 1}, Qt::LeftButton, {}},
        {"header Info", {5, 0}, {5, 0}, Qt::LeftButton, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the text calls logged while the dialog opened, and the calls of the case before.
        calls.Clear();
        const Spot press = At(*list, c.press);
        const Spot release = At(*list, c.release);
        QTest::mousePress(press.surface, c.button, {}, press.pos);
        QTest::mouseMove(release.surface, release.pos);
        QTest::mouseRelease(release.surface, c.button, {}, release.pos);
        EXPECT_EQ(calls.Lines(), c.calls);
        // A release ends the hold whether or not it opened anything; a row left here would let a
        // later release count as a click.
        EXPECT_EQ(DLLListState.pressedRow, -1);
    }
}

TEST_F(DLLListTest, DoubleClickOpensTheAboutBoxForEachClick) {
    InstallThree();
    auto list = Open();
    calls.Clear();
    // The spot is in viewport coordinates, but the event goes to the window and therefore has to
    // be mapped to the dialog.
    const Spot spot = At(*list, {5, 2});
    // Through the window, which turns the second press into a press and a double click.
    QTest::mouseDClick(list->windowHandle(), Qt::LeftButton, {}, spot.surface->mapTo(list.get(), spot.pos));
    EXPECT_EQ(calls.Lines(), (std::vector<std::string>{About("PLUGIN2.DLL"), About("PLUGIN2.DLL")}));
}

// The press does not look at whether there is an about box: row 1 has none and is held all the
// same. Whether anything opens is settled at the release.
TEST_F(DLLListTest, PressHoldsTheAboutCellOfItsRowOnly) {
    InstallThree();
    auto list = Open();
    struct PressCase {
        const char* name;
        DLLListCell cell;
        int pressedRow;
    };
    const PressCase cases[] = {
        {"about cell", {5, 2}, 2},
        {"about cell without about box", {5, 1}, 1},
        {"text cell", {0, 2}, -1},
        {"header Info", {5, 0}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set back before each press, so that a row left by the previous case cannot pass for this
        // one's result.
        DLLListState.pressedRow = -1;
        const Spot spot = At(*list, c.cell);
        QTest::mousePress(spot.surface, Qt::LeftButton, {}, spot.pos);
        EXPECT_EQ(DLLListState.pressedRow, c.pressedRow);
        // Released outside the grid, so that nothing opens.
        QTest::mouseRelease(spot.surface, Qt::LeftButton, {}, QPoint(-20, -20));
    }
}

TEST_F(DLLListTest, PressAndHintStateOutliveTheDialog) {
    InstallThree();
    {
        // The block ends the first dialog's life, so the hint cell checked after it can only come
        // from DLLListState, and building the second dialog must not reset it.
        auto first = Open();
        MoveTo(At(*first, {0, 2}));
    }
    EXPECT_EQ(DLLListState.hintCell, (DLLListCell{0, 2}));
    auto second = Open(false);
    EXPECT_EQ(DLLListState.hintCell, (DLLListCell{0, 2}));
}

// The drawn about cells, sampled: a black frame, a white and grey bevel that
// swap while the cell is held down, a silver face; a plug-in without about
// box gets a white cell with silver text.
class AboutCellDrawing : public DLLListTest {
protected:
    // Pixel positions in the grid's viewport, which are also the positions in the image that
    // Picture returns.
    struct Edges {
        int left, top, right, bottom;  // right and bottom exclusive
    };
    // Takes the row as the grid counts it, header included, and leaves out the grid line at the
    // right and bottom. With rows of 21 pixels and a line of 1, grid row 2 has top 21 and bottom
    // 41, so its last pixel row is 40.
    Edges CellOf(int gridRow) const {
        QTableWidget* grid = list->StringGrid1();
        const int left = grid->columnViewportPosition(kDLLListAboutColumn);
        const int top = grid->rowViewportPosition(gridRow - 1);
        return {left, top, left + grid->columnWidth(kDLLListAboutColumn) - kDLLListLineWidth,
                top + grid->rowHeight(gridRow - 1) - kDLLListLineWidth};
    }
    // Paints the viewport afresh into an image, so a button held down at that moment is drawn as
    // held. Samples use widget positions as pixels, which requires a device pixel ratio of 1.
    QImage Picture() const { return list->StringGrid1()->viewport()->grab().toImage(); }

    void ExpectButton(const QImage& image, int gridRow, bool pressed) const {
        const Edges e = CellOf(gridRow);
        const QColor black(0, 0, 0), white(255, 255, 255), grey(128, 128, 128), silver(192, 192, 192);
        // A press swaps the two bevel colours and leaves the geometry alone: the left and top edge
        // stays one pixel wide, the right and bottom edge two.
        const QColor& light = pressed ? grey : white;
        const QColor& dark = pressed ? white : grey;
        const int middle = (e.top + e.bottom) / 2;
        struct Sample {
            const char* name;
            int x, y;
            QColor color;
        };
        // Counted from the left: frame at 0, light at 1, face from 2. Counted back from the
        // exclusive right edge: frame at 1, dark at 2 and 3, face from 4. The bevel is sampled
        // away from the corners, where the two colours meet.
        const Sample samples[] = {
            {"frame top left", e.left, e.top, black},
            {"frame right", e.right - 1, middle, black},
            {"frame bottom", e.left + 4, e.bottom - 1, black},
            {"light left", e.left + 1, middle, light},
            {"light top", e.left + 4, e.top + 1, light},
            {"dark right", e.right - 2, middle, dark},
            {"dark right inner", e.right - 3, middle, dark},
            {"dark bottom", e.left + 4, e.bottom - 2, dark},
            {"dark bottom inner", e.left + 4, e.bottom - 3, dark},
            {"face top left", e.left + 2, e.top + 2, silver},
            {"face bottom right", e.right - 4, e.bottom - 4, silver},
        };
        for (const auto& s : samples) {
            SCOPED_TRACE(s.name);
            EXPECT_EQ(image.pixelColor(s.x, s.y), s.color);
        }
    }

    // The colours in the cell's rectangle, and where the leftmost pixel of
    // `text` lies.
    static bool Holds(const QImage& image, const Edges& e, const QColor& color, int* leftmost = nullptr) {
        // Scans column by column, so the first hit is in the leftmost column holding the colour,
        // and the search stops there. When nothing matches, `leftmost` keeps the caller's value.
        bool found = false;
        for (int x = e.left; x < e.right && !found; ++x) {
            for (int y = e.top; y < e.bottom && !found; ++y) {
                if (image.pixelColor(x, y) == color) {
                    found = true;
                    if (leftmost) *leftmost = x;
                }
            }
        }
        return found;
    }

    void SetUp() override {
        DLLListTest::SetUp();
        InstallThree();
        list = Open();
    }
    void TearDown() override {
        // As a member the list would otherwise live until the fixture is destroyed, after the base
        // class has already unloaded the plug-ins.
        list.reset();
        DLLListTest::TearDown();
    }

    std::unique_ptr<TDLLList> list;
};

TEST_F(AboutCellDrawing, AboutBoxIsARaisedButton) {
    const QImage image = Picture();
    ExpectButton(image, 2, false);
    ExpectButton(image, 3, false);
    // "About" in black on the face, from the font's size in points on.
    Edges face = CellOf(2);
    // Narrows the cell to its face, without the frame and bevel. The frame is black as well, so a
    // search of the full cell would find it at the left edge and not the text.
    face.left += 2;
    face.top += 2;
    face.right -= 3;
    face.bottom -= 3;
    int leftmost = -1;
    ASSERT_TRUE(Holds(image, face, QColor(0, 0, 0), &leftmost));
    // The text may start at the point size or up to two pixels further right: with a font of 8
    // points that is an offset of 8, 9 or 10 from the cell's left edge.
    EXPECT_GE(leftmost, CellOf(2).left + QFontInfo(list->StringGrid1()->font()).pointSize());
    EXPECT_LT(leftmost, CellOf(2).left + QFontInfo(list->StringGrid1()->font()).pointSize() + 3);
}

TEST_F(AboutCellDrawing, HeldDownButtonIsSunkAndTheOthersStayRaised) {
    const Spot spot = At(*list, {5, 2});
    // The button is left down on purpose, so that the next picture is taken while the cell is
    // held.
    QTest::mousePress(spot.surface, Qt::LeftButton, {}, spot.pos);
    const QImage held = Picture();
    ExpectButton(held, 2, true);
    ExpectButton(held, 3, false);

    // Released over another about cell: nothing stays held down.
    const Spot other = At(*list, {5, 3});
    QTest::mouseMove(other.surface, other.pos);
    QTest::mouseRelease(other.surface, Qt::LeftButton, {}, other.pos);
    const QImage released = Picture();
    ExpectButton(released, 2, false);
    ExpectButton(released, 3, false);
}

TEST_F(AboutCellDrawing, MissingAboutBoxIsAWhiteCellWithSilverText) {
    const QImage image = Picture();
    const Edges e = CellOf(1);
    const QColor white(255, 255, 255);
    // These four samples lie where a button would have its frame and bevel, so white there shows
    // that neither is drawn. The search for black then covers the entire cell, edges and text
    // alike.
    EXPECT_EQ(image.pixelColor(e.left, e.top), white);
    EXPECT_EQ(image.pixelColor(e.left + 1, (e.top + e.bottom) / 2), white);
    EXPECT_EQ(image.pixelColor(e.right - 1, e.bottom - 1), white);
    EXPECT_EQ(image.pixelColor(e.right - 2, (e.top + e.bottom) / 2), white);
    EXPECT_TRUE(Holds(image, e, QColor(192, 192, 192)));
    EXPECT_FALSE(Holds(image, e, QColor(0, 0, 0)));
}

TEST_F(DLLListTest, ShowPluginListRunsTheListModallyAndDestroysIt) {
    InstallThree();
    struct CloseCase {
        const char* name;
        std::function<void(TDLLList*)> close;
    };
    const CloseCase cases[] = {
        {"Schließen", [](TDLLList* list) { list->findChild<QPushButton*>("Button1")->click(); }},
        {"Escape", [](TDLLList* list) { QTest::keyClick(list->StringGrid1(), Qt::Key_Escape); }},
        {"Enter in the grid", [](TDLLList* list) { QTest::keyClick(list->StringGrid1(), Qt::Key_Return); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<TDLLList> shown;
        QPoint place;
        // Registered before ShowPluginList, which does not return until the dialog is closed; the
        // callback has to do the closing from within.
        WhenModal([&](QWidget* modal) {
            shown = qobject_cast<TDLLList*>(modal);
            // Some other modal window is closed so that the test does not hang. `place` then stays
            // at (0, 0), and the position check below reports the failure.
            if (!shown) {
                modal->close();
                return;
            }
            place = shown->pos();
            shown->StringGrid1()->setFocus();
            c.close(shown);
        });
        ShowPluginList(&owner);
        // A QPointer becomes null when its object is deleted, so this shows that the dialog was
        // destroyed and not merely hidden.
        EXPECT_TRUE(shown.isNull());
        // Not centred over the main window: the designed place.
        EXPECT_EQ(place, QPoint(192, 108));
    }
    EXPECT_TRUE(platform.errors.empty());
}

TEST_F(DLLListTest, EveryControlTheKeyboardReachesSaysWhatItIs) {
    InstallThree();
    auto list = Open(false);
    // The expected empty list means that no control is reported as lacking an accessible name; a
    // failure prints those that are.
    EXPECT_EQ(UnnamedControls(list.get()), std::vector<std::string>{});
    EXPECT_EQ(AccessibleNameOf(list.get(), "StringGrid1"), "Installierte PlugIns");
}

}  // namespace
