#pragma once
// The code-table generator: 100 key presses, timed, become a new code table.

#include <QDialog>
#include <QProgressBar>
#include <memory>

#include "engine/CodeTable.h"
#include "qt/Platform.h"

class QKeyEvent;

// The dialog's progress gauge: its percentage reads light over the bar and
// dark beside it, so that it stays legible wherever the bar has reached.
class TCGauge : public QProgressBar {
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent* event) override;
};

namespace Ui {
class TCodetabelle;
}

class TCodetabelle : public QDialog {
    Q_OBJECT
public:
    explicit TCodetabelle(QWidget* owner);
    ~TCodetabelle() override;

    int KeyCount() const { return keyCount_; }

    // One key press that produced a character, wherever in the dialog. The
    // 100th writes the table and closes the dialog; later ones are ignored.
    void FormKeyPress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // True when the key was the dialog's: a character or the help key.
    bool HandleKey(const QKeyEvent& event);
    void SpeedButton1Click();

    std::unique_ptr<Ui::TCodetabelle> ui;
    WindowHelp help_;
    int keyCount_ = 0;
    CodeTableEntries newEntries_ = {};
};
