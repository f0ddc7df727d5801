#include "patterns/Unit3.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

#include "qt/DialogPlacement.h"
#include "qt/Fonts.h"
#include "qt/Platform.h"
#include "qt/QtText.h"
#include "base/Paths.h"
#include "patterns/Unit5.h"
#include "ui_Unit3.h"

std::string PatternHandOver;

namespace {

constexpr int kHelpTopic = 14;

// The pattern language's escapes for a literal dollar sign and backslash.
constexpr const char* kLiteralDollar = "$00";
constexpr const char* kLiteralBackslash = "\\00";

constexpr const char* kNoClassMessage = "Sie müssen mindestens einen Typ angeben!";
constexpr const char* kNoPatternMessage = "Sie haben noch kein Muster eingegeben!";
constexpr const char* kNameClashMessage =
    "Ein Muster mit diesem Namen ist bereits in der Datenbank verzeichnet. Bitte geben Sie einen anderen Namen an!";
constexpr const char* kPatternClashQuestion =
    "Das Muster ist bereits in der Datenbank enthalten. Möchten sie es trotzdem noch einmal anlegen?";
constexpr const char* kNoTemplateSelectedMessage = "Sie haben noch keine Vorlage ausgewählt!";
constexpr const char* kDeleteQuestion = "Möchten Sie die Vorlage\n\n%1\n\nwirklich löschen?";

// An element: a backslash (one character) or a dollar sign (a run of 1 to
// 10), then the class sum as exactly two digits. The sum is at most 63.
std::string PatternElement(int classSum, bool exactlyOne) {
    const char* format = exactlyOne ? (classSum < 10 ? "\\0%d" : "\\%d") : (classSum < 10 ? "$0%d" : "$%d");
    char element[8];
    std::snprintf(element, sizeof element, format, classSum);
    return element;
}

// The editor refuses with the error icon.
void RefuseInEditor(QWidget* owner, const char* text) {
    ShowRefusal(owner, QString::fromUtf8(text), MessageIcon::Error);
}

}  // namespace

// ---------------------------------------------------------------------------
// The pattern field

void PatternEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
        case Qt::MouseFocusReason:         // the click places the caret
        case Qt::ActiveWindowFocusReason:  // back from a message box: as it was
        case Qt::PopupFocusReason:         // back from a menu: as it was
            break;
        default:
            selectAll();
            break;
    }
}

void PatternEdit::focusOutEvent(QFocusEvent* event) {
    const int start = selectionStart();
    const int length = selectionLength();
    const int caret = cursorPosition();
    // QLineEdit drops the selection when another control takes the focus.
    QLineEdit::focusOutEvent(event);
    if (length > 0 && !hasSelectedText()) {
        const int anchor = caret == start ? start + length : start;
        setSelection(anchor, caret - anchor);
    }
}

// ---------------------------------------------------------------------------
// The editor

TEditor1::TEditor1(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TEditor1>()), help_(this, kHelpTopic), mainWindow_(owner) {
    ui->setupUi(this);
    setFont(DialogFont());
    ui->Button2->setFont(DialogFont(true));
    // A dialog border: the designed client size, a close box and nothing else.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());

    // A longer pattern could not be stored as a template whole.
    GuardProgramText(ui->Edit1, static_cast<int>(kTemplateCapacity));

    BuildPopupMenu();
    ui->ListView1->viewport()->installEventFilter(this);
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this] { DropDefaultButton(); });

    connect(ui->Button1, &QPushButton::clicked, this, &TEditor1::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TEditor1::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TEditor1::Button3Click);
    connect(ui->Button4, &QPushButton::clicked, this, &TEditor1::Button4Click);
    connect(ui->Button5, &QPushButton::clicked, this, &TEditor1::Button5Click);
    connect(ui->Button6, &QPushButton::clicked, this, &TEditor1::Button6Click);
    connect(ui->Button7, &QPushButton::clicked, this, &TEditor1::Button7Click);

    // Placed first, so that a refusal during the opening shows over the
    // place where the editor will be.
    CenterOverOwner(this, owner, false);
    FormCreate();
}

TEditor1::~TEditor1() {
    // The focus moves while the base class tears the controls down.
    disconnect(focusWatch_);
}

void TEditor1::BuildPopupMenu() {
    popupMenu1_ = new QMenu(this);
    popupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    bernehmen1_ = popupMenu1_->addAction(QStringLiteral("Ü&bernehmen"));
    bernehmen1_->setObjectName(QStringLiteral("bernehmen1"));
    // The default item, in bold: what a double-click does. The dialog font
    // has no bold face of its own, so the item gets the bold dialog font.
    popupMenu1_->setDefaultAction(bernehmen1_);
    bernehmen1_->setFont(DialogFont(true));
    popupMenu1_->addSeparator()->setObjectName(QStringLiteral("N1"));
    lschen1_ = popupMenu1_->addAction(QStringLiteral("&Löschen"));
    lschen1_->setObjectName(QStringLiteral("Lschen1"));
    lschen1_->setShortcut(QKeySequence(Qt::Key_Delete));
    // The Delete key counts only while the list has the focus.
    lschen1_->setShortcutContext(Qt::WidgetShortcut);
    ui->ListView1->addAction(lschen1_);

    connect(bernehmen1_, &QAction::triggered, this, &TEditor1::ListView1DblClick);
    connect(lschen1_, &QAction::triggered, this, &TEditor1::Lschen1Click);
    connect(ui->ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        popupMenu1_->popup(ui->ListView1->viewport()->mapToGlobal(pos));
    });
}

void TEditor1::FormCreate() {
    ui->Edit1->setText(FromProgramText(PatternHandOver));
    ui->RadioButton1->setChecked(true);
    templates_ = ReadTemplates(SettingsFile);
    // In one insertion: item by item, the list grows slower with every template.
    QStringList names;
    names.reserve(static_cast<int>(templates_.size()));
    for (const PatternTemplate& t : templates_) {
        if (IsShown(t)) names << FromProgramText(t.name);
    }
    ui->ListView1->addItems(names);
    for (int row = 0; row < names.size(); ++row) FitListItem(ui->ListView1->item(row));
    loadedCount_ = templates_.size();
    // The whole pattern stands selected when the editor opens, so that the
    // first element typed or inserted replaces it.
    ui->Edit1->selectAll();
}

void TEditor1::setVisible(bool visible) {
    QDialog::setVisible(visible);
    if (visible) DropDefaultButton();
}

// The editor has no default button, but Qt gives a dialog without one a
// default of its own: the first button in the focus order when it is shown,
// and the last focused button after that. Only a focused button may look
// like it takes Enter; keyPressEvent makes sure no other one does.
void TEditor1::DropDefaultButton() {
    for (QPushButton* button : {ui->Button1, ui->Button2, ui->Button3, ui->Button4, ui->Button5, ui->Button6,
                                ui->Button7}) {
        if (!button->hasFocus()) button->setDefault(false);
    }
}

std::string TEditor1::PatternFieldText() const { return ToProgramText(ui->Edit1->text()); }

void TEditor1::InsertAtCaret(const std::string& element) { ui->Edit1->insert(FromProgramText(element)); }

void TEditor1::Button1Click() {
    const struct { const QCheckBox* box; int value; } classes[] = {
        {ui->CheckBox1, 1}, {ui->CheckBox2, 2}, {ui->CheckBox3, 4},
        {ui->CheckBox5, 8}, {ui->CheckBox4, 16}, {ui->CheckBox6, 32},
    };
    int sum = 0;
    for (const auto& c : classes) {
        if (c.box->isChecked()) sum += c.value;
    }
    if (sum == 0) {
        RefuseInEditor(this, kNoClassMessage);
        return;
    }
    InsertAtCaret(PatternElement(sum, ui->RadioButton1->isChecked()));
}

void TEditor1::Button5Click() { InsertAtCaret(kLiteralDollar); }

void TEditor1::Button6Click() { InsertAtCaret(kLiteralBackslash); }

void TEditor1::Button7Click() {
    if (ui->Edit1->text().isEmpty()) {
        RefuseInEditor(this, kNoPatternMessage);
        return;
    }
    const std::string pattern = PatternFieldText();
    TVorlage1 nameDialog(this, mainWindow_);
    for (;;) {
        nameDialog.exec();
        const std::string name = nameDialog.Result();
        if (name.empty()) return;

        bool nameClash = false;
        bool patternClash = false;
        for (const PatternTemplate& t : templates_) {
            if (!IsShown(t)) continue;
            nameClash = nameClash || SameIgnoringCase(t.name, name);
            patternClash = patternClash || SameIgnoringCase(t.pattern, pattern);
        }
        if (nameClash) {
            RefuseInEditor(this, kNameClashMessage);
            continue;
        }
        if (patternClash &&
            !AskYesNo(this, QString::fromUtf8(kPatternClashQuestion), QStringLiteral("Information"))) {
            continue;
        }
        templates_.push_back({name, pattern});
        ui->ListView1->addItem(FromProgramText(name));
        FitListItem(ui->ListView1->item(ui->ListView1->count() - 1));
        ui->ListView1->scrollToItem(ui->ListView1->item(ui->ListView1->count() - 1));
        return;
    }
}

// A name wider than the list would be cut off unseen: it is kept to the
// list's width, ends in "…", and shows whole as the item's tooltip.
void TEditor1::FitListItem(QListWidgetItem* item) const {
    const QString name = item->text();
    const QFontMetrics metrics(ui->ListView1->font());
    const int room = ui->ListView1->contentsRect().width() - 2 * ui->ListView1->spacing() - 8;
    if (metrics.horizontalAdvance(name) + 8 <= room) return;
    item->setToolTip(name);
    item->setSizeHint(QSize(room, metrics.height() + 2));
}

int TEditor1::SelectedTemplate() const {
    const QList<QListWidgetItem*> selected = ui->ListView1->selectedItems();
    return selected.isEmpty() ? -1 : ui->ListView1->row(selected.front());
}

std::size_t TEditor1::TemplateIndex(int row) const {
    for (std::size_t i = 0; i < templates_.size(); ++i) {
        if (IsShown(templates_[i]) && row-- == 0) return i;
    }
    return templates_.size();
}

void TEditor1::ListView1DblClick() {
    const int row = SelectedTemplate();
    if (row < 0) {
        RefuseInEditor(this, kNoTemplateSelectedMessage);
        return;
    }
    ui->Edit1->setText(FromProgramText(templates_[TemplateIndex(row)].pattern));
}

void TEditor1::Lschen1Click() {
    const int row = SelectedTemplate();
    if (row < 0) {
        RefuseInEditor(this, kNoTemplateSelectedMessage);
        return;
    }
    const std::size_t index = TemplateIndex(row);
    const std::string& name = templates_[index].name;
    if (!AskYesNo(this, QString::fromUtf8(kDeleteQuestion).arg(FromProgramText(name)),
                  QStringLiteral("Vorlage löschen"))) {
        return;
    }
    templates_.erase(templates_.begin() + static_cast<std::ptrdiff_t>(index));
    delete ui->ListView1->takeItem(row);
    // The list would select the next template by itself; a second Delete
    // must not aim at a template the user never chose.
    ui->ListView1->clearSelection();
}

void TEditor1::Button2Click() {
    PatternHandOver = PatternFieldText();
    accept();
}

void TEditor1::Button3Click() {
    PatternHandOver.clear();
    QDialog::reject();
}

void TEditor1::Button4Click() { help_.Show(); }

// Esc and the close box act as "Abb&rechen"; the templates are saved all the same.
void TEditor1::reject() { Button3Click(); }

void TEditor1::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TEditor1::FormClose() {
    // Additions and deletions reach the file however the editor closes.
    if (const int error = WriteTemplates(SettingsFile, templates_, loadedCount_)) {
        ReportSettingsWriteError(this, error);
    }
}

bool TEditor1::eventFilter(QObject* watched, QEvent* event) {
    // A double-click anywhere in the list, on a template or beside one: the
    // click before it has already set the selection that counts.
    if (watched == ui->ListView1->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ListView1DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TEditor1::keyPressEvent(QKeyEvent* event) {
    // Esc is QDialog's reject already; F1 is the editor's help context.
    if (help_.OpenOnHelpKey(*event)) return;
    // A focused button takes Enter itself; here it came from a field, a
    // check box or the list, and there is no default button to press.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
