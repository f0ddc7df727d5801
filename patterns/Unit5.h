#pragma once
// The name dialog of "&Als Vorlage...": asks for the name of a new template.
// It lives for one command and may be shown several times; the typed name
// stays in the field from one showing to the next.

#include <QDialog>
#include <memory>
#include <string>

class QLineEdit;

namespace Ui {
class TVorlage1;
}

// A name that would end the list when the templates are read back.
inline constexpr const char* kReservedTemplateNameMessage =
    "Der Name „ERROR“ ist für Vorlagen nicht möglich: Eine Vorlage dieses Namens würde sich selbst und alle "
    "nach ihr gespeicherten Vorlagen beim nächsten Öffnen verbergen. Bitte geben Sie einen anderen Namen an!";

class TVorlage1 : public QDialog {
    Q_OBJECT
public:
    // A child of `parent` (so that it stacks above the editor) and centred
    // over `centreOver`, the main window.
    TVorlage1(QWidget* parent, const QWidget* centreOver);
    ~TVorlage1() override;

    // The name confirmed by the last showing, Windows-1252; empty when no
    // name was given ("&Abbruch", Esc, the close box, or "&OK" with an empty
    // field).
    const std::string& Result() const { return result_; }

    void Button1Click();  // "&OK"
    void Button2Click();  // "&Abbruch"

protected:
    void showEvent(QShowEvent* event) override;
    // Esc and the close box end here: no name the user did not confirm.
    void reject() override;

private:
    std::unique_ptr<Ui::TVorlage1> ui;
    std::string result_;
};
