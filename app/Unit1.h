#pragma once
// The main window: the password's make-up, the generated password, and the
// commands that open every other window. Its creation, first activation and
// close run the program's life.

#include <QDialog>
#include <memory>
#include <string>

#include "app/ProgramSettings.h"
#include "qt/Platform.h"
#include "engine/Builder.h"
#include "plugins/sdk/velkoran_plugin.h"

class QAction;
class QLineEdit;
class QMenu;
class QSpinBox;
class QTimer;
class TLoading;

namespace Ui {
class TForm1;
}

class TForm1 : public QDialog {
    Q_OBJECT
public:
    // Builds the window and runs FormCreate; `splash` may be null.
    explicit TForm1(TLoading* splash = nullptr);
    ~TForm1() override;

    // True when the start-up was ended during creation: the window must not
    // be shown and the program ends.
    bool CreationEnded() const { return creationEnded_; }

    // What the controls hold, as the settings file stores it.
    MainWindowSettings ControlSettings() const;
    // The make-up the controls describe, in the program's text.
    PasswordRequest CurrentRequest() const;

    // Handlers, named after their controls.
    void Button1Click();  // "Neue &Codetabelle erzeugen"
    void Button2Click();  // "Passwort er&zeugen"
    void Button3Click();  // "&Hilfe"
    void Button4Click();  // "Sch&ließen"
    void Button5Click();  // "Ab&out" and "Ü&ber das Programm"
    void Button7Click();  // "Pass&wortliste..."
    void bt_VorlagenClick();  // "Edi&tor"
    void OptionenClick();
    void StaticText1Click();
    void Timer1Timer();
    void Timer2Timer();
    void PopupMenu2Popup(QLineEdit* field);
    void FormActivate();

    // The strength function handed to plug-ins (_InformStrengthQuery): the
    // estimate for the main window's current settings.
    static std::int32_t VELKORAN_PLUGIN_CALL QueryStrength(VelkoranStrength* result, char* text,
                                                           std::int32_t textSize);

    QMenu* PopupMenu1() const { return popupMenu1_; }
    // The "PlugIns" item's menu (addin1) under PopupMenu1.
    QMenu* PluginsMenu() const;
    QMenu* PopupMenu2() const { return popupMenu2_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void FormCreate(TLoading* splash);
    void FirstActivation();
    bool FormCloseQuery();
    void FormClose();
    void SeedRandomSource();
    void RestoreSettings();
    void SaveSettings();
    void BuildMenus();
    void ShowEditMenu(QLineEdit* field, const QPoint& globalPos);
    QLineEdit* MenuTarget() const;
    void RunEditCommand(void (QLineEdit::*command)());
    void CopySelection(QLineEdit* field);
    void CutSelection(QLineEdit* field);
    void DeleteSelection();

    // Where the plug-in host and the version warning attach.
    bool RunVersionCheck(TLoading* splash);
    void LoadPlugins();
    void InformPlugins();
    void* PluginWindow();

    std::unique_ptr<Ui::TForm1> ui;
    WindowHelp help_;
    QTimer* timer1_ = nullptr;
    QTimer* timer2_ = nullptr;
    QMenu* popupMenu1_ = nullptr;
    QMenu* popupMenu2_ = nullptr;
    QAction* rckgngig1_ = nullptr;
    QAction* n2_ = nullptr;
    QAction* ausschneiden1_ = nullptr;
    QAction* kopieren1_ = nullptr;
    QAction* einfgen1_ = nullptr;
    QAction* lschen1_ = nullptr;
    QAction* allesmarkieren1_ = nullptr;
    QLineEdit* menuComponent_ = nullptr;
    // What the controls showed once the settings were restored.
    MainWindowSettings restored_;
    bool firstActivation_ = true;
    bool creationEnded_ = false;
    bool closing_ = false;
    bool closeDeferred_ = false;
};
