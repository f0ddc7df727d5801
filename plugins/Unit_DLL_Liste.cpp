#include "plugins/Unit_DLL_Liste.h"

#include <QEvent>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolTip>
#include <exception>
#include <string>

#include "qt/Fonts.h"
#include "qt/Platform.h"
#include "qt/QtText.h"
#include "plugins/PluginHost.h"
#include "ui_Unit_DLL_Liste.h"

DLLListStateData DLLListState;

namespace {

// The shares of the client width, in percent, column by column.
constexpr int kColumnShares[kDLLListColumns] = {30, 5, 20, 15, 20, 10};

// The entry points that fill columns 0, 1, 3 and 4; column 2 is the file.
const PluginEntry<VelkoranDoIdentNameFn> kTextEntries[kDLLListColumns - 1] = {
    entry::kDoIdentName, entry::kDoIdentVersion, {nullptr}, entry::kDoDesignedFor, entry::kDoLicence};

const QString kNoAbout = QStringLiteral("-1");
const QString kNoText = QStringLiteral("?");

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kGrey(128, 128, 128);
const QColor kSilver(192, 192, 192);

// Fills the rectangle from (left, top) to (right, bottom), both exclusive.
void FillArea(QPainter& painter, int left, int top, int right, int bottom, const QColor& color) {
    if (right > left && bottom > top) painter.fillRect(QRect(left, top, right - left, bottom - top), color);
}

// The font's size in whole points: the fonts here are set in pixels.
int PointSize(const QFont& font) {
    if (font.pointSize() > 0) return font.pointSize();
    return QFontInfo(font).pointSize();
}

// Draws the "About" cells of the last column: a raised button for a plug-in
// with an about box (sunk while held down), a blank greyed cell otherwise.
class AboutCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect& cell = option.rect;
        const int left = cell.left();
        const int top = cell.top();
        const int right = cell.left() + cell.width();
        const int bottom = cell.top() + cell.height();
        painter->save();
        if (index.data().toString() != kNoAbout) {
            const bool pressed = DLLListState.pressedRow == index.row() + 1;
            FillArea(*painter, left, top, right, bottom, kBlack);
            FillArea(*painter, left + 1, top + 1, right - 2, bottom - 2, pressed ? kGrey : kWhite);
            FillArea(*painter, left + 2, top + 2, right - 1, bottom - 1, pressed ? kWhite : kGrey);
            FillArea(*painter, left + 2, top + 2, right - 3, bottom - 3, kSilver);
            painter->setPen(kBlack);
        } else {
            FillArea(*painter, left, top, right, bottom, kWhite);
            painter->setPen(kSilver);
        }
        painter->setFont(option.font);
        const int x = left + PointSize(option.font);
        const int y = top + 2;
        painter->setClipRect(cell);
        painter->drawText(QPoint(x, y + QFontMetrics(option.font).ascent()), QStringLiteral("About"));
        painter->restore();
    }
};

}  // namespace

std::array<int, kDLLListColumns> DLLListColumnWidths(int clientWidth, int lineWidth) {
    std::array<int, kDLLListColumns> widths{};
    for (int c = 0; c < kDLLListColumns; ++c) {
        // Whole numbers throughout: 590 * 30 / 100 is exactly 177.
        widths[c] = static_cast<int>(static_cast<long long>(clientWidth) * kColumnShares[c] / 100) - lineWidth;
    }
    return widths;
}

QString DLLListHint(const DLLListCell& cell, const QString& text) {
    if (cell.col < 0 || cell.row < 0) return QStringLiteral("PlugIns");
    if (cell.col == kDLLListAboutColumn) {
        return text != kNoAbout ? QStringLiteral("About-Dialog des PlugIns")
                                : QStringLiteral("About-Dialog des PlugIns (nicht vorhanden)");
    }
    if (text != kNoText) return text;
    return QStringLiteral("Das PlugIn stellt keine Informationen für dieses Feld bereit.");
}

TDLLList::TDLLList(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TDLLList>()) {
    ui->setupUi(this);
    setFont(DialogFont());
    // A dialog border: the designed client size, a close box and nothing else.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());

    QTableWidget* grid = ui->StringGrid1;
    // Each section holds its cell and the grid line after it.
    QHeaderView* rows = grid->verticalHeader();
    rows->setMinimumSectionSize(kDLLListLineWidth);
    rows->setDefaultSectionSize(kDLLListRowHeight + kDLLListLineWidth);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = grid->horizontalHeader();
    header->setFixedHeight(kDLLListRowHeight + kDLLListLineWidth);
    header->setMinimumSectionSize(kDLLListLineWidth);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grid->setItemDelegateForColumn(kDLLListAboutColumn, new AboutCellDelegate(grid));

    // The grid and its header row are one surface for hints and clicks.
    for (QWidget* surface : {grid->viewport(), header->viewport()}) {
        surface->setMouseTracking(true);
        surface->installEventFilter(this);
    }

    connect(ui->Button1, &QPushButton::clicked, this, &TDLLList::Button1Click);

    FillList();
    // The list keeps its designed place on the screen.
    move(192, 108);
}

TDLLList::~TDLLList() = default;

QTableWidget* TDLLList::StringGrid1() const { return ui->StringGrid1; }

void TDLLList::FillList() {
    QTableWidget* grid = ui->StringGrid1;
    grid->setRowCount(PluginTable.count);
    for (int i = 0; i < PluginTable.count; ++i) {
        const dynlib::Handle library = PluginTable.handles[i];
        for (int c = 0; c < kDLLListColumns; ++c) {
            std::string text;
            if (c == 2) {
                text = PluginFilePath(library);
                // A path the code page cannot write is the window's to show, in full.
                if (text.empty()) {
                    const QString path = QFile::decodeName(dynlib::PathOf(library).c_str());
                    grid->setItem(i, c, new QTableWidgetItem(path.left(int(kPluginTextBufferSize) - 2)));
                    continue;
                }
            } else if (c == kDLLListAboutColumn) {
                // Never seen, painted over: it tells which about box the cell opens.
                text = PluginExports(library, entry::kDoShowAbout) ? std::to_string(i) : "-1";
            } else {
                text = PluginText(library, kTextEntries[c]);
            }
            grid->setItem(i, c, new QTableWidgetItem(FromProgramText(text)));
        }
    }
    // The first plug-in's row starts out selected, as in any list.
    if (PluginTable.count > 0) grid->selectRow(0);
    SetColumnWidths();
}

int TDLLList::GridClientWidth() const {
    const QTableWidget* grid = ui->StringGrid1;
    const QRect inside = grid->contentsRect();
    const int rowsHeight = grid->rowCount() * (kDLLListRowHeight + kDLLListLineWidth);
    const int room = inside.height() - grid->horizontalHeader()->maximumHeight();
    const bool scrolls = grid->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
                         (grid->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && rowsHeight > room);
    return inside.width() - (scrolls ? grid->verticalScrollBar()->sizeHint().width() : 0);
}

void TDLLList::SetColumnWidths() {
    const auto widths = DLLListColumnWidths(GridClientWidth(), kDLLListLineWidth);
    for (int c = 0; c < kDLLListColumns; ++c) {
        ui->StringGrid1->horizontalHeader()->resizeSection(c, std::max(0, widths[c] + kDLLListLineWidth));
    }
}

DLLListCell TDLLList::MouseToCell(const QWidget* source, const QPoint& pos) const {
    const QTableWidget* grid = ui->StringGrid1;
    const QPoint onGrid = source == grid ? pos : source->mapTo(grid, pos);
    const QHeaderView* header = grid->horizontalHeader();
    const QPoint onHeader = header->viewport()->mapFrom(grid, onGrid);
    if (header->isVisible() && header->viewport()->rect().contains(onHeader)) {
        const int col = header->logicalIndexAt(onHeader.x());
        return col < 0 ? DLLListCell{} : DLLListCell{col, 0};
    }
    const QPoint onCells = grid->viewport()->mapFrom(grid, onGrid);
    if (!grid->viewport()->rect().contains(onCells)) return {};
    const int col = grid->columnAt(onCells.x());
    const int row = grid->rowAt(onCells.y());
    if (col < 0 || row < 0) return {};
    return {col, row + 1};
}

QString TDLLList::CellText(const DLLListCell& cell) const {
    const QTableWidget* grid = ui->StringGrid1;
    if (cell.col < 0 || cell.col >= grid->columnCount() || cell.row < 0 || cell.row > grid->rowCount()) return {};
    const QTableWidgetItem* item =
        cell.row == 0 ? grid->horizontalHeaderItem(cell.col) : grid->item(cell.row - 1, cell.col);
    return item != nullptr ? item->text() : QString();
}

void TDLLList::StringGrid1MouseMove(const DLLListCell& cell) {
    const bool moved = cell != DLLListState.hintCell;
    // The hint of the cell left behind must not linger over the new one.
    if (moved) QToolTip::hideText();
    ui->StringGrid1->setToolTip(DLLListHint(cell, CellText(cell)));
    // Qt shows the new text after its usual pause once the pointer rests.
    if (moved) DLLListState.hintCell = cell;
}

void TDLLList::StringGrid1MouseDown(const DLLListCell& cell) {
    if (cell.col != kDLLListAboutColumn || cell.row < 1) return;
    DLLListState.pressedRow = cell.row;
    ui->StringGrid1->viewport()->update();
}

void TDLLList::StringGrid1MouseUp(const DLLListCell& cell) {
    // Only a release over the very cell that was pressed counts as a click.
    int row = DLLListState.pressedRow;
    if (cell.col != kDLLListAboutColumn || cell.row != row) row = -1;
    DLLListState.pressedRow = -1;
    ui->StringGrid1->viewport()->update();
    if (row < 1) return;
    bool isNumber = false;
    const int index = CellText({kDLLListAboutColumn, row}).toInt(&isNumber);
    if (!isNumber || index < 0 || index >= PluginTable.count) return;
    CallPluginEntry(PluginTable.handles[index], entry::kDoShowAbout, PluginSettingsPath());
}

void TDLLList::Button1Click() { reject(); }

bool TDLLList::eventFilter(QObject* watched, QEvent* event) {
    auto* surface = qobject_cast<QWidget*>(watched);
    if (surface == nullptr) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseMove:
            StringGrid1MouseMove(MouseToCell(surface, static_cast<QMouseEvent*>(event)->position().toPoint()));
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:  // the second press of a double click
            StringGrid1MouseDown(MouseToCell(surface, static_cast<QMouseEvent*>(event)->position().toPoint()));
            break;
        case QEvent::MouseButtonRelease:
            StringGrid1MouseUp(MouseToCell(surface, static_cast<QMouseEvent*>(event)->position().toPoint()));
            break;
        case QEvent::ToolTip: {
            // The grid's one hint, not the items' own tool tips.
            const auto* help = static_cast<QHelpEvent*>(event);
            QToolTip::showText(help->globalPos(), ui->StringGrid1->toolTip(), surface);
            return true;
        }
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowPluginList(QWidget* mainWindow) {
    if (PluginsDisabled) return;
    try {
        TDLLList list(mainWindow);
        list.exec();
    } catch (const std::exception& error) {
        CurrentPlatform().ShowError(mainWindow, QString::fromUtf8(error.what()));
    }
}
