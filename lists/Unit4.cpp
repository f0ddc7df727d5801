#include "lists/Unit4.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <algorithm>
#include <chrono>

#include "qt/DialogPlacement.h"
#include "qt/Fonts.h"
#include "qt/Platform.h"
#include "qt/QtText.h"
#include "lists/Unit13.h"
#include "lists/Unit7.h"
#include "plugins/PluginHost.h"
#include "ui_Unit4.h"

namespace {

constexpr int kHelpTopic = 15;
constexpr std::int64_t kSecondsPerDay = 86400;

const QDate kEpoch(1970, 1, 1);

bool IsDigits(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// Regional formats may separate with spaces Windows-1252 lacks (U+202F
// before "AM", for one); those become plain blanks, not nothing.
std::string ToLabelText(const QString& text) {
    QString plain = text;
    for (QChar& c : plain) {
        if (c.category() == QChar::Separator_Space && c.unicode() > 0xFF) c = QLatin1Char(' ');
    }
    return ToProgramText(plain);
}

// Drops the time-zone fields ("t" .. "tttt") of a time format, leaving
// quoted text alone.
QString WithoutTimeZone(const QString& format) {
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) continue;
        out += c;
    }
    return out.simplified();
}

// The short date format with a four-digit year: the picker spans ten
// thousand years, which two digits cannot tell apart.
QString WithFullYear(const QString& format) {
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted || c != QLatin1Char('y')) {
            out += c;
            ++i;
            continue;
        }
        qsizetype run = 0;
        while (i + run < format.size() && format[i + run] == QLatin1Char('y')) ++run;
        out += QStringLiteral("yyyy");
        i += run;
    }
    return out;
}

QString DateFormat(const QLocale& locale) { return WithFullYear(locale.dateFormat(QLocale::ShortFormat)); }

QString TimeFormat(const QLocale& locale) { return WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)); }

}  // namespace

// ---------------------------------------------------------------------------
// Spinner fields

QValidator::State RangedUpDownEdit::validate(QString& text, int& pos) const {
    const QValidator::State state = UpDownEdit::validate(text, pos);
    if (state != QValidator::Invalid) return state;
    // A number beyond the range may stand while typing; fixup brings it in.
    QString digits = text;
    digits.remove(QLatin1Char('.'));
    return IsDigits(digits) ? QValidator::Intermediate : state;
}

void RangedUpDownEdit::fixup(QString& input) const {
    UpDownEdit::fixup(input);
    QString digits = input;
    digits.remove(QLatin1Char('.'));
    if (!IsDigits(digits)) return;
    // More digits than an int holds lie above every range anyway.
    const qlonglong typed = digits.size() > 9 ? qlonglong(maximum()) + 1 : digits.toLongLong();
    input = textFromValue(int(std::clamp<qlonglong>(typed, minimum(), maximum())));
}

// ---------------------------------------------------------------------------
// Labels

QLocale RegionalLocale() {
    const QLocale regional;
    if (regional.language() == QLocale::C) return QLocale(QLocale::German, QLocale::Germany);
    return regional;
}

std::string DateLabelText(const QLocale& locale, const QDate& date) {
    return ToLabelText(locale.toString(date, DateFormat(locale)));
}

std::string TimeLabelText(const QLocale& locale, const QTime& time) {
    return ToLabelText(locale.toString(time, TimeFormat(locale)));
}

LabelFormatters RegionalLabelFormatters() {
    LabelFormatters formatters;
    const QLocale regional = RegionalLocale();
    formatters.date = [regional](std::int64_t day) { return DateLabelText(regional, kEpoch.addDays(day)); };
    formatters.timeOfDay = [regional](std::int64_t second) {
        return TimeLabelText(regional, QTime(0, 0).addSecs(static_cast<int>(second)));
    };
    return formatters;
}

// ---------------------------------------------------------------------------
// The dialog

TPWListe::TPWListe(QWidget* owner, RequestSource currentRequest)
    : QDialog(owner), ui(std::make_unique<Ui::TPWListe>()), help_(this, kHelpTopic), mainWindow_(owner),
      currentRequest_(std::move(currentRequest)) {
    ui->setupUi(this);
    setFont(DialogFont());
    // A dialog border: the designed client size, a close box and nothing else.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());

    struct Range { RangedUpDownEdit* spin; const char* field; int minimum; int maximum; };
    const Range ranges[] = {
        {ui->UpDown1, "Edit1", 0, kLabelStartMax},
        {ui->UpDown2, "Edit2", kLabelStepMin, kLabelStepMax},
        {ui->UpDown3, "Edit3", kLabelStepMin, kLabelStepMax},
        {ui->UpDown4, "Edit4", kLabelStepMin, kLabelStepMax},
        {ui->UpDown5, "Edit5", kLabelStepMin, kLabelStepMax},
        {ui->UpDown6, "Edit6", kListCountMin, kListCountMax},
        {ui->UpDown7, "Edit7", 0, kListWindowMax},
        {ui->UpDown8, "Edit8", 0, kListMinDifferencesMax},
    };
    for (const Range& r : ranges) {
        r.spin->setRange(r.minimum, r.maximum);
        r.spin->setWrapping(false);
        r.spin->FilterTypedKeys();
        // The spinners' own edit fields play Edit1 .. Edit8.
        r.spin->Field()->setObjectName(QString::fromLatin1(r.field));
    }
    ui->GroupBox1->installEventFilter(this);
    // A spinner's own field and the weekday list's popup are controls of
    // their own to a screen reader; each says what its owner says.
    for (QAbstractSpinBox* spin : findChildren<QAbstractSpinBox*>()) {
        if (QLineEdit* field = spin->findChild<QLineEdit*>()) field->setAccessibleName(spin->accessibleName());
    }
    ui->ComboBox1->view()->setAccessibleName(ui->ComboBox1->accessibleName());

    // The pickers show what the labels will show.
    const QLocale regional = RegionalLocale();
    ui->DateTimePicker1->setLocale(regional);
    ui->DateTimePicker1->setDisplayFormat(DateFormat(regional));
    ui->DateTimePicker1->setDateRange(kEpoch.addDays(kFirstLabelDay), kEpoch.addDays(kLastLabelDay));
    ui->DateTimePicker1->setCalendarPopup(false);
    ui->DateTimePicker2->setLocale(regional);
    ui->DateTimePicker2->setDisplayFormat(TimeFormat(regional));
    ui->DateTimePicker2->setCalendarPopup(false);

    for (QRadioButton* radio :
         {ui->RadioButton1, ui->RadioButton2, ui->RadioButton3, ui->RadioButton4, ui->RadioButton5}) {
        // toggled, not clicked: the arrow keys move the choice too.
        connect(radio, &QRadioButton::toggled, this, &TPWListe::RadioButton1Click);
    }
    connect(ui->Button1, &QPushButton::clicked, this, &TPWListe::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TPWListe::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TPWListe::Button3Click);

    FormCreate();
    CenterOverOwner(this, owner, false);
}

TPWListe::~TPWListe() = default;

void TPWListe::FormCreate() {
    ui->ComboBox1->setCurrentIndex(0);  // Montag

    const QDateTime now = QDateTime::fromSecsSinceEpoch(CurrentPlatform().NowSeconds());
    ui->DateTimePicker1->setDate(now.date());
    ui->DateTimePicker2->setDateTime(QDateTime(now.date(), now.time()));

    RadioButton1Click();

    ui->UpDown6->setValue(ListSettings.count);
    ui->UpDown7->setValue(ListSettings.window);
    ui->UpDown8->setValue(ListSettings.minDifferences);
}

void TPWListe::RadioButton1Click() {
    const struct Row { QRadioButton* radio; std::initializer_list<QWidget*> controls; } rows[] = {
        {ui->RadioButton2, {ui->Label1, ui->UpDown1, ui->Label2, ui->UpDown2}},
        {ui->RadioButton3, {ui->Label3, ui->ComboBox1, ui->Label4, ui->UpDown3, ui->Label5}},
        {ui->RadioButton4, {ui->Label6, ui->DateTimePicker1, ui->Label7, ui->UpDown4, ui->Label8}},
        {ui->RadioButton5, {ui->Label9, ui->DateTimePicker2, ui->Label10, ui->UpDown5, ui->Label11}},
    };
    for (const Row& row : rows) {
        for (QWidget* control : row.controls) control->setEnabled(row.radio->isChecked());
    }
}

void TPWListe::Button1Click() { reject(); }

void TPWListe::Button2Click() { help_.Show(); }

void TPWListe::done(int result) {
    // A run in progress keeps the dialog; its close would pull the run's
    // windows away under it.
    if (running_) return;
    FormClose();
    QDialog::done(result);
}

void TPWListe::FormClose() {
    InterpretTypedValues();
    ListSettings.count = ui->UpDown6->value();
    ListSettings.window = ui->UpDown7->value();
    ListSettings.minDifferences = ui->UpDown8->value();
}

// What stands typed in a field is the spinner's position from here on,
// brought into the spinner's range.
void TPWListe::InterpretTypedValues() {
    for (QSpinBox* spin : {ui->UpDown1, ui->UpDown2, ui->UpDown3, ui->UpDown4, ui->UpDown5, ui->UpDown6,
                           ui->UpDown7, ui->UpDown8}) {
        spin->interpretText();
    }
}

ListLabel TPWListe::CurrentLabel() const {
    ListLabel label;
    if (ui->RadioButton2->isChecked()) {
        label.kind = ListLabelKind::Numbered;
        label.start = ui->UpDown1->value();
        label.step = ui->UpDown2->value();
    } else if (ui->RadioButton3->isChecked()) {
        label.kind = ListLabelKind::Weekday;
        label.start = ui->ComboBox1->currentIndex() + 1;
        label.step = ui->UpDown3->value();
    } else if (ui->RadioButton4->isChecked()) {
        label.kind = ListLabelKind::Date;
        label.start = kEpoch.daysTo(ui->DateTimePicker1->date());
        label.step = ui->UpDown4->value();
    } else if (ui->RadioButton5->isChecked()) {
        // The picker's date and time of day as local wall-clock seconds.
        const QDateTime picked = ui->DateTimePicker2->dateTime();
        label.kind = ListLabelKind::Time;
        label.start = kEpoch.daysTo(picked.date()) * kSecondsPerDay + picked.time().msecsSinceStartOfDay() / 1000;
        label.step = ui->UpDown5->value();
    }
    return label;
}

void TPWListe::BeginRun() {
    running_ = true;
    focusBeforeRun_ = focusWidget();
    // Disabling the groups keeps each control's own state (the enabling
    // rule's) for the moment they are enabled again.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->GroupBox1, ui->GroupBox2, ui->Button1, ui->Button2,
                                                      ui->Button3}) {
        w->setEnabled(false);
    }
}

void TPWListe::EndRun() {
    for (QWidget* w : std::initializer_list<QWidget*>{ui->GroupBox1, ui->GroupBox2, ui->Button1, ui->Button2,
                                                      ui->Button3}) {
        w->setEnabled(true);
    }
    running_ = false;
    if (focusBeforeRun_ != nullptr && focusBeforeRun_->isEnabled()) focusBeforeRun_->setFocus();
}

namespace {
constexpr std::chrono::microseconds kEventSlice(1000);
}  // namespace

ListRunHooks WindowRunHooks(TPWListe2& progress, TEditor& viewer) {
    ListRunHooks hooks;
    hooks.appendLine = [&viewer](const std::string& line) { viewer.AppendText(line); };
    hooks.passwordAccepted = [](const std::string& password) { CallPlugins(entry::kInformPassword, password.c_str()); };
    // A turn of the event loop costs more than a candidate, so between
    // candidates the loop turns once a millisecond at most: the windows stay
    // live and "&Abbrechen" is noticed at once, as far as anyone can tell.
    hooks.processEvents = [last = std::chrono::steady_clock::time_point()]() mutable {
        const auto now = std::chrono::steady_clock::now();
        if (now - last < kEventSlice) return;
        last = now;
        QApplication::processEvents();
    };
    hooks.cancelRequested = [] { return ListCancelRequested == 1; };
    hooks.progress = [&progress](int accepted, int total, int percent) {
        progress.SetPosition(percent);
        progress.SetCounter(accepted, total);
        progress.repaint();
    };
    hooks.formatters = RegionalLabelFormatters();
    return hooks;
}

void TPWListe::Button3Click() {
    if (running_) return;
    InterpretTypedValues();

    const ListLabel label = CurrentLabel();

    ListCancelRequested = 0;
    const int count = ui->UpDown6->value();
    int minDifferences = ui->UpDown8->value();

    // Caps shown in the spinners, so that they also reach ListSettings.
    const PasswordRequest request = currentRequest_();
    const int cappedDifferences = CapMinimumDifferences(request, minDifferences);
    if (cappedDifferences < minDifferences) {
        minDifferences = cappedDifferences;
        ui->UpDown8->setValue(minDifferences);
    }
    int window = ui->UpDown7->value();
    const int cappedWindow = CapWindow(count, window);
    if (cappedWindow < window) {
        window = cappedWindow;
        ui->UpDown7->setValue(window);
    }

    // The dialog comes back to life however the run ends, an error included.
    struct RunScope {
        TPWListe& dialog;
        bool ended = false;
        void End() {
            if (!ended) dialog.EndRun();
            ended = true;
        }
        ~RunScope() { End(); }
    } scope{*this};
    BeginRun();

    auto progress = std::make_unique<TPWListe2>(this, mainWindow_);
    progress->show();
    progress->activateWindow();
    progress->SetCounter(0, 0);
    progress->repaint();

    auto viewer = std::make_unique<TEditor>(this);
    // Owned by this dialog, so it stacks above it, but centred over the main
    // window like every dialog.
    CenterOverOwner(viewer.get(), mainWindow_, false);

    ListRunParams params;
    params.request = request;
    params.count = count;
    params.window = window;
    params.minDifferences = minDifferences;
    params.label = label;

    const ListRunResult result = RunPasswordList(params, WindowRunHooks(*progress, *viewer));

    switch (result.outcome) {
        case ListRunOutcome::Refused:
            ShowRefusal(this, QString::fromUtf8(result.refusal));
            progress.reset();
            viewer.reset();
            return;
        case ListRunOutcome::Cancelled:
            ShowCompletion(this, QString::fromStdString(CancelledListMessage(result.accepted)));
            break;
        case ListRunOutcome::LabelOutOfRange:
            ShowCompletion(this, QString::fromStdString(LabelOutOfRangeMessage(result.accepted)));
            break;
        case ListRunOutcome::Complete:
            break;
    }

    progress.reset();
    scope.End();
    viewer->exec();
}

// ---------------------------------------------------------------------------
// Keys

bool TPWListe::eventFilter(QObject* watched, QEvent* event) {
    // "A&ufzählungstyp" leads to the kind chosen, not to whichever control of
    // the group had the focus last.
    if (watched == ui->GroupBox1 && event->type() == QEvent::Shortcut) {
        for (QRadioButton* kind : {ui->RadioButton1, ui->RadioButton2, ui->RadioButton3, ui->RadioButton4,
                                   ui->RadioButton5}) {
            if (kind->isChecked()) kind->setFocus(Qt::ShortcutFocusReason);
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TPWListe::keyPressEvent(QKeyEvent* event) {
    if (running_) return;
    if (help_.OpenOnHelpKey(*event)) return;
    QDialog::keyPressEvent(event);
}
