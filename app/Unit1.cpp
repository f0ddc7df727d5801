#include "app/Unit1.h"

#include <QAction>
#include <QClipboard>
#include <QColor>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include "qt/Fonts.h"
#include "qt/Platform.h"
#include "app/ProgramSettings.h"
#include "qt/QtText.h"
#include "qt/UpDownEdit.h"
#include "app/Unit11.h"
#include "app/Unit_SonderzeichenAuswahl.h"
#include "base/Cp1252.h"
#include "base/Paths.h"
#include "engine/CodeTable.h"
#include "engine/Common.h"
#include "engine/RandomSource.h"
#include "engine/Strength.h"
#include "dialogs/Unit2.h"
#include "dialogs/VersionCheck.h"
#include "engine/Unit8.h"
#include "lists/ListGenerator.h"
#include "lists/Unit4.h"
#include "patterns/Unit3.h"
#include "plugins/PluginHost.h"
#include "plugins/PluginMenu.h"
#include "ui_Unit1.h"

namespace {

// The main window whose settings a plug-in's strength query reads.
const TForm1* strengthWindow = nullptr;

constexpr int kHelpTopic = 6;


void SetBase(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
}

// Shows a dialog modally; an error escaping it goes to the standard error
// display and the main window goes on.
template <typename Dialog, typename... Args>
void RunDialog(QWidget* owner, Args&&... args) {
    try {
        Dialog dialog(owner, std::forward<Args>(args)...);
        dialog.exec();
    } catch (const std::exception& error) {
        CurrentPlatform().ShowError(owner, QString::fromUtf8(error.what()));
    }
}

}  // namespace

TForm1::TForm1(TLoading* splash)
    : QDialog(nullptr), ui(std::make_unique<Ui::TForm1>()), help_(this, kHelpTopic) {
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(441, 250);
    move(214, 164);
    setFont(DialogFont());
    ui->Label1->setFont(DialogFont(true));
    ui->Passwort->setFont(DialogFont(true));

    // The spinners' own edit fields play Edit1 and Edit2.
    ui->UpDown1->Field()->setObjectName(QStringLiteral("Edit1"));
    ui->UpDown2->Field()->setObjectName(QStringLiteral("Edit2"));
    for (UpDownEdit* spin : {ui->UpDown1, ui->UpDown2}) {
        spin->FilterTypedKeys();
        // A screen reader meets the field as a control of its own.
        spin->Field()->setAccessibleName(spin->accessibleName());
        spin->installEventFilter(this);
        spin->Field()->installEventFilter(this);
        spin->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(spin, &QWidget::customContextMenuRequested, this,
                [this, spin](const QPoint& pos) { ShowEditMenu(spin->Field(), spin->mapToGlobal(pos)); });
    }
    for (QLineEdit* field : {ui->Vorgabetext, ui->Passwort}) {
        field->installEventFilter(this);
        field->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(field, &QWidget::customContextMenuRequested, this,
                [this, field](const QPoint& pos) { ShowEditMenu(field, field->mapToGlobal(pos)); });
    }
    GuardProgramText(ui->Passwort);
    // A longer pattern is refused with a message, never cut.
    GuardProgramText(ui->Vorgabetext, static_cast<int>(kPatternCapacity));

    // Navy and underlined, through the palette and the font: a style sheet
    // would bring Qt's style-sheet engine into the start for this one label.
    QPalette linkPalette = ui->StaticText1->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    ui->StaticText1->setPalette(linkPalette);
    QFont underlined;  // only the underline: family and size stay the dialog's
    underlined.setUnderline(true);
    ui->StaticText1->setFont(underlined);
    ui->StaticText1->installEventFilter(this);

    connect(ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(ui->Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(ui->Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(ui->Button7, &QPushButton::clicked, this, &TForm1::Button7Click);
    connect(ui->bt_Vorlagen, &QPushButton::clicked, this, &TForm1::bt_VorlagenClick);
    connect(ui->Optionen, &QRadioButton::clicked, this, &TForm1::OptionenClick);
    connect(ui->Vorgabe, &QRadioButton::clicked, this, &TForm1::OptionenClick);

    BuildMenus();

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(StirState::kTick1PeriodMs);
    connect(timer1_, &QTimer::timeout, this, &TForm1::Timer1Timer);
    timer2_ = new QTimer(this);
    timer2_->setObjectName(QStringLiteral("Timer2"));
    timer2_->setInterval(StirState::kTick2PeriodMs);
    connect(timer2_, &QTimer::timeout, this, &TForm1::Timer2Timer);
    timer1_->start();
    timer2_->start();

    firstActivation_ = true;
    FormCreate(splash);
}

TForm1::~TForm1() {
    if (strengthWindow == this) strengthWindow = nullptr;
}

void TForm1::BuildMenus() {
    popupMenu1_ = new QMenu(this);
    popupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    auto add = [](QMenu* menu, const char* name, const QString& caption) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    connect(add(popupMenu1_, "Hilfe3", QStringLiteral("&Hilfe")), &QAction::triggered, this, &TForm1::Button3Click);
    connect(add(popupMenu1_, "Hilfe2", QStringLiteral("Ü&ber das Programm")), &QAction::triggered, this,
            &TForm1::Button5Click);
    QMenu* plugins = popupMenu1_->addMenu(QStringLiteral("PlugIns"));
    plugins->setObjectName(QStringLiteral("addin1"));
    plugins->menuAction()->setObjectName(QStringLiteral("addin1Action"));
    plugins->menuAction()->setVisible(false);
    popupMenu1_->addSeparator()->setObjectName(QStringLiteral("N1"));
    connect(add(popupMenu1_, "Beenden1", QStringLiteral("Beenden")), &QAction::triggered, this,
            &TForm1::Button4Click);

    // The shortcuts are shown in the menu; the fields themselves act on them.
    popupMenu2_ = new QMenu(this);
    popupMenu2_->setObjectName(QStringLiteral("PopupMenu2"));
    rckgngig1_ = add(popupMenu2_, "Rckgngig1", QStringLiteral("&Rückgängig"));
    rckgngig1_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    n2_ = popupMenu2_->addSeparator();
    n2_->setObjectName(QStringLiteral("N2"));
    ausschneiden1_ = add(popupMenu2_, "Ausschneiden1", QStringLiteral("&Ausschneiden"));
    ausschneiden1_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    kopieren1_ = add(popupMenu2_, "Kopieren1", QStringLiteral("&Kopieren"));
    kopieren1_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    einfgen1_ = add(popupMenu2_, "Einfgen1", QStringLiteral("&Einfügen"));
    einfgen1_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    lschen1_ = add(popupMenu2_, "Lschen1", QStringLiteral("&Löschen"));
    lschen1_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    popupMenu2_->addSeparator()->setObjectName(QStringLiteral("N3"));
    allesmarkieren1_ = add(popupMenu2_, "Allesmarkieren1", QStringLiteral("Alles &markieren"));
    allesmarkieren1_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    for (QAction* action : popupMenu2_->actions()) action->setShortcutContext(Qt::WidgetShortcut);

    connect(rckgngig1_, &QAction::triggered, this, [this] { RunEditCommand(&QLineEdit::undo); });
    connect(ausschneiden1_, &QAction::triggered, this, [this] {
        if (QLineEdit* field = MenuTarget()) CutSelection(field);
    });
    connect(kopieren1_, &QAction::triggered, this, [this] {
        if (QLineEdit* field = MenuTarget()) CopySelection(field);
    });
    connect(einfgen1_, &QAction::triggered, this, [this] { RunEditCommand(&QLineEdit::paste); });
    connect(lschen1_, &QAction::triggered, this, [this] { DeleteSelection(); });
    connect(allesmarkieren1_, &QAction::triggered, this, [this] { RunEditCommand(&QLineEdit::selectAll); });
}

// ---------------------------------------------------------------------------
// Life cycle

void TForm1::FormCreate(TLoading* splash) {
    SeedRandomSource();
    // HelpFilePath and CodeTableFile were formed with ProgramDirectory.
    if (!RunVersionCheck(splash)) {
        creationEnded_ = true;
        return;
    }
    RestoreSettings();
    restored_ = ControlSettings();
    if (splash) splash->SetStatus(QStringLiteral("Lade Anwendung..."));
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    OptionenClick();
    if (splash) {
        splash->SetStayOnTop(false);
        splash->SetStatus(QStringLiteral("Suche PlugIns..."));
    }
    LoadPlugins();
    if (splash) splash->SetStatus(QStringLiteral("Aktiviere PlugIn-Startfunktionen..."));
    InformPlugins();
    ::BuildPluginMenu(PluginsMenu(), this);
    CallPlugins(entry::kDoCreate, PluginWindow(), 0, PluginSettingsPath());
    if (splash) splash->SetStayOnTop(true);
}

// 32 bits of the system's entropy: a seed from the clock would let anyone
// who knows when the program started recompute its passwords.
void TForm1::SeedRandomSource() {
    std::uint32_t seed = 0;
    if (CurrentPlatform().SystemEntropy(seed)) {
        RandomSource::Seed(seed);
        return;
    }
    RandomSource::Seed(static_cast<std::uint32_t>(CurrentPlatform().NowSeconds()));
    CurrentPlatform().ShowMessage(nullptr, QString::fromUtf8(RandomSource::kClockSeedWarning), QString::fromUtf8(kApplicationTitle),
                                  MessageIcon::Warning);
}

void TForm1::RestoreSettings() {
    const MainWindowSettings s = ReadMainWindowSettings(SettingsFile);
    if (s.winX >= 0) move(s.winX, y());
    if (s.winY >= 0) move(x(), s.winY);
    ui->Kleinbuchstaben->setChecked(s.lowercase);
    ui->Grossbuchstaben->setChecked(s.uppercase);
    ui->Zahlen->setChecked(s.digits);
    ui->Sonderzeichen->setChecked(s.specialChars);
    ui->Leerzeichen->setChecked(s.space);
    ui->Umlaute->setChecked(s.umlauts);
    (s.optionsMode ? ui->Optionen : ui->Vorgabe)->setChecked(true);
    UmlautPolicy = s.umlautPolicy;
    // The spinners hold 1..99; a stored value outside is brought into range.
    ui->UpDown1->setValue(s.minimum);
    ui->UpDown2->setValue(s.maximum);
    ui->Vorgabetext->setText(FromProgramText(s.pattern));
    SpecialCharSet = s.specialCharSet;
    ListSettings = s.lists;
    PluginsDisabled = s.pluginsDisabled;
}

MainWindowSettings TForm1::ControlSettings() const {
    MainWindowSettings s;
    s.winX = x();
    s.winY = y();
    s.lowercase = ui->Kleinbuchstaben->isChecked();
    s.uppercase = ui->Grossbuchstaben->isChecked();
    s.digits = ui->Zahlen->isChecked();
    s.specialChars = ui->Sonderzeichen->isChecked();
    s.space = ui->Leerzeichen->isChecked();
    s.umlauts = ui->Umlaute->isChecked();
    s.optionsMode = ui->Optionen->isChecked();
    s.umlautPolicy = UmlautPolicy;
    s.minimum = ui->UpDown1->value();
    s.maximum = ui->UpDown2->value();
    s.pattern = ToProgramText(ui->Vorgabetext->text());
    s.specialCharSet = SpecialCharSet;
    s.lists = ListSettings;
    return s;
}

void TForm1::SaveSettings() {
    // A value the program could not read stays the user's until the user
    // changes that very setting.
    const int error = WriteMainWindowSettings(SettingsFile, ControlSettings(), &restored_);
    // The settings are the user's data: a write that fails is said, not lost.
    if (error != 0) ReportSettingsWriteError(this, error);
}

void TForm1::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TForm1::FormActivate() {
    if (!firstActivation_) return;
    // Cleared first: the dialogs below activate the window again.
    firstActivation_ = false;
    FirstActivation();
}

void TForm1::FirstActivation() {
    if (LoadCodeTable() != 0) Button1Click();
    CallPlugins(entry::kDoFirstActivate, PluginWindow(), 0, PluginSettingsPath());
}

bool TForm1::FormCloseQuery() { return ::PluginsCanClose(PluginWindow(), 0, PluginSettingsPath()); }

void TForm1::FormClose() {
    SaveSettings();
    CallPlugins(entry::kDoClose, PluginWindow(), 0, PluginSettingsPath());
    ::RemovePluginMenu(PluginsMenu());
    ::UnloadPlugins();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    // A plug-in that closes the window (or quits) inside one of its calls:
    // the close runs once that call has returned, as any close does; its
    // library must not be released while its code is running.
    if (PluginCallInProgress()) {
        event->ignore();
        if (!closeDeferred_) {
            closeDeferred_ = true;
            QTimer::singleShot(0, this, [this] {
                closeDeferred_ = false;
                close();
            });
        }
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    closing_ = true;
    FormClose();
    timer1_->stop();
    timer2_->stop();
    event->accept();
}

// Escape and the dialog's own close paths all end in the close request.
void TForm1::reject() { close(); }

// ---------------------------------------------------------------------------
// Commands

PasswordRequest TForm1::CurrentRequest() const { return RequestOf(ControlSettings()); }

void TForm1::Button2Click() {
    const PasswordRequest request = CurrentRequest();
    if (const char* refusal = RefusalOf(request)) {
        ShowRefusal(this, QString::fromUtf8(refusal));
        return;
    }
    ui->Passwort->setText(FromProgramText(BuildPassword(request)));
    // The field's text, as the user sees and copies it.
    const std::string password = ToProgramText(ui->Passwort->text());
    CallPlugins(entry::kInformPassword, password.c_str());
}

void TForm1::Button1Click() {
    RunDialog<TCodetabelle>(this);
    const bool loaded = LoadCodeTable() == 0;
    if (!loaded) {
        ShowRefusal(this, QString::fromUtf8(kNoCodeTableMessage));
    }
    ui->Button2->setEnabled(loaded);
    ui->Button7->setEnabled(loaded);
}

void TForm1::Button3Click() { help_.Show(); }

void TForm1::Button4Click() { close(); }

void TForm1::StaticText1Click() { RunDialog<TDlg_Sonderzeichen>(this); }

void TForm1::bt_VorlagenClick() {
    PatternHandOver = ToProgramText(ui->Vorgabetext->text());
    try {
        TEditor1 editor(this);
        editor.exec();
        // "&OK" with a pattern leaves it in the hand-over; "Abb&rechen" and an
        // empty field leave the hand-over empty and the pattern as it was.
        if (!PatternHandOver.empty()) ui->Vorgabetext->setText(FromProgramText(editor.PatternFieldText()));
    } catch (const std::exception& error) {
        CurrentPlatform().ShowError(this, QString::fromUtf8(error.what()));
    }
}

void TForm1::Button5Click() { ShowAbout(this); }

void TForm1::Button7Click() {
    // The run reads the make-up as it stands when it starts; nothing here
    // can change while the dialog is modal.
    RunDialog<TPWListe>(this, TPWListe::RequestSource([this] { return CurrentRequest(); }));
}

void TForm1::Timer1Timer() { StirState::Tick1(); }

void TForm1::Timer2Timer() { StirState::Tick2(); }

void TForm1::OptionenClick() {
    const bool options = ui->Optionen->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->Kleinbuchstaben, ui->Grossbuchstaben, ui->Zahlen,
                                                      ui->Sonderzeichen, ui->Leerzeichen, ui->Umlaute, ui->Label2,
                                                      ui->Label3, ui->Label4, ui->UpDown1, ui->UpDown2}) {
        w->setEnabled(options);
    }
    ui->Vorgabetext->setEnabled(!options);
    ui->bt_Vorlagen->setEnabled(!options);
    const QColor face = palette().color(QPalette::Button);
    SetBase(ui->UpDown1, options ? Qt::white : face);
    SetBase(ui->UpDown2, options ? Qt::white : face);
    SetBase(ui->Vorgabetext, options ? face : Qt::white);
}

// ---------------------------------------------------------------------------
// The edit-field menu

void TForm1::ShowEditMenu(QLineEdit* field, const QPoint& globalPos) {
    PopupMenu2Popup(field);
    popupMenu2_->exec(globalPos);
}

void TForm1::PopupMenu2Popup(QLineEdit* field) {
    menuComponent_ = field;
    if (field == nullptr) return;
    field->setFocus();
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    rckgngig1_->setEnabled(field->isUndoAvailable());
    allesmarkieren1_->setEnabled(!field->text().isEmpty());
    const bool selection = field->hasSelectedText();
    ausschneiden1_->setEnabled(selection);
    kopieren1_->setEnabled(selection);
    lschen1_->setEnabled(selection);
    einfgen1_->setEnabled(clip != nullptr && clip->hasText() && !clip->text().isEmpty());
    const bool editable = !field->isReadOnly();
    for (QAction* action : {rckgngig1_, n2_, ausschneiden1_, lschen1_, einfgen1_}) action->setVisible(editable);
}

// The field the menu was opened on, or else the one with the focus.
QLineEdit* TForm1::MenuTarget() const {
    if (menuComponent_ != nullptr && popupMenu2_->isVisible()) return menuComponent_;
    if (auto* focused = qobject_cast<QLineEdit*>(focusWidget())) return focused;
    return menuComponent_;
}

void TForm1::RunEditCommand(void (QLineEdit::*command)()) {
    if (QLineEdit* field = MenuTarget()) (field->*command)();
}

// Copies the field's selection. From the password field it goes to the
// clipboard marked as a secret, so that clipboard managers neither keep it
// in their history nor show it.
void TForm1::CopySelection(QLineEdit* field) {
    if (field != ui->Passwort) return field->copy();
    if (!field->hasSelectedText() || field->echoMode() != QLineEdit::Normal) return;
    auto* secret = new QMimeData;
    secret->setText(field->selectedText());
    secret->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(secret);
}

// Cuts as QLineEdit does (nothing from a read-only field), copying the way
// CopySelection does.
void TForm1::CutSelection(QLineEdit* field) {
    if (!field->hasSelectedText() || field->isReadOnly()) return;
    CopySelection(field);
    field->del();
}

void TForm1::DeleteSelection() {
    QLineEdit* field = MenuTarget();
    if (field != nullptr && field->hasSelectedText() && !field->isReadOnly()) field->del();
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) { popupMenu1_->exec(event->globalPos()); }

QMenu* TForm1::PluginsMenu() const { return popupMenu1_->findChild<QMenu*>(QStringLiteral("addin1")); }

// ---------------------------------------------------------------------------
// Keys

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // "(Auswahl)" is reached by Tab as well: Space and Enter open it, and a
    // focus rectangle shows where the focus is without changing the link's look.
    if (watched == ui->StaticText1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            StaticText1Click();
            return true;
        }
    }
    if (watched == ui->StaticText1 && event->type() == QEvent::Paint && ui->StaticText1->hasFocus()) {
        static_cast<QObject*>(ui->StaticText1)->event(event);
        QPainter painter(ui->StaticText1);
        QStyleOptionFocusRect focus;
        focus.initFrom(ui->StaticText1);
        ui->StaticText1->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, ui->StaticText1);
        return true;
    }
    if (watched == ui->StaticText1 &&
        (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A click is a release over the link; one dragged away is no click.
        if (mouse->button() == Qt::LeftButton && ui->StaticText1->rect().contains(mouse->position().toPoint())) {
            StaticText1Click();
            return true;
        }
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    QLineEdit* field = qobject_cast<QLineEdit*>(watched);
    if (auto* spin = qobject_cast<UpDownEdit*>(watched)) field = spin->Field();
    if (field == nullptr) return QDialog::eventFilter(watched, event);

    // The password leaves the field only marked as a secret.
    if (field == ui->Passwort && key->matches(QKeySequence::Copy)) {
        CopySelection(field);
        return true;
    }
    if (field == ui->Passwort && key->matches(QKeySequence::Cut)) {
        CutSelection(field);
        return true;
    }
    if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Delete) {
        menuComponent_ = field;
        DeleteSelection();
        return true;
    }
    return false;
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    if (help_.OpenOnHelpKey(*event)) return;
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// The version warning and the plug-in host. Plug-ins receive the
// main window as the address of this object, seen as a QWidget.

bool TForm1::RunVersionCheck(TLoading* splash) {
    if (splash == nullptr) return ::RunVersionCheck(this, {});
    return ::RunVersionCheck(this, [splash](bool onTop) { splash->SetStayOnTop(onTop); });
}

void TForm1::LoadPlugins() {
    ::LoadPlugins();
    // Said once, at the start: a plug-in the user installed and does not get
    // must not vanish without a word.
    const std::vector<SkippedPlugin>& skipped = SkippedPlugins();
    if (skipped.empty()) return;
    QString text = QStringLiteral("Diese PlugIns wurden nicht geladen:\n");
    for (const SkippedPlugin& plugin : skipped) {
        text += QStringLiteral("\n%1\n%2.\n").arg(QFile::decodeName(plugin.path.c_str()), QString::fromUtf8(plugin.reason));
    }
    CurrentPlatform().ShowMessage(nullptr, text, QString::fromUtf8(kApplicationTitle), MessageIcon::Warning);
}

namespace {

// Cuts a text to a plug-in's buffer, always ended by a zero.
void CopyToBuffer(const std::string& text, char* buffer, std::int32_t size) {
    if (buffer == nullptr || size <= 0) return;
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// The program's texts are Windows-1252 for the plug-ins; a character the
// code page lacks (none of the estimate's own) becomes "?".
std::string ForPlugins(const std::string& utf8) {
    std::string text;
    if (cp1252::FromUtf8(utf8, text)) return text;
    text.clear();
    for (const QChar c : QString::fromUtf8(utf8.c_str())) {
        const int byte = cp1252::FromCodepoint(c.unicode());
        text += byte >= 0 ? static_cast<char>(byte) : '?';
    }
    return text;
}

}  // namespace

std::int32_t VELKORAN_PLUGIN_CALL TForm1::QueryStrength(VelkoranStrength* result, char* text, std::int32_t textSize) {
    if (strengthWindow == nullptr) return 0;
    const PasswordRequest request = strengthWindow->CurrentRequest();
    if (const char* refusal = RefusalOf(request)) {
        CopyToBuffer(ForPlugins(refusal), text, textSize);
        return 0;
    }
    const StrengthEstimate estimate = EstimateStrength(request);
    if (result != nullptr) {
        result->choiceBits = estimate.choiceBits;
        result->pickerMinBits = estimate.pickerMinBits;
        result->pickerShannonBits = estimate.pickerShannonBits;
        result->generatorBits = estimate.generatorBits;
        result->strengthBits = estimate.strengthBits;
        result->limit = static_cast<std::int32_t>(estimate.limit);
        result->samplesPerClassSet = estimate.samplesPerClassSet;
    }
    CopyToBuffer(ForPlugins(DescribeStrength(estimate)), text, textSize);
    return 1;
}

void TForm1::InformPlugins() {
    strengthWindow = this;
    CallPlugins(entry::kInformProgrammName, VELKORAN_PROGRAM_NAME);
    CallPlugins(entry::kInformProgrammInternalName, VELKORAN_PROGRAM_INTERNAL_NAME);
    CallPlugins(entry::kInformProgrammVersion, VELKORAN_VERSION);
    CallPlugins(entry::kInformProgrammArt, VELKORAN_PROGRAM_KIND);
    CallPlugins(entry::kInformPlugInRevision, VELKORAN_PLUGIN_REVISION_MAJOR, VELKORAN_PLUGIN_REVISION_MINOR);
    CallPlugins(entry::kInformStrengthQuery, &QueryStrength);
}

void* TForm1::PluginWindow() { return static_cast<QWidget*>(this); }
