#pragma once
// The plug-in list TDLLList: one row per loaded plug-in with the texts it
// gives about itself, its file, and a button-like "About" cell that opens
// the plug-in's own about box.

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class QPoint;
class QTableWidget;

namespace Ui {
class TDLLList;
}

inline constexpr int kDLLListColumns = 6;
inline constexpr int kDLLListAboutColumn = kDLLListColumns - 1;
// The grid's cells without their lines; each line is one pixel.
inline constexpr int kDLLListRowHeight = 20;
inline constexpr int kDLLListLineWidth = 1;

// The column widths for a grid whose client area is `clientWidth` wide:
// each column's share of it, rounded down, less the grid line beside it.
std::array<int, kDLLListColumns> DLLListColumnWidths(int clientWidth, int lineWidth);

// A cell of the grid as the user sees it: row 0 is the header row, row i + 1
// shows the plug-in at index i of PluginTable (the table's own row i).
// Outside any cell both are -1.
struct DLLListCell {
    std::int32_t col = -1;
    std::int32_t row = -1;
    bool operator==(const DLLListCell& other) const { return col == other.col && row == other.row; }
    bool operator!=(const DLLListCell& other) const { return !(*this == other); }
};

// What the list remembers between openings, for the whole run: the cell
// that last set the hint, and the row whose "About" cell is held down.
struct DLLListStateData {
    DLLListCell hintCell;
    std::int32_t pressedRow = -1;
};
extern DLLListStateData DLLListState;

// The hint for a cell with the text `text`; `cell` outside any cell gives
// the grid's own hint.
QString DLLListHint(const DLLListCell& cell, const QString& text);

class TDLLList : public QDialog {
    Q_OBJECT
public:
    // Created with the main window as owner; asks every loaded plug-in for
    // its texts and fills the grid.
    explicit TDLLList(QWidget* owner);
    ~TDLLList() override;

    QTableWidget* StringGrid1() const;

    // The grid cell under `pos`, a position in `source` (the grid, its
    // header or a child of either).
    DLLListCell MouseToCell(const QWidget* source, const QPoint& pos) const;
    // The text of a grid cell; the header row holds the captions.
    QString CellText(const DLLListCell& cell) const;

    // Handlers, named after their controls.
    void StringGrid1MouseMove(const DLLListCell& cell);
    void StringGrid1MouseDown(const DLLListCell& cell);
    void StringGrid1MouseUp(const DLLListCell& cell);
    void Button1Click();  // "&Schließen"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillList();
    // The width the grid's cells and lines share: inside its frame, less the
    // vertical scroll bar when the rows need one.
    int GridClientWidth() const;
    void SetColumnWidths();

    std::unique_ptr<Ui::TDLLList> ui;
};

// Opens the plug-in list over `mainWindow` and runs it modally. An error
// raised while the list is built or shown goes to the standard error
// display; the dialog is destroyed in every case.
void ShowPluginList(QWidget* mainWindow);
