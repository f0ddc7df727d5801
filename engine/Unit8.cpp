#include "engine/Unit8.h"

#include <QIcon>
#include <QKeyEvent>
#include <QStyleOptionProgressBar>
#include <QStylePainter>

#include "qt/DialogPlacement.h"
#include "qt/Fonts.h"
#include "qt/Platform.h"
#include "ui_Unit8.h"

namespace {

constexpr int kHelpTopic = 17;
const char* const kCreatedCaption = "Vorgang beendet";

}  // namespace

void TCGauge::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    const QString label = option.text;
    option.textVisible = false;
    painter.drawControl(QStyle::CE_ProgressBar, option);
    if (!isTextVisible()) return;

    const QRect area = rect();
    const qint64 span = qint64(maximum()) - minimum();
    const int filled = span > 0 ? int(area.width() * (qint64(value()) - minimum()) / span) : 0;
    const QRect bar(area.left(), area.top(), filled, area.height());
    painter.setClipRect(bar);
    painter.setPen(palette().color(QPalette::Button));
    painter.drawText(area, Qt::AlignCenter, label);
    painter.setClipRect(area.adjusted(filled, 0, 0, 0));
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(area, Qt::AlignCenter, label);
}

TCodetabelle::TCodetabelle(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TCodetabelle>()), help_(this, kHelpTopic) {
    ui->setupUi(this);
    setFont(DialogFont());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(353, 218);

    ui->SpeedButton1->setIcon(QIcon(QStringLiteral(":/images/close.png")));
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TCodetabelle::SpeedButton1Click);

    // The form sees every key before its controls, so a key typed while a
    // control holds the focus still counts, and counts once.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

    CenterOverOwner(this, owner, false);
}

TCodetabelle::~TCodetabelle() = default;

void TCodetabelle::FormKeyPress() {
    // The 100th press has written the table; the dialog is closing.
    if (keyCount_ >= kCodeTableSize) return;

    Platform& platform = CurrentPlatform();
    const std::int64_t seconds = platform.NowSeconds();
    const int milliseconds = platform.LocalMilliseconds();
    newEntries_[static_cast<std::size_t>(keyCount_)] = MakeCodeTableEntry(seconds, milliseconds);
    ++keyCount_;
    ui->CGauge1->setValue(keyCount_);
    if (keyCount_ < kCodeTableSize) return;

    const CodeTableSaveResult result = SaveCodeTable(newEntries_);
    if (result.ok) {
        ShowCompletion(this, QString::fromUtf8(kCodeTableCreatedMessage), QString::fromUtf8(kCreatedCaption));
        accept();
    } else {
        // The writer's failure is the system's plain kind of box, with no owner.
        platform.ShowMessage(nullptr, QString::fromStdString(result.text), QString::fromStdString(result.caption),
                             MessageIcon::Warning);
        reject();
    }
}

bool TCodetabelle::HandleKey(const QKeyEvent& event) {
    if (help_.OpenOnHelpKey(event)) return true;
    // Which key it was does not matter, only that it typed something; this
    // includes Escape and Return, which therefore neither close the dialog
    // nor press a button. Delete types nothing, though X11 sends it with the
    // text 0x7F.
    if (event.text().isEmpty() || event.key() == Qt::Key_Delete) return false;
    FormKeyPress();
    return true;
}

bool TCodetabelle::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched != this) {
        if (HandleKey(*static_cast<QKeyEvent*>(event))) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TCodetabelle::keyPressEvent(QKeyEvent* event) {
    if (HandleKey(*event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TCodetabelle::SpeedButton1Click() { reject(); }
