/*
 * Drives the pattern editor TEditor1 and its name dialog TVorlage1 with mouse and key events, then
 * checks the widgets, the settings file and the global PatternHandOver. A pattern goes in through
 * PatternHandOver before the editor is built, is edited in the field Edit1 and comes back through
 * the same global on "&OK", while the other ways of closing empty it. The template list is loaded
 * from SettingsFile on opening and written back by the close, however it happens. Message boxes
 * and help go to a FakePlatform that records them and hands out prepared answers. The name dialog
 * blocks the click that opens it, so a script must be installed beforehand.
 */
#include "patterns/Unit3.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "AccessibleNames.h"
#include "FakePlatform.h"
#include "FileBytes.h"
#include "FormTest.h"
#include "KeyTyping.h"
#include "TempDir.h"
#include "qt/DialogPlacement.h"
#include "base/Paths.h"
#include "patterns/TemplatesStore.h"
#include "patterns/Unit5.h"

namespace {

// The settings file's section for these templates, in Windows-1252.
std::string Section(const std::vector<PatternTemplate>& templates) {
    std::string text = "[Vorlagen]\r\n";
    for (std::size_t i = 0; i < templates.size(); ++i) {
        // Numbers in the file start at 1, and reading stops at the first number without a name, so
        // counting from 0 would leave the first template unread.
        const std::string n = std::to_string(i + 1);
        text += "Name" + n + "=" + templates[i].name + "\r\nMuster" + n + "=" + templates[i].pattern + "\r\n";
    }
    return text;
}

// Latin-1 and Windows-1252 agree outside the bytes 80 to 9F, so this suits names with umlauts but
// not, for example, the euro sign.
QString Latin1(const std::string& bytes) { return QString::fromLatin1(bytes.data(), static_cast<int>(bytes.size())); }

// Templates as (name, pattern) pairs, which the test framework compares and prints.
std::vector<std::pair<std::string, std::string>> Pairs(const std::vector<PatternTemplate>& templates) {
    std::vector<std::pair<std::string, std::string>> pairs;
    // Only name and pattern enter the pair, so a difference in `kept` would go unnoticed here.
    for (const auto& t : templates) pairs.emplace_back(t.name, t.pattern);
    return pairs;
}

// A double-click as the system delivers it: a click, then the second press
// as a double-click event, then its release.
void DoubleClick(QWidget* widget, const QPoint& pos) {
    // This first click also changes the selection, which decides what the double-click then acts
    // on.
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

// A context-menu request from the keyboard (the menu key), at `pos` of `widget`.
void RequestMenuByKeyboard(QWidget* widget, const QPoint& pos) {
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, pos, widget->mapToGlobal(pos));
    // sendEvent returns only after the event was handled, so the event may live on the stack.
    // Callers look for the popup straight afterwards, which works only while the menu is opened
    // without blocking.
    QApplication::sendEvent(widget, &menu);
}

// How one showing of the name dialog is answered.
struct NameAnswer {
    enum Way { Ok, Abbruch, Esc, CloseBox };
    std::optional<QString> typed;  // typed over the field; none keeps what stands there
    Way way = Ok;
};

// Answers the name dialog from a script, showing after showing, and notes
// what it found at each showing. An answer that leaves the dialog open
// (a refused name) is followed by the next answer in the same showing.
class NameDialogScript : public QObject {
public:
    // The editor creates the dialog inside a button click, where a test has no pointer to it. A
    // filter on the application sees the events of its widgets, so the dialog can be caught when
    // it is shown.
    explicit NameDialogScript(std::vector<NameAnswer> answers) : answers_(answers.begin(), answers.end()) {
        qApp->installEventFilter(this);
    }
    ~NameDialogScript() override { qApp->removeEventFilter(this); }

    int showings = 0;
    std::vector<QString> fieldAtShowing;  // the name the field held when shown
    std::vector<QPoint> positions;
    // Set when the dialog asks for more answers than the script holds.
    bool unexpected = false;
    // True only when the script fitted exactly: no answer left over and none lacking.
    bool Done() const { return answers_.empty() && !unexpected; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<TVorlage1*>(watched);
        // The field is read at this moment, before an answer types into it, so it shows what the
        // editor had filled in.
        if (dialog != nullptr && event->type() == QEvent::Show) {
            ++showings;
            fieldAtShowing.push_back(dialog->findChild<QLineEdit*>("Edit1")->text());
            positions.push_back(dialog->pos());
            // Answering has to wait until the dialog's own event loop runs, since it is still
            // being shown here. Passing the dialog as context drops the call if the dialog is
            // destroyed first.
            QTimer::singleShot(0, dialog, [this, dialog] { Answer(dialog); });
        }
        // The event is only watched. Returning true would keep it from the dialog.
        return false;
    }

private:
    void Answer(TVorlage1* dialog) {
        // Cancelling lets the blocked click in the test return. Without it an unplanned showing
        // would leave the test waiting instead of failing through Done().
        if (answers_.empty()) {
            unexpected = true;
            dialog->Button2Click();
            return;
        }
        // Copied, because pop_front() destroys the element that front() refers to.
        const NameAnswer answer = answers_.front();
        answers_.pop_front();
        auto* field = dialog->findChild<QLineEdit*>("Edit1");
        // An empty string and no value differ: the first clears the field and types nothing, the
        // second leaves the text that is there.
        if (answer.typed) {
            field->clear();
            TypeText(field, *answer.typed);
        }
        switch (answer.way) {
            case NameAnswer::Ok: QTest::mouseClick(dialog->findChild<QPushButton*>("Button1"), Qt::LeftButton); break;
            case NameAnswer::Abbruch:
                QTest::mouseClick(dialog->findChild<QPushButton*>("Button2"), Qt::LeftButton);
                break;
            case NameAnswer::Esc: QTest::keyClick(field, Qt::Key_Escape); break;
            case NameAnswer::CloseBox: dialog->close(); break;
        }
        // Still visible means the answer was refused inside the dialog, so the next one is given
        // without a new Show event. "ERROR" followed by "Error" therefore uses two answers but
        // counts as one showing.
        if (dialog->isVisible()) QTimer::singleShot(0, dialog, [this, dialog] { Answer(dialog); });
    }

    std::deque<NameAnswer> answers_;
};

class EditorTest : public FormTest {
public:
    void SetUp() override {
        // The program directory is shared by the whole process, so the old value is kept for
        // TearDown.
        previousDirectory = ProgramDirectory;
        SetProgramDirectory(dir.Path());
        PatternHandOver.clear();
        owner.setGeometry(214, 164, 441, 250);
    }
    void TearDown() override {
        PatternHandOver.clear();
        SetProgramDirectory(previousDirectory);
    }

    // The editor as the main window opens it, with `pattern` handed over.
    void Open(const std::string& pattern = "", bool show = true) {
        PatternHandOver = pattern;
        // On a repeated Open the new editor is built before the assignment destroys the old one,
        // so for a moment both exist.
        editor = std::make_unique<TEditor1>(&owner);
        // A hidden editor is enough to inspect properties, and it is needed where exec() is to do
        // the showing.
        if (show) {
            editor->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        }
    }
    // Has to come before Open, because an editor that is already open keeps the list it loaded.
    void Store(const std::vector<PatternTemplate>& templates, const std::string& rest = "") {
        WriteBytes(SettingsFile, Section(templates) + rest);
    }

    QObject& Root() const override { return *editor; }
    QLineEdit* Field() const { return Child<QLineEdit>("Edit1"); }
    QListWidget* List() const { return Child<QListWidget>("ListView1"); }
    void Click(const char* name) const { QTest::mouseClick(Button(name), Qt::LeftButton); }
    // Clicks a check box or radio button on its indicator: a click beside a
    // short caption would miss it.
    void Tick(const char* name) const {
        QWidget* box = Child(name);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    void ClickItem(int row) const {
        // visualItemRect is given in coordinates of the viewport, so the click must go there and
        // not to the list widget around it.
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualItemRect(List()->item(row)).center());
    }
    // Replaces the field's text as typed, ending with the caret after it.
    void Retype(const QString& text) const {
        // Focus by mouse does not select the whole text, unlike focus by keyboard.
        Field()->setFocus(Qt::MouseFocusReason);
        Field()->clear();
        TypeText(Field(), text);
    }
    QStringList Names() const {
        QStringList names;
        for (int i = 0; i < List()->count(); ++i) names << List()->item(i)->text();
        return names;
    }
    // Closes the editor with "&OK" and reads back what its close stored.
    std::vector<PatternTemplate> CloseAndReadBack() {
        // The list reaches the file only when the editor closes, so reading before this click
        // would return the old templates.
        Click("Button2");
        EXPECT_FALSE(editor->isVisible());
        return ReadTemplates(SettingsFile);
    }

    FakePlatform platform;
    // Holds on to `platform`, so it is declared after it and destroyed before it.
    ScopedPlatform scopedPlatform{platform};
    TempDir dir;
    std::string previousDirectory;
    QWidget owner;
    // Last member, hence destroyed first, while the owner widget, the directory and the platform
    // still exist. It is also a child of `owner`, which must not delete it before this pointer
    // does.
    std::unique_ptr<TEditor1> editor;
};

// ---------------------------------------------------------------------------
// Layout

TEST_F(EditorTest, LayoutFollowsTheDesign) {
    Open("", false);
    EXPECT_EQ(editor->windowTitle(), "Muster-Editor");
    EXPECT_EQ(editor->size(), QSize(433, 394));
    EXPECT_EQ(editor->minimumSize(), editor->maximumSize());
    EXPECT_TRUE(editor->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(editor->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(editor->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    // Positions are relative to the parent widget: CheckBox1 at (8, 18) lies inside GroupBox1,
    // which itself starts at (8, 176). A null text stands for a control that has no caption.
    const LayoutRow controls[] = {
        {"Edit1", {8, 152, 343, 21}, ""},
        {"Button7", {352, 151, 75, 23}, "&Als Vorlage..."},
        {"GroupBox1", {8, 176, 161, 209}, "Dynamische Elemente"},
        {"CheckBox1", {8, 18, 145, 17}, "Klein&buchstaben"},
        {"CheckBox6", {8, 37, 145, 17}, "&Großbuchstaben"},
        {"CheckBox2", {8, 56, 145, 17}, "&Zahlen"},
        {"CheckBox3", {8, 75, 145, 17}, "&Sonderzeichen"},
        {"CheckBox5", {8, 94, 145, 17}, "&Leerzeichen"},
        {"CheckBox4", {8, 113, 145, 17}, "&Umlaute"},
        {"RadioButton1", {8, 136, 145, 17}, "genau ein Zeichen"},
        {"RadioButton2", {8, 152, 145, 17}, "1 bis 10 Zeichen (zufällig)"},
        {"Button1", {8, 176, 145, 25}, "&Einfügen"},
        {"Button5", {175, 181, 123, 25}, "Ze&ichen $ einfügen"},
        {"Button6", {306, 181, 121, 25}, "Zei&chen \\ einfügen"},
        {"ListView1", {176, 224, 249, 121}, nullptr},
        {"Bevel1", {176, 352, 249, 2}, nullptr},
        {"Button2", {176, 360, 75, 25}, "&OK"},
        {"Button3", {264, 360, 75, 25}, "Abb&rechen"},
        {"Button4", {352, 360, 75, 25}, "&Hilfe"},
        {"StaticText1", {8, 8, 417, 33},
         "Wenn Ihr System Passwörter verwendet, die nach bestimmten Konventionen aufgebaut sein müssen, können Sie "
         "hiermit entsprechende Passwort-Vorlagen erzeugen."},
        {"StaticText2", {8, 40, 417, 41},
         "Klicken Sie einfach an, welche Eigenschaften das einzufügende Zeichen haben soll und drücken Sie dann auf "
         "\"Einfügen\". Zeichen, die vorgegeben sein sollen, geben Sie bitte direkt ein."},
        {"StaticText3", {8, 88, 417, 49},
         "Beispiel: \\01AAA$02 würde für ein Passwort stehen, welches mit einem zufällig ermittelten "
         "Kleinbuchstaben (\\01) beginnt, dann drei große As (AAA) enthält und dann bis zu 10 Zufallszahlen ($02) "
         "enthält."},
    };
    ExpectLayout(*editor, controls);
    // The parent matters twice: the coordinates above are relative to it, and Qt makes radio
    // buttons exclude each other only among children of the same parent.
    for (const char* name : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6",
                             "RadioButton1", "RadioButton2"}) {
        EXPECT_EQ(Child(name)->parentWidget(), Child("GroupBox1")) << name;
    }
    for (const char* name : {"StaticText1", "StaticText2", "StaticText3"}) {
        EXPECT_TRUE(Child<QLabel>(name)->wordWrap()) << name;
    }

    // The two captions are checked for position only, not for size. Their buddy is the control
    // that the accelerator leads to, so Alt+M goes to the pattern field.
    struct Caption { const char* name; QPoint at; const char* text; const char* buddy; };
    const Caption labels[] = {
        {"Label2", {8, 136}, "&Muster:", "Edit1"},
        {"Label1", {176, 208}, "&Vorlagen:", "ListView1"},
    };
    for (const auto& c : labels) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Child(c.name)->pos(), c.at);
        EXPECT_EQ(Child<QLabel>(c.name)->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(Child<QLabel>(c.name)->buddy(), Child(c.buddy));
    }

    EXPECT_TRUE(Button("Button2")->font().bold());
    EXPECT_FALSE(Button("Button3")->font().bold());

    EXPECT_EQ(List()->selectionMode(), QAbstractItemView::SingleSelection);
    // In-place editing would otherwise compete with the double-click, which takes a template into
    // the field.
    EXPECT_EQ(List()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(List()->viewMode(), QListView::ListMode);
    // With this policy the list emits a signal instead of building a menu itself, which leaves the
    // editor to open PopupMenu1.
    EXPECT_EQ(List()->contextMenuPolicy(), Qt::CustomContextMenu);

    QMenu* menu = editor->PopupMenu1();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "Ü&bernehmen");
    EXPECT_EQ(menu->defaultAction(), items[0]);
    // QFontInfo reports the font really used, so this also fails when bold was requested but not
    // available.
    EXPECT_TRUE(QFontInfo(items[0]->font()).bold());
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), "&Löschen");
    EXPECT_EQ(items[2]->shortcut(), QKeySequence(Qt::Key_Delete));
    // Restricts the Delete key to the list. With a wider context it would also fire while the
    // caret stands in the pattern field, where Delete has to edit the text.
    EXPECT_EQ(items[2]->shortcutContext(), Qt::WidgetShortcut);
}

TEST_F(EditorTest, StartsWithTheHandedOverPatternSelectedNoClassTickedAndExactlyOneCharacter) {
    Open("abc");
    for (const char* name : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6"}) {
        EXPECT_FALSE(Box(name)->isChecked()) << name;
    }
    EXPECT_TRUE(Child<QRadioButton>("RadioButton1")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>("RadioButton2")->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), Field());
    EXPECT_EQ(Field()->text(), "abc");
    EXPECT_EQ(Field()->selectedText(), "abc");
    // No default button: shown, the window still has none, and each button
    // takes Enter only while it has the focus.
    for (QPushButton* button : editor->findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        // An autoDefault button becomes the default only while it has the focus, so Enter in the
        // field finds no button to press.
        EXPECT_FALSE(button->isDefault());
        EXPECT_TRUE(button->autoDefault());
    }
}

TEST_F(EditorTest, BothDialogsOpenCentredOverTheMainWindowEvenOffTheScreen) {
    struct Case { const char* name; QRect mainWindow; QPoint editor; };
    const Case cases[] = {
        // (600 - 433) / 2 = 83, (500 - 394) / 2 = 53
        {"large main window", {100, 50, 600, 500}, {183, 103}},
        // (200 - 433) / 2 truncates to -116, (100 - 394) / 2 to -147: kept negative.
        {"small main window at the origin", {0, 0, 200, 100}, {-116, -147}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before `placed`, its child, so that the child on the stack is destroyed first
        // and the parent does not try to delete it.
        QWidget mainWindow;
        mainWindow.setGeometry(c.mainWindow);
        // The pattern must not be empty, or Button7 would refuse with a message and the name
        // dialog would not appear.
        PatternHandOver = "x";
        TEditor1 placed(&mainWindow);
        EXPECT_EQ(placed.pos(), c.editor);
        // The name dialog too centres over the main window, not the editor.
        placed.show();
        // Installed before the click, because the click returns only once the dialog has been
        // closed.
        NameDialogScript script({{std::nullopt, NameAnswer::Abbruch}});
        QTest::mouseClick(placed.findChild<QPushButton*>("Button7"), Qt::LeftButton);
        EXPECT_TRUE(script.Done());
        ASSERT_EQ(script.positions.size(), 1u);
        EXPECT_EQ(script.positions[0],
                  PlaceOverOwner(mainWindow.frameGeometry(), mainWindow.size(), QSize(305, 99), false));
    }
}

TEST_F(EditorTest, NameDialogFollowsItsDesign) {
    Open("x");
    TVorlage1 dialog(editor.get(), &owner);
    EXPECT_EQ(dialog.windowTitle(), "Vorlage erstellen");
    EXPECT_EQ(dialog.size(), QSize(305, 99));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    const LayoutRow controls[] = {
        {"Edit1", {8, 24, 289, 21}, ""},
        {"Button1", {8, 64, 75, 25}, "&OK"},
        {"Button2", {96, 64, 75, 25}, "&Abbruch"},
    };
    ExpectLayout(dialog, controls);
    auto* label = dialog.findChild<QLabel*>("Label1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->pos(), QPoint(8, 8));
    EXPECT_EQ(label->text(), "&Bitte geben Sie einen Namen für die Vorlage ein:");
    EXPECT_EQ(label->buddy(), dialog.findChild<QLineEdit*>("Edit1"));
    // Unlike the editor, this dialog has a default button, so Enter in the name field confirms.
    EXPECT_TRUE(dialog.findChild<QPushButton*>("Button1")->isDefault());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("Button2")->isDefault());
}

TEST_F(EditorTest, FocusRunsFromThePatternThroughTheGroupToTheButtons) {
    Store({{"a", "\\01"}});
    Open("abc");
    const QStringList order = {"Edit1", "Button7", "CheckBox1", "CheckBox6", "CheckBox2", "CheckBox3",
                               "CheckBox5", "CheckBox4", "RadioButton1", "RadioButton2", "Button1", "Button5",
                               "Button6", "ListView1", "Button2", "Button3", "Button4"};
    QStringList chain;
    QWidget* w = Field();
    // The focus chain is a ring that also contains labels and inner widgets. Names outside `order`
    // are skipped, and the walk ends when it is back at the field it started from.
    do {
        if (order.contains(w->objectName()) && !chain.contains(w->objectName())) chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != Field());
    EXPECT_EQ(chain, order);

    // By keyboard: the radio buttons are one stop, the checked one.
    QStringList walked;
    // Of the 17 controls RadioButton2 is not a stop of its own, which leaves 16. The sixteenth Tab
    // therefore arrives back at Edit1.
    for (int i = 0; i < 16; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    const QStringList expected = {"Button7", "CheckBox1", "CheckBox6", "CheckBox2", "CheckBox3", "CheckBox5",
                                  "CheckBox4", "RadioButton1", "Button1", "Button5", "Button6", "ListView1",
                                  "Button2", "Button3", "Button4", "Edit1"};
    EXPECT_EQ(walked, expected);
    // Coming back by Tab selects the whole text again, as any arrival by keyboard does.
    EXPECT_EQ(Field()->selectedText(), "abc");
}

// ---------------------------------------------------------------------------
// Composing

TEST_F(EditorTest, EinfuegenWritesTheClassSumAsTwoDigitsAfterBackslashOrDollar) {
    struct Case { const char* name; std::vector<const char*> boxes; bool run; const char* element; };
    // The number is a sum of class weights: CheckBox1 1, CheckBox2 2, CheckBox3 4, CheckBox5 8,
    // CheckBox4 16, CheckBox6 32. Special characters, space and digits give 4 + 8 + 2 = 14, and
    // the six together give 63. Sums below 10 get a leading zero, and the radio button chooses
    // between the backslash and the dollar sign.
    const Case cases[] = {
        {"lowercase and digits, one character", {"CheckBox1", "CheckBox2"}, false, "\\03"},
        {"lowercase and digits, a run", {"CheckBox1", "CheckBox2"}, true, "$03"},
        {"all six classes", {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6"}, false,
         "\\63"},
        {"all six classes, a run", {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6"},
         true, "$63"},
        {"lowercase only", {"CheckBox1"}, false, "\\01"},
        {"special characters", {"CheckBox3"}, true, "$04"},
        {"space", {"CheckBox5"}, false, "\\08"},
        {"digits and space: 10, no leading zero", {"CheckBox2", "CheckBox5"}, false, "\\10"},
        {"umlauts", {"CheckBox4"}, true, "$16"},
        {"uppercase", {"CheckBox6"}, false, "\\32"},
        {"lowercase and uppercase", {"CheckBox1", "CheckBox6"}, false, "\\33"},
        {"special, space and digits", {"CheckBox3", "CheckBox5", "CheckBox2"}, true, "$14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor starts with no box ticked. Tick only toggles, so in a reused editor it
        // would switch off the boxes of the previous case.
        Open("");
        for (const char* box : c.boxes) Tick(box);
        Tick(c.run ? "RadioButton2" : "RadioButton1");
        Click("Button1");
        EXPECT_EQ(Field()->text(), QString::fromLatin1(c.element));
        // The choice stays for the next element.
        Click("Button1");
        EXPECT_EQ(Field()->text(), QString::fromLatin1(c.element) + QString::fromLatin1(c.element));
        for (const char* box : c.boxes) EXPECT_TRUE(Box(box)->isChecked()) << box;
        EXPECT_EQ(Child<QRadioButton>("RadioButton2")->isChecked(), c.run);
    }
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(EditorTest, RightAfterOpeningAnInsertionReplacesTheWholeHandedOverPattern) {
    struct Case { const char* name; const char* button; const char* result; };
    // The ticked classes, 1 + 2, show only in the first result. The other two buttons insert the
    // fixed elements $00 and \00 whatever is ticked.
    const Case cases[] = {
        {"Einfügen", "Button1", "\\03"},
        {"Zeichen $", "Button5", "$00"},
        {"Zeichen \\", "Button6", "\\00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open("abc");
        // Ticking by mouse takes the focus from the field first.
        Tick("CheckBox1");
        Tick("CheckBox2");
        Click(c.button);
        EXPECT_EQ(Field()->text(), QString::fromLatin1(c.result));
    }
}

TEST_F(EditorTest, ButtonsInsertAtTheCaretOrOverTheSelectionTheFieldKeptWhileItLostTheFocus) {
    struct Case { const char* name; int selectionStart; int selectionLength; const char* button; const char* result; };
    // In "abcdef" a selection from 2 with length 2 covers "cd", so \01 gives "ab\01ef". Start 4
    // with length -2 covers the same letters but leaves the caret at their left end, and the
    // result must not depend on that.
    const Case cases[] = {
        {"element over a selection", 2, 2, "Button1", "ab\\01ef"},
        {"element over a selection made leftwards", 4, -2, "Button1", "ab\\01ef"},
        {"element at the caret", 3, 0, "Button1", "abc\\01def"},
        {"dollar literal at the caret", 0, 0, "Button5", "$00abcdef"},
        {"backslash literal over the end", 5, 1, "Button6", "abcde\\00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open("abcdef");
        // Set directly instead of by a click, so that the focus does not move before the selection
        // is made.
        Box("CheckBox1")->setChecked(true);
        // Entering by mouse first matters: if the field gained the focus in another way later, it
        // would select everything and overwrite the selection set below.
        QTest::mouseClick(Field(), Qt::LeftButton);
        Field()->setSelection(c.selectionStart, c.selectionLength);
        // The focus goes to the button with the click.
        Click(c.button);
        EXPECT_EQ(QApplication::focusWidget(), Button(c.button));
        EXPECT_EQ(Field()->text(), QString::fromLatin1(c.result));
        // The caret stands after the insertion: the next one follows it.
        Click("Button6");
        const QString result = QString::fromLatin1(c.result);
        // Left end of the selection plus the three characters of the inserted element. For start 4
        // and length -2 that is 4 - 2 + 3 = 5, so the next \00 lands between "ab\01" and "ef".
        const int after = (c.selectionLength < 0 ? c.selectionStart + c.selectionLength : c.selectionStart) + 3;
        EXPECT_EQ(Field()->text(), result.left(after) + "\\00" + result.mid(after));
    }
}

TEST_F(EditorTest, FieldSelectsEverythingWhenReachedOtherThanByAClick) {
    Open("abcdef");
    // Two pixels from the left edge lies before the first letter, so the click puts the caret at 0
    // and shows that a mouse click does not select the text.
    QTest::mouseClick(Field(), Qt::LeftButton, {}, QPoint(2, Field()->height() / 2));
    EXPECT_FALSE(Field()->hasSelectedText());
    EXPECT_EQ(Field()->cursorPosition(), 0);
    Field()->setSelection(1, 2);

    // Away by keyboard: the selection stays, and comes back by mouse as the click puts it.
    QTest::keyClick(Field(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Button("Button7"));
    EXPECT_EQ(Field()->selectedText(), "bc");
    // Back by Shift+Tab: all of it.
    QTest::keyClick(Button("Button7"), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), Field());
    EXPECT_EQ(Field()->selectedText(), "abcdef");

    // By the label's accelerator, from the list: all of it.
    Field()->setSelection(0, 1);
    // The focus is moved away first. With the field already focused, the accelerator would not
    // have to bring it there.
    List()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(List(), Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Field());
    EXPECT_EQ(Field()->selectedText(), "abcdef");

    // A refusal's message box leaves the field as it was.
    Field()->setSelection(2, 3);
    Click("Button1");  // no class ticked
    ASSERT_EQ(platform.messages.size(), 1u);
    // A click after the message box must still behave as a click: it places the caret and drops
    // the selection instead of selecting everything.
    QTest::mouseClick(Field(), Qt::LeftButton, {}, QPoint(2, Field()->height() / 2));
    EXPECT_FALSE(Field()->hasSelectedText());
}

TEST_F(EditorTest, EinfuegenWithoutAClassIsRefusedAndChangesNothing) {
    Open("abc");
    // The radio button decides only between one character and a run. It names no class, so the sum
    // stays 0 and the insertion is refused.
    Tick("RadioButton2");
    Click("Button1");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Sie müssen mindestens einen Typ angeben!");
    EXPECT_EQ(platform.messages[0].caption, "Fehler");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(platform.messages[0].hasOwner);
    EXPECT_EQ(Field()->text(), "abc");
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(EditorTest, EnterPressesTheFocusedButtonAndNothingElse) {
    Open("abc");
    // In the field, Enter has no button to press.
    QTest::keyClick(Field(), Qt::Key_Return);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(Field()->text(), "abc");
    EXPECT_TRUE(platform.messages.empty());

    Button("Button6")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Button("Button6"), Qt::Key_Return);
    // "abc" is gone because it was still selected from the opening when the button inserted its
    // element.
    EXPECT_EQ(Field()->text(), "\\00");
    Button("Button5")->setFocus(Qt::TabFocusReason);
    // Key_Enter is the key on the number pad, while Key_Return is the main one. Both have to press
    // the focused button.
    QTest::keyClick(Button("Button5"), Qt::Key_Enter);
    EXPECT_EQ(Field()->text(), "\\00$00");
    Button("Button4")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Button("Button4"), Qt::Key_Return);
    EXPECT_EQ(platform.helpTopics, std::vector<int>{14});

    // Off a button by keyboard and onto a check box: Enter again presses nothing.
    QTest::keyClick(Button("Button5"), Qt::Key_Tab);
    Box("CheckBox1")->setFocus(Qt::TabFocusReason);
    // A button that had become the default through its focus must have given that up again, or
    // this key would insert another element.
    QTest::keyClick(Box("CheckBox1"), Qt::Key_Return);
    EXPECT_EQ(Field()->text(), "\\00$00");
    EXPECT_TRUE(editor->isVisible());

    Button("Button2")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Button("Button2"), Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    // The untouched field text reaches the hand-over, which shows that Enter on the focused "&OK"
    // really ran the accepting close.
    EXPECT_EQ(PatternHandOver, "\\00$00");
}

// ---------------------------------------------------------------------------
// The field's guard

TEST_F(EditorTest, BothFieldsTake899CharactersAndRefuseThe900th) {
    const QString full(static_cast<int>(kTemplateCapacity), QLatin1Char('n'));
    Open("");
    Field()->setText(full);
    // ASSERT, because the refusals below prove nothing unless the field is filled to exactly 899
    // characters.
    ASSERT_EQ(Field()->text(), full);
    ASSERT_TRUE(platform.messages.empty());
    QTest::keyClick(Field(), Qt::Key_X);
    EXPECT_EQ(Field()->text(), full);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].caption, "Fehler");
    EXPECT_EQ(platform.messages[0].text,
              "Dieses Feld nimmt höchstens 899 Zeichen auf; der Text hätte 900 Zeichen. Er wurde nicht übernommen.");
    // An insertion that would not fit is refused whole.
    Field()->setCursorPosition(3);
    Box("CheckBox1")->setChecked(true);
    // \01 has three characters, so the text would grow to 902. Nothing of it may be inserted, and
    // the selected class does not matter.
    Click("Button1");
    EXPECT_EQ(Field()->text(), full);
    ASSERT_EQ(platform.messages.size(), 2u);

    // The name dialog's field: 899 typed characters are a name, a 900th is refused.
    platform.messages.clear();
    // The field still holds 899 characters, so name and pattern are both at the limit when the
    // template is stored.
    NameDialogScript script({{full, NameAnswer::Ok}});
    Click("Button7");
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(platform.messages.empty());
    const std::vector<PatternTemplate> stored = CloseAndReadBack();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, std::string(kTemplateCapacity, 'n'));
    EXPECT_EQ(stored[0].pattern, std::string(kTemplateCapacity, 'n'));

    // Built without an editor and not executed, since only the guard of its field is under test.
    TVorlage1 dialog(nullptr, &owner);
    auto* name = dialog.findChild<QLineEdit*>("Edit1");
    name->setText(full);
    // With the caret at the front, a field that accepted the letter and cut the end off would show
    // a changed text.
    name->setCursorPosition(0);
    TypeText(name, "y");
    EXPECT_EQ(name->text(), full);
    name->clear();
    // 900 characters arrive in one step in an empty field. They are refused as a whole, not
    // shortened to 899.
    name->insert(full + "z");
    EXPECT_EQ(name->text(), "");
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[1].text,
              "Dieses Feld nimmt höchstens 899 Zeichen auf; der Text hätte 900 Zeichen. Er wurde nicht übernommen.");
}

TEST_F(EditorTest, LineBreaksAndCharactersOutsideWindows1252CannotEnterNamesOrPatterns) {
    Open("");
    TVorlage1 dialog(nullptr, &owner);
    QLineEdit* fields[] = {Field(), dialog.findChild<QLineEdit*>("Edit1")};
    for (QLineEdit* field : fields) {
        SCOPED_TRACE(field->window()->objectName().toStdString());
        // Cleared for each field, so that index 0 is the refused letter and index 1 the refused
        // line break.
        platform.messages.clear();
        field->setText("ab");
        field->setCursorPosition(2);
        TypeText(field, QString::fromUtf8("ł"));
        EXPECT_EQ(field->text(), "ab");
        // Passed to the field as one piece of text, in the way pasted text arrives, instead of key
        // by key.
        field->insert("x\ny");
        EXPECT_EQ(field->text(), "ab");
        // Both characters exist in Windows-1252. The euro sign is the telling one, because it is
        // not part of Latin-1 and a check against that set would refuse it.
        TypeText(field, QString::fromUtf8("ä€"));
        EXPECT_EQ(field->text(), QString::fromUtf8("abä€"));
        ASSERT_EQ(platform.messages.size(), 2u);
        EXPECT_NE(platform.messages[0].text.find("ł"), std::string::npos);
        EXPECT_EQ(platform.messages[1].text, "Zeilenumbrüche kann dieses Feld nicht aufnehmen.");
    }
}

TEST_F(EditorTest, HandedOverPatternLongerThanTheFieldIsRefusedAndTheMainWindowKeepsIt) {
    // One character above the limit. The refusal happens while the editor opens, so it appears
    // with an empty field and one message already recorded.
    Open(std::string(900, 'p'));
    EXPECT_EQ(Field()->text(), "");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "Dieses Feld nimmt höchstens 899 Zeichen auf; der Text hätte 900 Zeichen. Er wurde nicht übernommen.");
    Click("Button2");
    // "&OK" with the empty field: the main window keeps its pattern.
    EXPECT_EQ(PatternHandOver, "");
}

// ---------------------------------------------------------------------------
// Hand-over

TEST_F(EditorTest, OkHandsTheFieldBackAndEveryOtherWayEmptiesTheHandOver) {
    struct Case {
        const char* name;
        std::function<void(EditorTest&)> close;
        QDialog::DialogCode result;
        const char* handOver;
        const char* field;  // what the main window would take when the hand-over is not empty
    };
    const Case cases[] = {
        {"OK with a pattern", [](EditorTest& t) { t.Click("Button2"); }, QDialog::Accepted, "\\01AAA$02",
         "\\01AAA$02"},
        {"OK with an empty field",
         [](EditorTest& t) {
             t.Field()->clear();
             t.Click("Button2");
         },
         QDialog::Accepted, "", ""},
        {"Abbrechen", [](EditorTest& t) { t.Click("Button3"); }, QDialog::Rejected, "", "\\01AAA$02"},
        {"Esc", [](EditorTest& t) { QTest::keyClick(t.Field(), Qt::Key_Escape); }, QDialog::Rejected, "",
         "\\01AAA$02"},
        {"Esc from the list", [](EditorTest& t) { QTest::keyClick(t.List(), Qt::Key_Escape); }, QDialog::Rejected,
         "", "\\01AAA$02"},
        {"close box", [](EditorTest& t) { t.editor->close(); }, QDialog::Rejected, "", "\\01AAA$02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Left hidden, because exec() shows the dialog itself and then blocks until it is closed.
        Open("abc", false);
        Retype("\\01AAA$02");
        // Arranged before exec(), which does not return until this function has closed the dialog.
        WhenModal([&](QWidget*) { c.close(*this); });
        EXPECT_EQ(editor->exec(), c.result);
        EXPECT_EQ(PatternHandOver, c.handOver);
        // After a cancel the field keeps its text although the hand-over is empty. Only
        // PatternHandOver tells the caller whether there is something to take.
        EXPECT_EQ(editor->PatternFieldText(), c.field);
    }
}

TEST_F(EditorTest, TheFieldsTextReachesTheHandOverInWindows1252) {
    Open("\xE4\xA7");
    EXPECT_EQ(Field()->text(), QString::fromUtf8("ä§"));
    // Drops the selection made on opening and puts the caret at the end. Typing would otherwise
    // replace the pattern instead of extending it.
    Field()->end(false);
    TypeText(Field(), QString::fromUtf8("€"));
    Click("Button2");
    // One byte per character: E4 for "ä", A7 for "§" and 80 for "€". The last one separates
    // Windows-1252 from Latin-1.
    EXPECT_EQ(PatternHandOver, "\xE4\xA7\x80");
}

// ---------------------------------------------------------------------------
// Storing templates

struct StoreCase {
    const char* name;
    // Empty means that there is no settings file, not that there is an empty one.
    std::vector<PatternTemplate> stored;
    std::string pattern;  // Windows-1252
    // One entry per answer, not per showing: a name refused inside the dialog is followed by the
    // next entry in the same showing.
    std::vector<NameAnswer> names;
    // Answers to the yes or no questions in the order they are asked. The test expects them to be
    // used up.
    std::vector<MessageAnswer> questions;
    std::vector<std::string> messages;     // the texts, in order
    std::vector<QString> fieldAtShowing;  // the name dialog's field at each showing
    std::vector<PatternTemplate> result;
};

const char* const kNameClash =
    "Ein Muster mit diesem Namen ist bereits in der Datenbank verzeichnet. Bitte geben Sie einen anderen Namen an!";
const char* const kPatternClash =
    "Das Muster ist bereits in der Datenbank enthalten. Möchten sie es trotzdem noch einmal anlegen?";

// The name is checked before the pattern. In the case where one clash wins, "x" matches "X", so
// only the name message appears although \02 is already stored under "Y". "Z" then passes the name
// check, the pattern question is asked and Yes stores it. "ERROR" is refused because reading the
// file would take that name for the end of the list.
const StoreCase kStoreCases[] = {
    {"a new name and pattern are appended at the end",
     {{"Bank", "\\01AAA$02"}}, "$63", {{"Neu", NameAnswer::Ok}}, {}, {}, {""},
     {{"Bank", "\\01AAA$02"}, {"Neu", "$63"}}},
    {"a name that differs only in case clashes; the dialog comes back with it",
     {{"STANDARD", "\\01"}}, "\\02", {{"standard", NameAnswer::Ok}, {"anders", NameAnswer::Ok}}, {},
     {kNameClash}, {"", "standard"},
     {{"STANDARD", "\\01"}, {"anders", "\\02"}}},
    {"umlauts keep their case in names",
     {{"\xC4rger", "\\01"}}, "\\02", {{QString::fromUtf8("ärger"), NameAnswer::Ok}}, {}, {}, {""},
     {{"\xC4rger", "\\01"}, {"\xE4rger", "\\02"}}},
    {"a pattern that differs only in case asks, and Ja stores it again",
     {{"A", "\\01abc"}}, "\\01ABC", {{"B", NameAnswer::Ok}}, {MessageAnswer::Yes}, {kPatternClash}, {""},
     {{"A", "\\01abc"}, {"B", "\\01ABC"}}},
    {"Nein to the pattern question brings back the dialog with the name typed before",
     {{"A", "\\01abc"}}, "\\01abc", {{"B", NameAnswer::Ok}, {std::nullopt, NameAnswer::Ok}},
     {MessageAnswer::No, MessageAnswer::Yes}, {kPatternClash, kPatternClash}, {"", "B"},
     {{"A", "\\01abc"}, {"B", "\\01abc"}}},
    {"Nein, then Abbruch: nothing stored",
     {{"A", "\\01abc"}}, "\\01abc", {{"B", NameAnswer::Ok}, {std::nullopt, NameAnswer::Abbruch}},
     {MessageAnswer::No}, {kPatternClash}, {"", "B"}, {{"A", "\\01abc"}}},
    {"a name clash with one template wins over a pattern clash with another",
     {{"X", "\\01"}, {"Y", "\\02"}}, "\\02", {{"x", NameAnswer::Ok}, {"Z", NameAnswer::Ok}},
     {MessageAnswer::Yes}, {kNameClash, kPatternClash}, {"", "x"},
     {{"X", "\\01"}, {"Y", "\\02"}, {"Z", "\\02"}}},
    {"Abbruch stores nothing and says nothing",
     {{"A", "\\01"}}, "\\02", {{"B", NameAnswer::Abbruch}}, {}, {}, {""}, {{"A", "\\01"}}},
    {"OK with an empty name stores nothing and says nothing",
     {{"A", "\\01"}}, "\\02", {{"", NameAnswer::Ok}}, {}, {}, {""}, {{"A", "\\01"}}},
    {"Esc gives no name", {}, "\\02", {{"B", NameAnswer::Esc}}, {}, {}, {""}, {}},
    {"the close box gives no name", {}, "\\02", {{"B", NameAnswer::CloseBox}}, {}, {}, {""}, {}},
    {"ERROR is refused in the dialog, which stays open; other cases of it are names",
     {}, "\\02", {{"ERROR", NameAnswer::Ok}, {"Error", NameAnswer::Ok}}, {}, {kReservedTemplateNameMessage},
     {""}, {{"Error", "\\02"}}},
};

TEST_F(EditorTest, AlsVorlageStoresUnderANewNameAfterTheClashRules) {
    for (const auto& c : kStoreCases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        platform.answers.assign(c.questions.begin(), c.questions.end());
        // The cases share one settings file, so a case without stored templates has to remove what
        // the previous one saved.
        if (c.stored.empty()) std::remove(SettingsFile.c_str()); else Store(c.stored);
        Open(c.pattern);
        NameDialogScript script(c.names);
        Click("Button7");
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.fieldAtShowing, c.fieldAtShowing);
        // A leftover answer would mean that a question the case expects was not asked.
        EXPECT_TRUE(platform.answers.empty());

        std::vector<std::string> texts;
        for (const auto& m : platform.messages) texts.push_back(m.text);
        EXPECT_EQ(texts, c.messages);
        for (const auto& m : platform.messages) {
            // The pattern clash is the only one of these messages with a choice. The others are
            // refusals that can merely be acknowledged.
            if (m.text == kPatternClash) {
                EXPECT_EQ(m.caption, "Information");
                EXPECT_EQ(m.icon, MessageIcon::Question);
                EXPECT_EQ(m.buttons, MessageButtons::YesNo);
            } else {
                EXPECT_EQ(m.caption, "Fehler");
                EXPECT_EQ(m.icon, MessageIcon::Error);
                EXPECT_EQ(m.buttons, MessageButtons::Ok);
            }
        }
        QStringList names;
        for (const auto& t : c.result) names << Latin1(t.name);
        EXPECT_EQ(Names(), names);
        // Stored only by the close, and then whole.
        if (c.stored.empty()) {
            EXPECT_FALSE(std::ifstream(SettingsFile).good());
        } else {
            // The list in the window already shows the new template while the file still holds the
            // old section.
            EXPECT_EQ(ReadBytes(SettingsFile), Section(c.stored));
        }
        EXPECT_EQ(Pairs(CloseAndReadBack()), Pairs(c.result));
    }
}

TEST_F(EditorTest, AlsVorlageWithAnEmptyPatternIsRefusedWithoutTheNameDialog) {
    Open("");
    // An empty script is still useful: it counts showings and would cancel an unexpected dialog,
    // so the test could not hang in it.
    NameDialogScript script({});
    Click("Button7");
    EXPECT_EQ(script.showings, 0);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Sie haben noch kein Muster eingegeben!");
    EXPECT_EQ(platform.messages[0].caption, "Fehler");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(List()->count(), 0);
}

// ---------------------------------------------------------------------------
// Taking and deleting

TEST_F(EditorTest, TakingReplacesTheWholeFieldByEveryWayAndNeedsASelection) {
    const std::vector<PatternTemplate> three = {{"eins", "\\01"}, {"zwei", "$02AB"}, {"drei", "\\63\\00"}};
    struct Case { const char* name; std::function<void(EditorTest&)> take; };
    // Three ways into the same action. The menu is opened near the top left corner although the
    // second row is selected, and the result has to be that of the selected row, $02AB.
    const Case cases[] = {
        {"Übernehmen", [](EditorTest& t) { t.Action("bernehmen1")->trigger(); }},
        {"double-click", [](EditorTest& t) {
             DoubleClick(t.List()->viewport(), t.List()->visualItemRect(t.List()->item(1)).center());
         }},
        {"the context menu by keyboard", [](EditorTest& t) {
             RequestMenuByKeyboard(t.List()->viewport(), QPoint(5, 5));
             ASSERT_EQ(QApplication::activePopupWidget(), t.editor->PopupMenu1());
             // B is the accelerator marked in "Ü&bernehmen". The menu must be closed again after
             // it, which the next check confirms.
             QTest::keyClick(t.editor->PopupMenu1(), Qt::Key_B);
             EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store(three);
        Open("abc");
        ASSERT_EQ(Names(), QStringList({"eins", "zwei", "drei"}));
        // Opening must not leave messages behind that the check for silence below would count.
        platform.messages.clear();
        ClickItem(1);
        c.take(*this);
        EXPECT_EQ(Field()->text(), "$02AB");
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_EQ(Names(), QStringList({"eins", "zwei", "drei"}));
    }

    // Without a selection: a message, and the field stays.
    Open("abc");
    List()->clearSelection();
    Action("bernehmen1")->trigger();
    // A double-click beside the templates clears the selection with its first click.
    ClickItem(0);
    // The bottom right corner of the viewport lies beside the three short rows. The first click
    // there deselects row 0, so the second message is due although a row was selected before.
    DoubleClick(List()->viewport(), QPoint(List()->viewport()->width() - 5, List()->viewport()->height() - 5));
    ASSERT_EQ(platform.messages.size(), 2u);
    for (const auto& m : platform.messages) {
        EXPECT_EQ(m.text, "Sie haben noch keine Vorlage ausgewählt!");
        EXPECT_EQ(m.caption, "Fehler");
        EXPECT_EQ(m.icon, MessageIcon::Error);
    }
    EXPECT_EQ(Field()->text(), "abc");
}

TEST_F(EditorTest, DeletingAsksByNameAndRemovesOnlyOnJa) {
    const std::vector<PatternTemplate> three = {{"eins", "\\01"}, {"W\xE4rme", "$02"}, {"drei", "\\03"}};
    struct Case {
        const char* name;
        std::function<void(EditorTest&)> remove;
        MessageAnswer answer;
        QStringList left;
    };
    // The three ways of deleting with Yes must leave the same two names, while No leaves the three
    // as they were.
    const Case cases[] = {
        {"Löschen, Ja", [](EditorTest& t) { t.Action("Lschen1")->trigger(); }, MessageAnswer::Yes,
         {"eins", "drei"}},
        {"Löschen, Nein", [](EditorTest& t) { t.Action("Lschen1")->trigger(); }, MessageAnswer::No,
         {"eins", QString::fromUtf8("Wärme"), "drei"}},
        {"Delete key in the list, Ja", [](EditorTest& t) { QTest::keyClick(t.List(), Qt::Key_Delete); },
         MessageAnswer::Yes, {"eins", "drei"}},
        {"the context menu by keyboard, Ja",
         [](EditorTest& t) {
             RequestMenuByKeyboard(t.List()->viewport(), QPoint(5, 5));
             ASSERT_EQ(QApplication::activePopupWidget(), t.editor->PopupMenu1());
             // L is the accelerator marked in "&Löschen".
             QTest::keyClick(t.editor->PopupMenu1(), Qt::Key_L);
         },
         MessageAnswer::Yes, {"eins", "drei"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store(three);
        Open("abc");
        platform.messages.clear();
        // Queued before the deletion is triggered, because the fake platform hands it out as soon
        // as the question is asked.
        platform.answers = {c.answer};
        ClickItem(1);
        c.remove(*this);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, "Möchten Sie die Vorlage\n\nWärme\n\nwirklich löschen?");
        EXPECT_EQ(platform.messages[0].caption, "Vorlage löschen");
        EXPECT_EQ(platform.messages[0].icon, MessageIcon::Question);
        EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNo);
        EXPECT_EQ(Names(), c.left);
        EXPECT_EQ(Field()->text(), "abc");
        // Not before the close.
        EXPECT_EQ(ReadBytes(SettingsFile), Section(three));
    }

    // After a deletion no other template is selected: a second Delete asks nothing.
    platform.messages.clear();
    // Works on the editor of the last case, where "Wärme" has just been removed. Had the selection
    // moved on to a neighbour, a second press would ask to delete that one.
    QTest::keyClick(List(), Qt::Key_Delete);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Sie haben noch keine Vorlage ausgewählt!");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(Names(), QStringList({"eins", "drei"}));

    // Delete in the pattern field edits the field.
    platform.messages.clear();
    ClickItem(0);
    // A template is selected at this point, so if the shortcut of the list reached into the field,
    // the deletion question would appear in the recorded messages.
    Field()->setFocus(Qt::MouseFocusReason);
    Field()->setCursorPosition(0);
    // The caret stands at 0 with nothing selected, so Delete takes one letter and "abc" becomes
    // "bc".
    QTest::keyClick(Field(), Qt::Key_Delete);
    EXPECT_EQ(Field()->text(), "bc");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(Names(), QStringList({"eins", "drei"}));
}

// ---------------------------------------------------------------------------
// The close

TEST_F(EditorTest, EveryCloseWritesTheListAndRemovesTheStaleKeys) {
    const std::string foreign = "[Einstellungen]\r\nZahlen=1\r\n";
    const std::vector<PatternTemplate> three = {{"eins", "\\01"}, {"zwei", "\\02"}, {"drei", "\\03"}};
    const std::pair<const char*, std::function<void(EditorTest&)>> ways[] = {
        {"OK", [](EditorTest& t) { t.Click("Button2"); }},
        {"Abbrechen", [](EditorTest& t) { t.Click("Button3"); }},
        {"Esc", [](EditorTest& t) { QTest::keyClick(t.List(), Qt::Key_Escape); }},
        {"close box", [](EditorTest& t) { t.editor->close(); }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        // The foreign Name3 has the same key as the one to be removed. It must survive because it
        // belongs to another section.
        WriteBytes(SettingsFile, foreign + Section(three) + "[PlugIn]\r\nName3=fremd\r\n");
        Open("abc");
        platform.answers = {MessageAnswer::Yes};
        ClickItem(1);
        // With "zwei" deleted, "drei" moves from number 3 to 2 and the keys numbered 3 become
        // stale. Cancelling undoes none of this, since only the pattern depends on how the editor
        // is closed.
        Action("Lschen1")->trigger();
        close(*this);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(ReadBytes(SettingsFile), foreign +
                                               "[Vorlagen]\r\nName1=eins\r\nMuster1=\\01\r\nName2=drei\r\nMuster2=\\03\r\n"
                                               "[PlugIn]\r\nName3=fremd\r\n");
    }
}

TEST_F(EditorTest, KeysAfterAGapAreNeitherShownNorTouched) {
    WriteBytes(SettingsFile, "[Vorlagen]\r\nName1=a\r\nMuster1=\\01\r\nName2=b\r\nMuster2=\\02\r\n"
                             "Name4=d\r\nMuster4=\\04\r\n");
    Open("\\05");
    EXPECT_EQ(Names(), QStringList({"a", "b"}));
    platform.answers = {MessageAnswer::Yes};
    ClickItem(0);
    Action("Lschen1")->trigger();
    // One script serves both clicks on Button7, giving "c" at the first showing and "e" at the
    // second.
    NameDialogScript script({{"c", NameAnswer::Ok}, {"e", NameAnswer::Ok}});
    Click("Button7");
    // A new pattern is needed, because storing \05 a second time would raise the question about a
    // pattern that is already there.
    Retype("\\06");
    Click("Button7");
    EXPECT_TRUE(script.Done());
    // Two templates were loaded and "a" was deleted. With "c" and "e" added, the list is b, c, e
    // and takes the numbers 1 to 3.
    Click("Button3");
    // Three in the list: 1 to 3 written, 4 never read and kept.
    EXPECT_EQ(ReadBytes(SettingsFile), "[Vorlagen]\r\nName1=b\r\nMuster1=\\02\r\nName2=c\r\nMuster2=\\05\r\n"
                                       "Name4=d\r\nMuster4=\\04\r\nName3=e\r\nMuster3=\\06\r\n");
}

TEST_F(EditorTest, TemplatesTheProgramCannotShowAreKeptWithTheirNumbers) {
    // A UTF-8 file as a user's editor writes it: "Łódź", "ł" and "→" have no Windows-1252 byte.
    const std::string head = "\xEF\xBB\xBF[Vorlagen]\r\n";
    // The literal is split because a hex escape takes as many hex digits as follow. Joined to it,
    // the letter d would be read as part of the escape.
    const std::string lodz = "Name1=\xC5\x81\xC3\xB3" "d\xC5\xBA\r\nMuster1=\\01\r\n";
    const std::string arrow = "Muster2=\xC5\x82\\01\xE2\x86\x92\r\n";
    const std::string file = head + lodz + "Name2=zwei\r\n" + arrow + "Name3=B\xC3\xA4r\r\nMuster3=\\03\r\n";

    WriteBytes(SettingsFile, file);
    Open("abc");
    EXPECT_EQ(Names(), QStringList({QString::fromUtf8("Bär")}));
    // The list shows one of three templates, so a close that wrote only what is visible would lose
    // the other two.
    Click("Button3");  // opened and cancelled: every byte stays
    EXPECT_EQ(ReadBytes(SettingsFile), file);

    Open("\\63");
    platform.answers = {MessageAnswer::Yes};
    // Row 0 of the list is number 3 in the file, because the two templates before it are not
    // shown. The deletion must hit that one and not number 1.
    ClickItem(0);
    Action("Lschen1")->trigger();
    NameDialogScript script({{"neu", NameAnswer::Ok}});
    Click("Button7");
    EXPECT_TRUE(script.Done());
    Click("Button2");
    // The new template takes the number after the kept ones, not theirs.
    EXPECT_EQ(ReadBytes(SettingsFile), head + lodz + "Name2=zwei\r\n" + arrow + "Name3=neu\r\nMuster3=\\63\r\n");
}

TEST_F(EditorTest, ALongListScrollsAndALongNameShowsWhole) {
    std::vector<PatternTemplate> many;
    for (int i = 1; i <= 30; ++i) many.push_back({"Vorlage " + std::to_string(i), "\\0" + std::to_string(i % 10)});
    const std::string longName = "Ein sehr langer Vorlagenname, der nicht in die Liste passt, " + std::string(40, 'x');
    // The long name comes after 30 short ones, so its row is 30 when counted from 0.
    many.push_back({longName, "$63"});
    Store(many);
    Open("abc", true);
    QListWidget* list = List();
    // Every template can be reached with the mouse: a scroll bar is there from the start.
    QScrollBar* bar = list->flow() == QListView::TopToBottom && list->isWrapping() ? list->horizontalScrollBar()
                                                                                  : list->verticalScrollBar();
    // Which bar matters depends on how the list flows: rows wrapped into columns scroll sideways,
    // a single column scrolls downwards.
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->maximum(), 0);
    // A name cut at the edge says so and shows whole as the item's tooltip.
    QListWidgetItem* item = list->item(30);
    EXPECT_EQ(item->toolTip(), QString::fromLatin1(longName.c_str()));
    EXPECT_NE(list->textElideMode(), Qt::ElideNone);
    // The item may not be wider than the visible area. A wider one would run past the edge without
    // the dots that mark a shortened name.
    EXPECT_LE(list->visualItemRect(item).width(), list->viewport()->width());
}

TEST_F(EditorTest, WithoutTemplatesTheCloseWritesNothing) {
    // No value stands for no file, which a string alone could not tell from a file with nothing in
    // it.
    struct Case { const char* name; std::optional<std::string> file; };
    const Case cases[] = {
        {"no settings file", std::nullopt},
        {"a file without templates", "[Einstellungen]\r\nZahlen=1\r\n"},
        {"an empty section", "[Vorlagen]\r\n; leer\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(SettingsFile.c_str());
        if (c.file) WriteBytes(SettingsFile, *c.file);
        Open("abc");
        EXPECT_EQ(List()->count(), 0);
        Click("Button2");
        // Where there was no file, the close must not create one, and an existing one must still
        // be there.
        EXPECT_EQ(std::ifstream(SettingsFile).good(), c.file.has_value());
        if (c.file) {
            EXPECT_EQ(ReadBytes(SettingsFile), *c.file);
        }
    }
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(EditorTest, ACloseTheFileCannotTakeIsReported) {
    Store({{"eins", "\\01"}, {"zwei", "\\02"}});
    Open("abc");
    platform.answers = {MessageAnswer::Yes};
    ClickItem(0);
    Action("Lschen1")->trigger();
    // Done after Open, so that the templates load normally and only the write on closing fails.
    // The test relies on the permission bits, which do not stop a process running as root.
    ASSERT_EQ(chmod(SettingsFile.c_str(), 0444), 0);
    // Removes the deletion question, so that the failed save is the only message counted.
    platform.messages.clear();
    Click("Button2");
    EXPECT_FALSE(editor->isVisible());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Die Einstellungen konnten nicht in der Datei „" + SettingsFile +
                                             "“ gespeichert werden: Zugriff verweigert.");
    EXPECT_EQ(platform.messages[0].caption, "Fehler");
    // The failed save costs only the template change. The pattern is still handed back, and the
    // editor still closes.
    EXPECT_EQ(PatternHandOver, "abc");
    // The file keeps both templates, so the failed write may not have left it shortened or half
    // rewritten.
    EXPECT_EQ(ReadBytes(SettingsFile), Section({{"eins", "\\01"}, {"zwei", "\\02"}}));
}

// ---------------------------------------------------------------------------
// Help, and the whole road

TEST_F(EditorTest, HilfeAndF1OpenTopic14) {
    Store({{"a", "\\01"}});
    const std::pair<const char*, std::function<void(EditorTest&)>> ways[] = {
        {"Hilfe", [](EditorTest& t) { t.Click("Button4"); }},
        {"F1 in the field", [](EditorTest& t) { QTest::keyClick(t.Field(), Qt::Key_F1); }},
        {"F1 in the list", [](EditorTest& t) { QTest::keyClick(t.List(), Qt::Key_F1); }},
        {"F1 on a check box", [](EditorTest& t) { QTest::keyClick(t.Box("CheckBox4"), Qt::Key_F1); }},
    };
    for (const auto& [name, askForHelp] : ways) {
        SCOPED_TRACE(name);
        platform.helpTopics.clear();
        // A new editor for each way, so the field again starts with "abc" and any change made by
        // asking for help would show.
        Open("abc");
        askForHelp(*this);
        EXPECT_EQ(platform.helpTopics, std::vector<int>{14});
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(Field()->text(), "abc");
    }
}

TEST_F(EditorTest, ComposedPatternIsStoredComesBackAtTheNextOpeningAndIsHandedOver) {
    Open("");
    Tick("CheckBox1");
    Click("Button1");
    Click("Button1");
    // The second click switches lowercase off. If it stayed on, the next element would be $03
    // instead of $02.
    Tick("CheckBox1");
    Tick("CheckBox2");
    Tick("RadioButton2");
    Click("Button1");
    ASSERT_EQ(Field()->text(), "\\01\\01$02");
    NameDialogScript script({{"Bank", NameAnswer::Ok}});
    Click("Button7");
    EXPECT_TRUE(script.Done());
    // Cancelling empties the hand-over but still stores the template, which is what the second
    // half of the test builds on.
    Click("Button3");
    EXPECT_EQ(PatternHandOver, "");

    Open("abc");
    ASSERT_EQ(Names(), QStringList({"Bank"}));
    // Takes the stored pattern over "abc", so the value handed back at the end must have come from
    // the settings file.
    DoubleClick(List()->viewport(), List()->visualItemRect(List()->item(0)).center());
    Click("Button2");
    EXPECT_EQ(PatternHandOver, "\\01\\01$02");
    EXPECT_EQ(editor->PatternFieldText(), "\\01\\01$02");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(EditorTest, EveryControlTheKeyboardReachesSaysWhatItIs) {
    Open("", false);
    EXPECT_EQ(UnnamedControls(editor.get()), std::vector<std::string>{});
    // The name equals the caption "&Vorlagen:" of the list's label without the accelerator mark
    // and the colon.
    EXPECT_EQ(AccessibleNameOf(editor.get(), "ListView1"), "Vorlagen");
}

}  // namespace
