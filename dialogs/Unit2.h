#pragma once
// The about box: the program's name and version, its picture, and the
// maker's contact data with links to the web site, the e-mail program and
// the update-information page.

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class TAbout;
}

class TAbout : public QDialog {
    Q_OBJECT
public:
    // Owned by the main window and centred over it, never above or left of
    // the screen's origin.
    explicit TAbout(QWidget* owner);
    ~TAbout() override;

    void Label7Click();        // first web address
    void Label7DblClick();     // first web address, double click
    void Label9Click();        // second web address
    void Label10Click();       // first e-mail address
    void Label12Click();       // second e-mail address
    void Button1Click();       // "Online-Support && Updates"

private:
    std::unique_ptr<Ui::TAbout> ui;
};

// The full address of the update-information page.
QString UpdatePageAddress();

// What the user reads when the update page cannot be opened: the address in
// full, to be typed in by hand.
QString UpdatePageFailedMessage();

// The main window's command: opens the about box modally, reports an error
// escaping it with the standard error display, and destroys it in every case.
void ShowAbout(QWidget* mainWindow);
