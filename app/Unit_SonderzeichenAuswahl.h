#pragma once
// The special-character set dialog: edits SpecialCharSet and stores it in
// the settings file when the user saves.

#include <QDialog>
#include <memory>

#include "qt/Platform.h"

namespace Ui {
class TDlg_Sonderzeichen;
}

class TDlg_Sonderzeichen : public QDialog {
    Q_OBJECT
public:
    // Created with the main window as owner and centred over it.
    explicit TDlg_Sonderzeichen(QWidget* owner);
    ~TDlg_Sonderzeichen() override;

    void Button1Click();  // "&Speichern"
    void Button2Click();  // "Standard &wiederherstellen"
    void Button3Click();  // "&Hilfe"
    void Button4Click();  // "&Abbruch"

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::TDlg_Sonderzeichen> ui;
    WindowHelp help_;
};
