#pragma once
// The warning about an outdated widget library, shown by the check at
// start-up: the version found, where to get an update, and the choice to
// go on or to end the program.

#include <QDialog>
#include <memory>

namespace Ui {
class TKonflikt;
}

// Where the widget library's updates are offered.
inline constexpr const char* kWidgetLibraryDownloadAddress = "https://www.qt.io/download-open-source";

class TKonflikt : public QDialog {
    Q_OBJECT
public:
    // The modal results of the two buttons; the close box gives 0.
    static constexpr int kGoOn = 1;
    static constexpr int kQuit = 3;

    // Owned by the main window, centred on the screen; shows the version
    // the check read.
    explicit TKonflikt(QWidget* owner);
    ~TKonflikt() override;

    // "Diesen &Hinweis nicht mehr zeigen" is ticked.
    bool DontShowAgain() const;

    void Label1Click();   // the download address
    void Button1Click();  // "&Weiter"
    void Button2Click();  // "Programm &beenden"

private:
    std::unique_ptr<Ui::TKonflikt> ui;
};
