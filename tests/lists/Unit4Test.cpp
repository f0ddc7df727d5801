/*
 * Drives TPWListe, the dialog that sets up a password list run, and the windows a run opens: the
 * progress window TPWListe2 and the viewer TEditor. The click that starts a run returns after the
 * viewer has closed, so Run() watches from inside through a RunWatch event filter and returns a
 * RunRecord. Expected texts come from the engine, called directly from the same start:
 * RandomSource::Seed(kSeed) and SetStir() precede both runs, since they set global state.
 * ListSettings is global too; the dialog reads it when built and writes it when it closes, so
 * tests set it before Open().
 */
#include "lists/Unit4.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AccessibleNames.h"
#include "CodeTableBytes.h"
#include "Requests.h"
#include "FakePlatform.h"
#include "FileBytes.h"
#include "FormTest.h"
#include "KeyTyping.h"
#include "TempDir.h"
#include "qt/DialogPlacement.h"
#include "qt/UpDownEdit.h"
#include "base/Paths.h"
#include "engine/Common.h"
#include "engine/RandomSource.h"
#include "lists/Unit13.h"
#include "lists/Unit7.h"

namespace {

// The same seed gives the same passwords, so the text of a run through the window can be compared
// with that of a second run made directly.
constexpr std::uint32_t kSeed = 4711;

// Splits at CR LF pairs; a lone CR or LF stays inside its line. For "a\r\nb\r\n", six characters
// long, start goes 0, 3, 6 and the lines are "a" and "b". Text after the last pair is reported as
// a failure and left out. An empty text passes and gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "the last line ends with CR LF";
    return lines;
}

// What the window and the viewer showed during one run.
struct RunRecord {
    // Counted from show events, so a window that was already destroyed when the run returned is
    // still included.
    int progressWindowsShown = 0;
    bool viewerShown = false;
    std::string viewerText;
    // True if the list dialog had no progress window left as a child at the moment the viewer was
    // shown.
    bool progressGoneBeforeViewer = false;
    bool viewerCentredOverMainWindow = false;
    std::vector<std::pair<int, QString>> progress;  // bar and counter at every paint
};

// Watches the run's windows through the application's event filter: notes
// every paint of the counter, and reads and closes the viewer once its own
// event loop runs. (KeyTyping's WhenModal would act on the list dialog,
// which is itself modal while a run lasts.)
class RunWatch : public QObject {
public:
    RunWatch(QWidget* dialog, QWidget* mainWindow, RunRecord& record)
        : dialog_(dialog), mainWindow_(mainWindow), record_(record) {
        // A filter on the application sees the events of objects that do not exist yet, which is
        // needed here: the run creates its windows after the watch is in place.
        qApp->installEventFilter(this);
    }
    // record_ is a reference, so the caller has to declare its RunRecord before the watch, which
    // is then destroyed first.
    ~RunWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<TPWListe2*>(watched)) ++record_.progressWindowsShown;
        if (event->type() == QEvent::Show) {
            if (auto* viewer = qobject_cast<TEditor*>(watched)) {
                record_.viewerShown = true;
                record_.progressGoneBeforeViewer = dialog_->findChildren<TPWListe2*>().isEmpty();
                // The expected place is worked out from the main window and not from the list
                // dialog, which may have been moved elsewhere.
                record_.viewerCentredOverMainWindow =
                    viewer->pos() == PlaceOverOwner(mainWindow_->frameGeometry(), mainWindow_->size(),
                                                    viewer->size(), false);
                // The zero timer fires when an event loop next runs, after the show event has been
                // dealt with, so the viewer is closed from its own loop. Naming viewer as the
                // context drops the call should the viewer be destroyed first.
                QTimer::singleShot(0, viewer, [this, viewer] {
                    // Read before closing, since the run destroys the viewer once it has closed.
                    record_.viewerText = viewer->Text();
                    viewer->close();
                });
            }
        }
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("Label2")) {
            auto* label = static_cast<QLabel*>(watched);
            // The list dialog has a label of this name as well, so the type of the window decides
            // whether the paint belongs to the progress window.
            if (auto* progress = qobject_cast<TPWListe2*>(label->window())) {
                const std::pair<int, QString> now{progress->findChild<QProgressBar*>("ProgressBar1")->value(),
                                                  label->text()};
                // A label may be painted again without a change. Storing a pair when it differs
                // from the last one leaves a clean sequence, such as 0, 33, 66, 100 for three
                // passwords.
                if (record_.progress.empty() || record_.progress.back() != now) record_.progress.push_back(now);
            }
        }
        // Returning false passes the event on to its object, so watching does not alter the run.
        return false;
    }

private:
    QWidget* dialog_;
    QWidget* mainWindow_;
    RunRecord& record_;
};

class ListDialogTest : public FormTest {
protected:
    void SetUp() override {
        previousDirectory = ProgramDirectory;
        SetProgramDirectory(dir.Path());
        // The order counts: the table has to be on disk before LoadCodeTable reads it, and 0 is
        // the result expected of a good load.
        WriteBytes(CodeTableFile, TableBytes(KnownTable()));
        ASSERT_EQ(LoadCodeTable(), 0);
        SetStir();
        RandomSource::Seed(kSeed);
        // The settings and the cancel flag are globals that outlive a test, so values left by an
        // earlier one would otherwise reach this one.
        ListSettings = ListSettingsData{};
        ListCancelRequested = 0;
        // A fixed geometry gives the centred positions in the tests something definite to be
        // worked out from.
        mainWindow.setGeometry(120, 90, 441, 250);
        mainWindow.show();
    }
    void TearDown() override {
        // A dialog stores its spinners in ListSettings when it closes, so it has to be gone before
        // the settings are cleared.
        dialog.reset();
        ListSettings = ListSettingsData{};
        SetProgramDirectory(previousDirectory);
    }

    // Gives the engine's stir values a fixed start. They are set together with the seed before
    // each of two runs that should match, since building passwords may move both on.
    static void SetStir() {
        StirState::counter1 = 12;
        StirState::value1 = 345;
        StirState::counter2 = 67;
        StirState::value2 = 89;
    }

    // The dialog as the main window shows it: modal over its owner.
    TPWListe& Open() {
        // The lambda reads request when it is called, so a test chooses what to generate by
        // assigning that member. With a dialog still open from an earlier round, the new one is
        // built first and the old one destroyed afterwards; the new one has read ListSettings by
        // then.
        dialog = std::make_unique<TPWListe>(&mainWindow, [this] { return request; });
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }

    // Presses "Passwortliste &erzeugen" and returns what the run showed. A
    // watchdog cancels a run that would not end by itself.
    RunRecord Run(int watchdogMs = 20000) {
        RunRecord record;
        // In place before the click: the handler runs the entire list, viewer included, and
        // mouseClick comes back after that.
        RunWatch watch(dialog.get(), &mainWindow, record);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            ADD_FAILURE() << "the run did not end by itself";
            // Raising the flag ends the run as a cancelled one, so the click returns and the test
            // fails instead of hanging.
            ListCancelRequested = 1;
        });
        watchdog.start(watchdogMs);
        QTest::mouseClick(Button("Button3"), Qt::LeftButton);
        return record;
    }

    // The lines the core makes from the same start, for exact comparison.
    std::string CoreRun(const ListRunParams& params) {
        // Starts the generator and the stir values again, so a test must not call this between its
        // own seeding and the run it wants to compare.
        RandomSource::Seed(kSeed);
        SetStir();
        std::string text;
        ListRunHooks hooks;
        hooks.appendLine = [&text](const std::string& line) { text += line; };
        // Without the same regional formatters as the window, date and time labels could differ
        // although the passwords match.
        hooks.formatters = RegionalLabelFormatters();
        RunPasswordList(params, hooks);
        return text;
    }

    // The passwords the engine builds from the same start.
    std::vector<std::string> EnginePasswords(int count) {
        RandomSource::Seed(kSeed);
        SetStir();
        std::vector<std::string> passwords;
        // Leaves the generator and the stir values moved on by count passwords, so the tests seed
        // again before the run they compare.
        for (int i = 0; i < count; ++i) passwords.push_back(BuildPassword(request));
        return passwords;
    }

    // Null while no run is on: the progress window is a child of the dialog for the length of a
    // run. Tests use that to tell whether a run has started or ended.
    TPWListe2* Progress() { return dialog->findChild<TPWListe2*>(); }
    QObject& Root() const override { return *dialog; }

public:
    // Public because the lambdas of the case tables reach these through a ListDialogTest
    // reference, which protected access from a derived test class does not allow.
    EngineStateGuard engineState;
    TempDir dir;
    std::string previousDirectory;
    FakePlatform platform;
    ScopedPlatform installed{platform};
    QWidget mainWindow;
    // Character classes first, then the shortest and the longest length. The shortest matters for
    // the cap on differing characters: 6 here.
    PasswordRequest request = Options(kLowercase | kDigits | kUppercase, 6, 10);
    std::unique_ptr<TPWListe> dialog;
};

// ---------------------------------------------------------------------------
// The dialog's controls

TEST_F(ListDialogTest, LayoutFollowsTheDesign) {
    ListSettings = {17, 5, 3};
    // Fixes the fake clock so that the date and time fields can be compared exactly. It is set
    // before the dialog is built, which is when the fields are filled.
    platform.seconds = 1'800'000'000;
    dialog = std::make_unique<TPWListe>(&mainWindow, [this] { return request; });
    EXPECT_EQ(dialog->windowTitle(), "Passwortliste erzeugen");
    EXPECT_EQ(dialog->size(), QSize(505, 297));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_EQ(dialog->pos(), PlaceOverOwner(mainWindow.frameGeometry(), mainWindow.size(), QSize(505, 297), false));

    // Positions count from the parent widget: Label12 at y = 26 lies inside GroupBox2, which
    // itself starts at y = 168. A null caption belongs to a control that has none to compare.
    const LayoutRow controls[] = {
        {"GroupBox1", {8, 8, 489, 153}, "A&ufzählungstyp"},
        {"RadioButton1", {16, 24, 97, 17}, "Kein"},
        {"RadioButton2", {16, 48, 97, 17}, "Nummeriert:"},
        {"RadioButton3", {16, 72, 97, 17}, "Wochentage:"},
        {"RadioButton4", {16, 96, 97, 17}, "Datum:"},
        {"RadioButton5", {16, 120, 97, 17}, "Uhrzeit:"},
        {"Label1", {128, 50, 48, 13}, "Startwert:"},
        {"UpDown1", {176, 46, 56, 21}, nullptr},
        {"Label2", {304, 50, 60, 13}, "Schrittweite:"},
        {"UpDown2", {368, 46, 56, 21}, nullptr},
        {"ComboBox1", {176, 70, 121, 21}, nullptr},
        {"UpDown3", {368, 70, 56, 21}, nullptr},
        {"Label5", {432, 74, 54, 13}, "Tag(e)"},
        {"DateTimePicker1", {176, 94, 121, 21}, nullptr},
        {"UpDown4", {368, 94, 56, 21}, nullptr},
        {"Label8", {432, 98, 54, 13}, "Tag(e)"},
        {"DateTimePicker2", {176, 118, 121, 21}, nullptr},
        {"UpDown5", {368, 118, 56, 21}, nullptr},
        {"Label11", {432, 122, 54, 13}, "Stunde(n)"},
        {"GroupBox2", {8, 168, 489, 89}, "Passwörter"},
        {"Label12", {16, 26, 180, 13}, "&Anzahl zu generierender Passwörter:"},
        {"UpDown6", {200, 22, 64, 21}, nullptr},
        {"Label13", {16, 58, 54, 13}, "&Die letzten"},
        {"UpDown7", {72, 54, 56, 21}, nullptr},
        {"Label14", {144, 58, 204, 13}, "Passwörter unterscheiden sich &mind. durch"},
        {"UpDown8", {352, 54, 56, 21}, nullptr},
        {"Label15", {424, 58, 56, 13}, "Zeichen."},
        {"Button1", {8, 264, 75, 25}, "Sch&ließen"},
        {"Button2", {94, 264, 75, 25}, "&Hilfe"},
        {"Button3", {374, 264, 124, 25}, "Passwortliste &erzeugen"},
    };
    ExpectLayout(*dialog, controls);
    // The accelerators of the "Passwörter" captions go to their fields.
    EXPECT_EQ(Child<QLabel>("Label12")->buddy(), Spin("UpDown6"));
    EXPECT_EQ(Child<QLabel>("Label13")->buddy(), Spin("UpDown7"));
    EXPECT_EQ(Child<QLabel>("Label14")->buddy(), Spin("UpDown8"));

    // The field is the line edit inside the spinner. It carries an object name of its own, by
    // which other tests find it.
    struct Spinner { const char* name; const char* field; int minimum; int maximum; int value; };
    // The values 17, 5 and 3 of UpDown6, UpDown7 and UpDown8 come from ListSettings as count,
    // window and minimum differences. The five step and start values are not stored and stand at
    // 1.
    const Spinner spinners[] = {
        {"UpDown1", "Edit1", 0, 32000, 1},  {"UpDown2", "Edit2", 1, 32000, 1}, {"UpDown3", "Edit3", 1, 32000, 1},
        {"UpDown4", "Edit4", 1, 32000, 1},  {"UpDown5", "Edit5", 1, 32000, 1}, {"UpDown6", "Edit6", 1, 999, 17},
        {"UpDown7", "Edit7", 0, 999, 5},    {"UpDown8", "Edit8", 0, 99, 3},
    };
    for (const auto& s : spinners) {
        SCOPED_TRACE(s.name);
        QSpinBox* spin = Spin(s.name);
        EXPECT_EQ(spin->minimum(), s.minimum);
        EXPECT_EQ(spin->maximum(), s.maximum);
        EXPECT_EQ(spin->value(), s.value);
        EXPECT_FALSE(spin->wrapping());
        EXPECT_EQ(spin->findChild<QLineEdit*>()->objectName(), s.field);
        EXPECT_EQ(spin->findChild<QLineEdit*>()->text(), QString::number(s.value));
    }

    auto* combo = Child<QComboBox>("ComboBox1");
    EXPECT_FALSE(combo->isEditable());
    const QStringList days = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
    // An ASSERT, because the loop below reads days at the combo box's indexes.
    ASSERT_EQ(combo->count(), days.size());
    for (int i = 0; i < combo->count(); ++i) EXPECT_EQ(combo->itemText(i), days[i]);
    EXPECT_EQ(combo->currentIndex(), 0);

    // Today and the time of day from the clock.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(platform.seconds);
    EXPECT_EQ(Child<QDateEdit>("DateTimePicker1")->date(), now.date());
    EXPECT_EQ(Child<QDateTimeEdit>("DateTimePicker2")->dateTime(), QDateTime(now.date(), now.time()));
    EXPECT_FALSE(Child<QDateEdit>("DateTimePicker1")->calendarPopup());

    EXPECT_TRUE(Radio("RadioButton1")->isChecked());
    EXPECT_TRUE(Button("Button3")->isDefault());
    for (const char* name : {"Button1", "Button2", "Button3"}) EXPECT_TRUE(Button(name)->autoDefault()) << name;
}

TEST_F(ListDialogTest, FocusRunsThroughRadioButtonsRowsCountsAndButtons) {
    Open();
    const QStringList order = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4", "RadioButton5",
                               "UpDown1", "UpDown2", "ComboBox1", "UpDown3", "DateTimePicker1", "UpDown4",
                               "DateTimePicker2", "UpDown5", "UpDown6", "UpDown7", "UpDown8",
                               "Button1", "Button2", "Button3"};
    // The chain itself, whatever is enabled at the moment.
    QStringList chain;
    QWidget* w = Child<QWidget>("RadioButton1");
    do {
        // The chain is a ring through the window's widgets, inner fields and group boxes included.
        // Only names from the expected list are collected, once each, and the walk ends when it is
        // back at its start.
        if (order.contains(w->objectName()) && !chain.contains(w->objectName())) chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != Child<QWidget>("RadioButton1"));
    EXPECT_EQ(chain, order);

    // By keyboard, with the numbered row enabled: disabled rows are skipped.
    Radio("RadioButton2")->click();
    Radio("RadioButton2")->setFocus();
    // From the checked radio button one Tab goes past the other three to UpDown1, since arrow keys
    // move within such a group. The weekday, date and time rows are missing because they are
    // disabled.
    const QStringList walk = {"UpDown1", "UpDown2", "UpDown6", "UpDown7", "UpDown8", "Button1", "Button2", "Button3"};
    for (const QString& name : walk) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // A spinner's own field holds the focus for the spinner.
        if (qobject_cast<QLineEdit*>(focused) && qobject_cast<QSpinBox*>(focused->parentWidget())) {
            focused = focused->parentWidget();
        }
        EXPECT_EQ(focused->objectName(), name);
    }
}

TEST_F(ListDialogTest, AltULeadsToTheCheckedKindAndAltWithAnotherLetterTypesNothing) {
    Open();
    Radio("RadioButton2")->click();
    QLineEdit* start = Child<QLineEdit>("Edit1");
    start->setFocus();
    // U is the accelerator in the group's caption "A&ufzählungstyp". The focus has to land on the
    // checked button, RadioButton2 here, and not simply on the first.
    QTest::keyClick(start, Qt::Key_U, Qt::AltModifier);
    // QTRY_COMPARE repeats the comparison while events are processed, so the focus may also move a
    // little after the key press.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Radio("RadioButton2")));

    // A letter that is no mnemonic of the dialog types nothing into the field.
    start->setFocus();
    const QString before = start->text();
    // The captions in the layout test use u, a, d, m, l, h and e as accelerators, so these three
    // letters belong to none of them.
    for (Qt::Key letter : {Qt::Key_X, Qt::Key_Y, Qt::Key_Q}) QTest::keyClick(start, letter, Qt::AltModifier);
    EXPECT_EQ(start->text(), before);
}

TEST_F(ListDialogTest, EachRowIsEnabledExactlyWhileItsRadioButtonIsChecked) {
    Open();
    // The index is that of the radio button in radios; row 0 is empty because "Kein" has no
    // fields. The inner line edits are listed too, since a disabled spinner has to disable its
    // field as well.
    const std::vector<std::vector<const char*>> rows = {
        {},
        {"Label1", "UpDown1", "Edit1", "Label2", "UpDown2", "Edit2"},
        {"Label3", "ComboBox1", "Label4", "UpDown3", "Edit3", "Label5"},
        {"Label6", "DateTimePicker1", "Label7", "UpDown4", "Edit4", "Label8"},
        {"Label9", "DateTimePicker2", "Label10", "UpDown5", "Edit5", "Label11"},
    };
    const char* radios[] = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4", "RadioButton5"};
    // Checks both directions: the controls of the checked row must be enabled and those of the
    // other rows disabled. With 0 the four rows are disabled together.
    auto expectRows = [&](std::size_t checked) {
        for (std::size_t row = 0; row < rows.size(); ++row) {
            for (const char* name : rows[row]) EXPECT_EQ(Child<QWidget>(name)->isEnabled(), row == checked) << name;
        }
    };
    {
        SCOPED_TRACE("at creation, with Kein");
        expectRows(0);
    }
    // The order jumps about and ends at "Kein", so the rows with fields are each switched on once
    // and off again.
    for (std::size_t i : {2u, 4u, 1u, 3u, 0u}) {
        SCOPED_TRACE(radios[i]);
        // On the caption: Qt takes clicks only on the circle and the text.
        QTest::mouseClick(Radio(radios[i]), Qt::LeftButton, {}, QPoint(8, 8));
        ASSERT_TRUE(Radio(radios[i])->isChecked());
        expectRows(i);
    }
    // The arrow keys move the choice, and the rule follows.
    Radio("RadioButton1")->setFocus();
    QTest::keyClick(Radio("RadioButton1"), Qt::Key_Down);
    EXPECT_TRUE(Radio("RadioButton2")->isChecked());
    expectRows(1);
    // These belong to no row and must stay usable whatever kind is chosen.
    for (const char* name : {"UpDown6", "UpDown7", "UpDown8", "Button1", "Button2", "Button3"}) {
        EXPECT_TRUE(Child<QWidget>(name)->isEnabled()) << name;
    }
}

TEST_F(ListDialogTest, KeyFilterLimitsDigitsPerFieldAndPassesOnlyDigitsFullStopAndBackspace) {
    Open();
    // The field holds text, wholly selected or not, when typed arrives. Edit1 to Edit5 take five
    // digits, Edit6 and Edit7 three, Edit8 two. A digit that replaces a selection is accepted in a
    // full field: "12345" selected plus 6 leaves one digit. A full stop or a backspace passes even
    // then.
    struct Case { const char* field; QString text; bool selectAll; QChar typed; bool accepted; };
    const Case cases[] = {
        {"Edit1", "1234", false, '5', true},   {"Edit1", "12345", false, '6', false},
        {"Edit1", "12345", true, '6', true},   {"Edit2", "12345", false, '0', false},
        {"Edit3", "12345", false, '0', false}, {"Edit4", "12345", false, '0', false},
        {"Edit5", "1234", false, '0', true},   {"Edit5", "12345", false, '0', false},
        {"Edit6", "12", false, '3', true},     {"Edit6", "123", false, '4', false},
        {"Edit6", "123", true, '4', true},     {"Edit7", "123", false, '4', false},
        {"Edit7", "12", false, '9', true},     {"Edit8", "1", false, '2', true},
        {"Edit8", "12", false, '3', false},    {"Edit8", "12", true, '3', true},
        {"Edit8", "12", false, '.', true},     {"Edit1", "12345", false, '.', true},
        {"Edit6", "123", false, '\b', true},   {"Edit6", "1", false, 'a', false},
        {"Edit2", "1", false, '-', false},     {"Edit7", "1", false, ' ', false},
        {"Edit8", "1", false, ',', false},     {"Edit4", "1", false, QChar(0xE4), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " \"" + c.text.toStdString() + "\" + " + QString(c.typed).toStdString());
        QLineEdit* field = Child<QLineEdit>(c.field);
        field->setText(c.text);
        if (c.selectAll) field->selectAll(); else field->deselect();
        auto* spin = qobject_cast<UpDownEdit*>(field->parentWidget());
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->AcceptsTyped(c.typed), c.accepted);
    }

    // Typed for real: a refused digit leaves the field alone, editing keys pass.
    Radio("RadioButton2")->click();
    QSpinBox* count = Spin("UpDown6");
    QLineEdit* edit6 = Child<QLineEdit>("Edit6");
    count->setFocus();
    count->setValue(123);
    // With the text selected, the next digit would replace it and be accepted, so the selection is
    // removed and the caret put behind the third digit.
    edit6->deselect();
    edit6->setCursorPosition(3);
    QTest::keyClick(count, Qt::Key_4);
    EXPECT_EQ(edit6->text(), "123");
    QTest::keyClick(count, Qt::Key_A);
    EXPECT_EQ(edit6->text(), "123");
    // Backspace leaves 12, which has room for a third digit, so the 7 gives 127. The Up key is no
    // digit and steps the value to 128.
    QTest::keyClick(count, Qt::Key_Backspace);
    QTest::keyClick(count, Qt::Key_7);
    EXPECT_EQ(count->value(), 127);
    QTest::keyClick(count, Qt::Key_Up);
    EXPECT_EQ(count->value(), 128);
}

TEST_F(ListDialogTest, ValuesTypedOutsideTheRangeAreBroughtIntoIt) {
    Open();
    Radio("RadioButton2")->click();
    struct Case { const char* spin; const char* typed; int expected; };
    // "40000" has five digits, passes the key filter and is then cut to 32000. Zero rises to 1
    // where the minimum is 1 but stands in UpDown1, whose minimum is 0. In "1.5" the full stop may
    // be typed but counts for nothing, so the value is 15.
    const Case cases[] = {
        {"UpDown1", "40000", 32000}, {"UpDown2", "0", 1},     {"UpDown2", "99999", 32000},
        {"UpDown6", "0", 1},         {"UpDown6", "00", 1},    {"UpDown2", "1.5", 15},
        {"UpDown7", "999", 999},     {"UpDown8", "99", 99},   {"UpDown1", "0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.spin) + " " + c.typed);
        QSpinBox* spin = Spin(c.spin);
        // No case expects 7, so a value that was simply left standing cannot pass.
        spin->setValue(7);
        spin->setFocus();
        spin->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(spin, c.typed);
        // Leaving the field settles the value, as a run or a close does.
        QTest::keyClick(spin, Qt::Key_Tab);
        EXPECT_EQ(spin->value(), c.expected);
    }

    // A value still being typed counts when the dialog closes.
    Spin("UpDown6")->setFocus();
    Child<QLineEdit>("Edit6")->selectAll();
    QTest::keyClick(Spin("UpDown6"), Qt::Key_0);
    dialog->close();
    // The 0 was still being typed, below the minimum of 1. Closing has to settle it to 1 before
    // storing, though the focus never left the field.
    EXPECT_EQ(ListSettings.count, 1);
}

TEST_F(ListDialogTest, ClosingStoresCountWindowAndDifferencesHoweverItCloses) {
    ListSettings = {17, 5, 3};
    struct Case { const char* name; std::function<void(ListDialogTest&)> close; };
    const Case cases[] = {
        {"Schließen", [](ListDialogTest& t) { QTest::mouseClick(t.Button("Button1"), Qt::LeftButton); }},
        {"Enter on Schließen",
         [](ListDialogTest& t) {
             t.Button("Button1")->setFocus();
             QTest::keyClick(t.Button("Button1"), Qt::Key_Return);
         }},
        {"Esc", [](ListDialogTest& t) { QTest::keyClick(t.Spin("UpDown7"), Qt::Key_Escape); }},
        {"close box", [](ListDialogTest& t) { t.dialog->close(); }},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        // Shown modally as the main window does, closed from its own loop.
        dialog = std::make_unique<TPWListe>(&mainWindow, [this] { return request; });
        // The first round finds 17, 5 and 3, the later ones what the round before stored, so
        // storing and loading are both tested.
        EXPECT_EQ(Spin("UpDown6")->value(), ListSettings.count);
        EXPECT_EQ(Spin("UpDown7")->value(), ListSettings.window);
        EXPECT_EQ(Spin("UpDown8")->value(), ListSettings.minDifferences);
        // New numbers in each round, 101, 201 and 11 in the first, so a value left from an earlier
        // round cannot pass. The highest, 104, 204 and 14, stay inside the spinners' ranges.
        const ListSettingsData expected{100 + round, 200 + round, 10 + round};
        // Arranged before exec(), which returns after the dialog has closed; the lambda runs
        // inside its event loop.
        WhenModal([&](QWidget*) {
            Spin("UpDown6")->setValue(expected.count);
            Spin("UpDown7")->setValue(expected.window);
            Spin("UpDown8")->setValue(expected.minDifferences);
            c.close(*this);
        });
        dialog->exec();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(ListSettings.count, expected.count);
        EXPECT_EQ(ListSettings.window, expected.window);
        EXPECT_EQ(ListSettings.minDifferences, expected.minDifferences);
    }
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ListDialogTest, HilfeAndF1OpenTopic15) {
    Open();
    QTest::mouseClick(Button("Button2"), Qt::LeftButton);
    QTest::keyClick(Spin("UpDown6"), Qt::Key_F1);
    // One entry from the button and one from F1 pressed in a field.
    EXPECT_EQ(platform.helpTopics, (std::vector<int>{15, 15}));
    EXPECT_TRUE(dialog->isVisible());
}

// ---------------------------------------------------------------------------
// Runs

TEST_F(ListDialogTest, CapsAreShownInTheSpinnersUsedByTheRunAndStored) {
    // The last two numbers are what the spinners show after the run has capped window and
    // minDifferences.
    struct Case {
        const char* name;
        PasswordRequest request;
        int count, window, minDifferences;
        int shownWindow, shownDifferences;
    };
    // The window is capped at the count: 10 becomes 5 for five passwords. The differences are
    // capped at the shortest length, so 10 becomes 6 for lengths 6 to 8. For a pattern the cap is
    // the number of escapes whose digits are not 00: "\01AAA$02" has two, so 5 becomes 2, and
    // "\00$00" has none, so 3 becomes 0.
    const Case cases[] = {
        {"options: M above the minimum length", Options(kLowercase | kDigits, 6, 8), 4, 3, 10, 3, 6},
        {"options: M within the minimum length", Options(kLowercase, 6, 9), 3, 2, 4, 2, 4},
        {"pattern with two drawing escapes", Pattern("\\01AAA$02"), 4, 4, 5, 4, 2},
        {"escapes whose digits are not 00", Pattern("\\10\\20"), 3, 3, 5, 3, 2},
        {"only literal escapes", Pattern("\\00$00"), 3, 3, 3, 3, 0},
        {"N above the count", Options(kLowercase, 2, 2), 5, 10, 1, 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        request = c.request;
        ListSettings = {c.count, c.window, c.minDifferences};
        Open();
        RandomSource::Seed(kSeed);
        SetStir();
        const RunRecord run = Run();
        EXPECT_EQ(Spin("UpDown7")->value(), c.shownWindow);
        EXPECT_EQ(Spin("UpDown8")->value(), c.shownDifferences);
        ASSERT_TRUE(run.viewerShown);
        EXPECT_TRUE(platform.messages.empty());

        ListRunParams params;
        params.request = c.request;
        params.count = c.count;
        // The comparison run gets the capped values. Equal texts then show that the window's run
        // worked with them and did not merely display them.
        params.window = c.shownWindow;
        params.minDifferences = c.shownDifferences;
        EXPECT_EQ(run.viewerText, CoreRun(params));
        EXPECT_EQ(Lines(run.viewerText).size(), static_cast<std::size_t>(c.count));

        // Closing stores the spinners, so the capped values replace the ones set at the start of
        // the round.
        dialog->close();
        EXPECT_EQ(ListSettings.count, c.count);
        EXPECT_EQ(ListSettings.window, c.shownWindow);
        EXPECT_EQ(ListSettings.minDifferences, c.shownDifferences);
    }
}

TEST_F(ListDialogTest, LabelsOfEveryKindThroughTheWindow) {
    const QLocale regional = RegionalLocale();
    struct Case {
        const char* name;
        std::function<void(ListDialogTest&)> set;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"none", [](ListDialogTest&) {}, {"", "", ""}},
        {"numbered from 0 by 5",
         [](ListDialogTest& t) {
             t.Radio("RadioButton2")->click();
             t.Spin("UpDown1")->setValue(0);
             t.Spin("UpDown2")->setValue(5);
         },
         {"0: ", "5: ", "10: "}},
        {"weekdays from Sonntag by 1",
         [](ListDialogTest& t) {
             t.Radio("RadioButton3")->click();
             // Index 6 is Sonntag, counted from Montag as 0. Names are filled up with spaces to
             // ten characters, the length of Donnerstag, so that the passwords line up.
             t.Child<QComboBox>("ComboBox1")->setCurrentIndex(6);
         },
         {"Sonntag   : ", "Montag    : ", "Dienstag  : "}},
        {"weekdays from Sonntag by 7",
         [](ListDialogTest& t) {
             t.Radio("RadioButton3")->click();
             t.Child<QComboBox>("ComboBox1")->setCurrentIndex(6);
             // Seven days on is the same weekday: (6 + 7) % 7 = 6.
             t.Spin("UpDown3")->setValue(7);
         },
         {"Sonntag   : ", "Sonntag   : ", "Sonntag   : "}},
        {"weekdays from Sonntag by 8",
         [](ListDialogTest& t) {
             t.Radio("RadioButton3")->click();
             t.Child<QComboBox>("ComboBox1")->setCurrentIndex(6);
             // Eight days act like one: (6 + 8) % 7 = 0, Montag. The expected labels equal those
             // of the step of 1.
             t.Spin("UpDown3")->setValue(8);
         },
         {"Sonntag   : ", "Montag    : ", "Dienstag  : "}},
        {"weekdays from Donnerstag by 3",
         [](ListDialogTest& t) {
             t.Radio("RadioButton3")->click();
             t.Child<QComboBox>("ComboBox1")->setCurrentIndex(3);
             // From 3 the index goes to 6 and then to (6 + 3) % 7 = 2: Donnerstag, Sonntag,
             // Mittwoch.
             t.Spin("UpDown3")->setValue(3);
         },
         {"Donnerstag: ", "Sonntag   : ", "Mittwoch  : "}},
        {"dates by 1 over a leap day",
         [](ListDialogTest& t) {
             t.Radio("RadioButton4")->click();
             // 2024 is a leap year, so 29 February comes between the 28th and 1 March.
             t.Child<QDateEdit>("DateTimePicker1")->setDate(QDate(2024, 2, 28));
         },
         {DateLabelText(regional, QDate(2024, 2, 28)) + ": ", DateLabelText(regional, QDate(2024, 2, 29)) + ": ",
          DateLabelText(regional, QDate(2024, 3, 1)) + ": "}},
        {"dates by 40",
         [](ListDialogTest& t) {
             t.Radio("RadioButton4")->click();
             t.Child<QDateEdit>("DateTimePicker1")->setDate(QDate(1999, 12, 31));
             // 31 days lead to 31 January and 9 more to 9 February. As 2000 was a leap year, the
             // next 40 are 20 to 29 February and 20 more to 20 March.
             t.Spin("UpDown4")->setValue(40);
         },
         {DateLabelText(regional, QDate(1999, 12, 31)) + ": ", DateLabelText(regional, QDate(2000, 2, 9)) + ": ",
          DateLabelText(regional, QDate(2000, 3, 20)) + ": "}},
        {"times from 23:30:00 by 1 past midnight",
         [](ListDialogTest& t) {
             t.Radio("RadioButton5")->click();
             // The hour wraps from 23 to 0. The date moves on unseen, since the label shows the
             // time of day alone.
             t.Child<QDateTimeEdit>("DateTimePicker2")->setDateTime(QDateTime(QDate(2024, 3, 30), QTime(23, 30)));
         },
         {TimeLabelText(regional, QTime(23, 30)) + ": ", TimeLabelText(regional, QTime(0, 30)) + ": ",
          TimeLabelText(regional, QTime(1, 30)) + ": "}},
        {"times from 06:15:42 by 25",
         [](ListDialogTest& t) {
             t.Radio("RadioButton5")->click();
             t.Child<QDateTimeEdit>("DateTimePicker2")->setDateTime(QDateTime(QDate(2024, 1, 1), QTime(6, 15, 42)));
             // The step is in hours: 25 are a day and an hour, so the shown hour rises by one
             // while minutes and seconds stay.
             t.Spin("UpDown5")->setValue(25);
         },
         {TimeLabelText(regional, QTime(6, 15, 42)) + ": ", TimeLabelText(regional, QTime(7, 15, 42)) + ": ",
          TimeLabelText(regional, QTime(8, 15, 42)) + ": "}},
    };
    // With a window and a minimum of 0 no password is turned down for being too similar, so a run
    // takes the first three the engine builds, whatever the labels are.
    ListSettings = {3, 0, 0};
    const std::vector<std::string> passwords = EnginePasswords(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        c.set(*this);
        RandomSource::Seed(kSeed);
        SetStir();
        const RunRecord run = Run();
        ASSERT_TRUE(run.viewerShown);
        std::string expected;
        // A line is label, password and CR LF. Labels already include the colon and space; for
        // "Kein" they are empty and the password stands alone.
        for (std::size_t i = 0; i < c.labels.size(); ++i) expected += c.labels[i] + passwords[i] + "\r\n";
        EXPECT_EQ(run.viewerText, expected);
    }
}

TEST_F(ListDialogTest, LabelTextsFollowTheLocalesFormats) {
    struct Case { QLocale locale; std::string date; std::string time; };
    // The locales are handed in directly, so the results do not depend on the settings of the
    // machine.
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "16.12.2025", "23:30:05"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/16/2025", "11:30:05 PM"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "16/12/2025", "23:30:05"},
        {QLocale::c(), "16 Dec 2025", "23:30:05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(DateLabelText(c.locale, QDate(2025, 12, 16)), c.date);
        EXPECT_EQ(TimeLabelText(c.locale, QTime(23, 30, 5)), c.time);
    }
}

// Sets the locale the program takes for the system's, for one test.
class DefaultLocale {
public:
    // By the time this body runs, previous_ has been built. A default-constructed QLocale is a
    // copy of the current default, so it holds the old locale for the destructor to put back.
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(previous_); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    QLocale previous_;
};

TEST_F(ListDialogTest, PickersAndLabelsShowOneFormatTheSystemsOrGermanWhereItHasNone) {
    struct Case { const char* name; QLocale system; const char* date; const char* time; };
    // With the C locale the window falls back to German formats, although DateLabelText itself,
    // handed that locale in the test above, writes "16 Dec 2025".
    const Case cases[] = {
        {"C", QLocale::c(), "16.12.2025", "23:30:05"},
        {"German", QLocale(QLocale::German, QLocale::Germany), "16.12.2025", "23:30:05"},
        {"US English", QLocale(QLocale::English, QLocale::UnitedStates), "12/16/2025", "11:30:05 PM"},
        {"British English", QLocale(QLocale::English, QLocale::UnitedKingdom), "16/12/2025", "23:30:05"},
    };
    ListSettings = {1, 0, 0};
    const std::string password = EnginePasswords(1)[0];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In force before Open(), so that the fields and the labels of the run both see it.
        DefaultLocale system(c.system);
        Open();
        Child<QDateEdit>("DateTimePicker1")->setDate(QDate(2025, 12, 16));
        Child<QDateTimeEdit>("DateTimePicker2")->setDateTime(QDateTime(QDate(2025, 12, 16), QTime(23, 30, 5)));
        EXPECT_EQ(Child<QDateEdit>("DateTimePicker1")->text().toStdString(), c.date);
        EXPECT_EQ(Child<QDateTimeEdit>("DateTimePicker2")->text().toStdString(), c.time);
        for (const char* kind : {"RadioButton4", "RadioButton5"}) {
            Radio(kind)->click();
            RandomSource::Seed(kSeed);
            SetStir();
            const RunRecord run = Run();
            // Converted to std::string because comparing two char pointers would compare addresses
            // and not the names.
            const std::string label = kind == std::string("RadioButton4") ? c.date : c.time;
            EXPECT_EQ(run.viewerText, label + ": " + password + "\r\n") << kind;
        }
        // The dialog goes while this locale is still the default; system puts the old one back at
        // the end of the round.
        dialog.reset();
    }
}

TEST_F(ListDialogTest, ProgressWindowCountsUpAndGoesBeforeTheViewerShows) {
    ListSettings = {3, 0, 0};
    Open();
    dialog->move(0, 0);  // the run's windows still centre over the main window
    TPWListe2* seen = nullptr;
    QPoint seenAt;
    // Starts as true, so the check for false below can pass only if the timer really saw the
    // window.
    bool modal = true;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        // Notes the first sighting and nothing later. The window is destroyed at the end of the
        // run, so afterwards seen may be tested against null but not followed.
        if (seen == nullptr && Progress() != nullptr && Progress()->isVisible()) {
            seen = Progress();
            seenAt = seen->pos();
            modal = seen->isModal();
        }
    });
    look.start(0);
    RandomSource::Seed(kSeed);
    const RunRecord run = Run();
    look.stop();

    EXPECT_EQ(run.progressWindowsShown, 1);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seenAt, PlaceOverOwner(mainWindow.frameGeometry(), mainWindow.size(), QSize(370, 242), false));
    EXPECT_FALSE(modal);
    // The bar shows the percentage rounded down: 1 of 3 gives 33 and 2 of 3 gives 66. The first
    // pair is painted before the run has set its count, hence "0 von 0".
    const std::vector<std::pair<int, QString>> expected = {
        {0, "0 von 0"}, {33, "1 von 3"}, {66, "2 von 3"}, {100, "3 von 3"}};
    EXPECT_EQ(run.progress, expected);
    EXPECT_TRUE(run.viewerShown);
    EXPECT_TRUE(run.progressGoneBeforeViewer);
    EXPECT_TRUE(run.viewerCentredOverMainWindow);
    EXPECT_EQ(Progress(), nullptr);
    EXPECT_EQ(dialog->findChild<TEditor*>(), nullptr) << "the viewer is destroyed after it closes";
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(Button("Button3")->isEnabled());
}

TEST_F(ListDialogTest, CancelBeforeTheFirstPasswordShowsTheMessageAndAnEmptyViewer) {
    ListSettings = {4, 0, 0};
    Open();
    bool progressAtMessage = false;
    // Looks at the moment of the message: the progress window has to be there still and may go
    // before the viewer appears.
    platform.onMessage = [&](const RecordedMessage&) { progressAtMessage = Progress() != nullptr; };
    // Pressed at the run's first turn of the event loop, after the first candidate.
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        // The timer was started ahead of the run and may fire before the progress window exists;
        // such turns do nothing.
        if (Progress() == nullptr) return;
        // Stopped before the click, so that the next turns do not press again.
        press.stop();
        QTest::mouseClick(Progress()->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    });
    press.start(0);
    const RunRecord first = Run();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "Sie haben die Erzeugung der Passwortliste abgebrochen. Es wurden bis jetzt 0 Passwörter erzeugt, "
              "diese werden angezeigt.");
    EXPECT_EQ(platform.messages[0].caption, "Information");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Information);
    EXPECT_TRUE(progressAtMessage);
    EXPECT_TRUE(first.viewerShown);
    // A run cancelled with nothing accepted still opens the viewer, with an empty text.
    EXPECT_EQ(first.viewerText, "");
    EXPECT_TRUE(first.progressGoneBeforeViewer);

    // The next run starts afresh: the earlier cancel does not reach it.
    platform.messages.clear();
    const RunRecord second = Run();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(Lines(second.viewerText).size(), 4u);
}

TEST_F(ListDialogTest, RefusedRunsShowTheirMessageAndNoViewer) {
    struct Case { const char* name; PasswordRequest request; int minDifferences; int shownDifferences; const char* message; };
    // The empty pattern has no escapes, so the cap takes 3 down to 0; the options allow up to 6
    // and leave 3. The changed spinner shows that capping happens before the run is refused.
    const Case cases[] = {
        {"no class ticked", Options(0, 6, 10), 3, 3, "Sie müssen mindestens einen Zeichen-Typ angeben!"},
        {"empty pattern", Pattern(""), 3, 0, "Sie haben noch kein Passwort-Muster angegeben!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        request = c.request;
        ListSettings = {5, 2, c.minDifferences};
        // Cleared by hand because this loop keeps the same platform object, and one message is
        // expected per case.
        platform.messages.clear();
        Open();
        const RunRecord run = Run();
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, c.message);
        EXPECT_EQ(platform.messages[0].caption, "Fehler");
        EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(Spin("UpDown8")->value(), c.shownDifferences);
        // The progress window appears even for a refused run; the viewer must not.
        EXPECT_EQ(run.progressWindowsShown, 1);
        EXPECT_FALSE(run.viewerShown);
        EXPECT_EQ(Progress(), nullptr);
        EXPECT_EQ(dialog->findChild<TEditor*>(), nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(Button("Button3")->isEnabled());
    }
}

TEST_F(ListDialogTest, UnsatisfiableRunKeepsTryingUntilCancelledAndTakesNoOtherInput) {
    // Two lowercase letters that must differ in both places from all earlier
    // ones: at most 26 passwords exist.
    request = Pattern("\\01\\01");
    struct Case { const char* name; std::function<void(TPWListe2*)> cancel; };
    const Case cases[] = {
        {"Abbrechen", [](TPWListe2* p) { QTest::mouseClick(p->findChild<QPushButton*>("Button1"), Qt::LeftButton); }},
        {"close box", [](TPWListe2* p) { p->close(); }},
        {"Esc", [](TPWListe2* p) { QTest::keyClick(p, Qt::Key_Escape); }},
        {"Enter", [](TPWListe2* p) { QTest::keyClick(p->findChild<QPushButton*>("Button1"), Qt::Key_Return); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 50 passwords are asked for where 26 can exist, and a window of 50 compares a candidate
        // with everything accepted so far, so the run cannot finish by itself.
        ListSettings = {50, 50, 2};
        platform.messages.clear();
        Open();
        Radio("RadioButton2")->click();
        Spin("UpDown6")->setFocus();
        RandomSource::Seed(kSeed);
        SetStir();

        // Acts once the run is well under way: tries the dialog, then cancels.
        int ticks = 0;
        bool cancelled = false;
        QTimer during;
        QObject::connect(&during, &QTimer::timeout, [&] {
            TPWListe2* progress = Progress();
            // The bar leaves 0 when the first password is accepted, as 1 of 50 is 2 percent.
            // Waiting for that means the cancelled list holds at least one line, which is checked
            // after the run.
            if (cancelled || progress == nullptr || progress->findChild<QProgressBar*>()->value() == 0) return;
            if (++ticks < 5) return;
            cancelled = true;
            // Disabled controls keep the user out of the dialog while the run handles events. The
            // progress window has to stay enabled, or the run could not be cancelled.
            EXPECT_FALSE(Button("Button3")->isEnabled());
            EXPECT_FALSE(Button("Button1")->isEnabled());
            EXPECT_FALSE(Radio("RadioButton1")->isEnabled());
            EXPECT_FALSE(Spin("UpDown6")->isEnabled());
            dialog->Button3Click();  // a second run cannot start
            EXPECT_EQ(dialog->findChildren<TPWListe2*>().size(), 1);
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
            EXPECT_FALSE(dialog->close());
            // Called directly, as Button3Click was above, because a disabled button takes no
            // clicks. The handler itself has to refuse while a run is on.
            dialog->Button1Click();
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(ListSettings.count, 50) << "a close would have stored the spinners";
            EXPECT_TRUE(progress->isEnabled());
            EXPECT_TRUE(progress->isVisible());
            c.cancel(progress);
            // Cancelling just raises the flag. The run notices it later and closes its windows
            // itself.
            EXPECT_EQ(ListCancelRequested, 1);
            EXPECT_TRUE(progress->isVisible()) << "it goes when the run ends";
        });
        during.start(5);
        const RunRecord run = Run();
        during.stop();

        ASSERT_TRUE(cancelled);
        ASSERT_TRUE(run.viewerShown);
        const std::vector<std::string> lines = Lines(run.viewerText);
        const int accepted = static_cast<int>(lines.size());
        EXPECT_GE(accepted, 1);
        EXPECT_LE(accepted, 26);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, CancelledListMessage(accepted));
        EXPECT_EQ(platform.messages[0].caption, "Information");

        ListRunParams params;
        params.request = request;
        // How far the run got depends on timing, so the comparison run is asked for exactly as
        // many as were accepted. Started from the same seed, it has to accept the same ones in the
        // same order.
        params.count = accepted;
        params.window = 50;
        params.minDifferences = 2;
        // Start 1 and step 1 are the values with which UpDown1 and UpDown2 open; the test changed
        // neither.
        params.label = {ListLabelKind::Numbered, 1, 1};
        EXPECT_EQ(run.viewerText, CoreRun(params));

        // Back to normal once the run is over, the enabling rule intact.
        EXPECT_TRUE(Button("Button3")->isEnabled());
        // The numbered row is usable again and the weekday row is not: the run must restore the
        // rule of the radio buttons and not simply enable everything.
        EXPECT_TRUE(Spin("UpDown1")->isEnabled());
        EXPECT_FALSE(Child<QWidget>("ComboBox1")->isEnabled());
        // The click gave the button the focus, and disabling it for the run took that away, so it
        // has to be given back.
        EXPECT_EQ(dialog->focusWidget(), Button("Button3")) << "the focus comes back";
        dialog->close();
        EXPECT_EQ(ListSettings.count, 50);
    }
}

TEST_F(ListDialogTest, DateLabelsEndAtTheCalendarsLastDayWithTheListSoFar) {
    ListSettings = {5, 0, 0};
    Open();
    Radio("RadioButton4")->click();
    // 30 and 31 December 9999 give two labels. The next day would fall in the year 10000, so the
    // run of five ends after two and reports that number.
    Child<QDateEdit>("DateTimePicker1")->setDate(QDate(9999, 12, 30));
    const std::vector<std::string> passwords = EnginePasswords(2);
    RandomSource::Seed(kSeed);
    SetStir();
    const RunRecord run = Run();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, LabelOutOfRangeMessage(2));
    EXPECT_EQ(platform.messages[0].caption, "Information");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Information);
    ASSERT_TRUE(run.viewerShown);
    EXPECT_TRUE(run.progressGoneBeforeViewer);
    const QLocale regional = RegionalLocale();
    EXPECT_EQ(run.viewerText, DateLabelText(regional, QDate(9999, 12, 30)) + ": " + passwords[0] + "\r\n" +
                                  DateLabelText(regional, QDate(9999, 12, 31)) + ": " + passwords[1] + "\r\n");
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ListDialogTest, EnterInAFieldRunsTheListWithTheTypedValue) {
    ListSettings = {1, 0, 0};
    Open();
    QSpinBox* count = Spin("UpDown6");
    count->setFocus();
    Child<QLineEdit>("Edit6")->selectAll();
    // Declared outside the block because the watch writes into it; the block ends the watch before
    // the record is read.
    RunRecord record;
    {
        RunWatch watch(dialog.get(), &mainWindow, record);
        QTest::keyClicks(count, "2");
        // The 2 replaced the selected text and is not yet settled by leaving the field. Return
        // reaches the default button, Button3, and the run has to use 2 and not the stored 1.
        QTest::keyClick(count, Qt::Key_Return);
    }
    ASSERT_TRUE(record.viewerShown);
    EXPECT_EQ(Lines(record.viewerText).size(), 2u);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ListDialogTest, EveryControlTheKeyboardReachesSaysWhatItIs) {
    dialog = std::make_unique<TPWListe>(&mainWindow, [this] { return request; });
    EXPECT_EQ(UnnamedControls(dialog.get()), std::vector<std::string>{});
    // A spinner and its inner field carry the same name, since the field holds the focus for the
    // spinner and may be what a screen reader announces.
    struct Case { const char* control; const char* name; };
    const Case cases[] = {
        {"UpDown1", "Startnummer"},
        {"Edit1", "Startnummer"},
        {"UpDown2", "Schrittweite der Nummern"},
        {"Edit2", "Schrittweite der Nummern"},
        {"UpDown3", "Schrittweite der Wochentage"},
        {"Edit3", "Schrittweite der Wochentage"},
        {"DateTimePicker1", "Startdatum"},
        {"UpDown4", "Schrittweite in Tagen"},
        {"Edit4", "Schrittweite in Tagen"},
        {"DateTimePicker2", "Startzeit"},
        {"UpDown5", "Schrittweite in Stunden"},
        {"Edit5", "Schrittweite in Stunden"},
        {"UpDown6", "Anzahl zu generierender Passwörter"},
        {"Edit6", "Anzahl zu generierender Passwörter"},
        {"UpDown7", "Anzahl der verglichenen letzten Passwörter"},
        {"Edit7", "Anzahl der verglichenen letzten Passwörter"},
        {"UpDown8", "Mindestzahl unterschiedlicher Zeichen"},
        {"Edit8", "Mindestzahl unterschiedlicher Zeichen"},
    };
    for (const auto& c : cases) EXPECT_EQ(AccessibleNameOf(dialog.get(), c.control), c.name) << c.control;

    // Qt names a drop-down list on Linux after its value and leaves its name
    // to the caption that labels it; elsewhere the name is its own.
    auto* weekday = Child<QComboBox>("ComboBox1");
    EXPECT_EQ(weekday->accessibleName(), "Starttag");
    QStringList labels;
    // A relation is a pair of the related object and the kind of relation. Asking for Label gives
    // the objects that label the combo box, and their names are collected.
    for (const auto& relation : QAccessible::queryAccessibleInterface(weekday)->relations(QAccessible::Label)) {
        labels << relation.first->text(QAccessible::Name);
    }
    EXPECT_TRUE(labels.contains("Startwert:")) << labels.join(", ").toStdString();
    // The opened list is a widget of its own, so it needs the name as well.
    EXPECT_EQ(weekday->view()->accessibleName(), "Starttag");
}

}  // namespace
