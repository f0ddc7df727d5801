#pragma once
// The pattern editor: composes pattern elements by clicking and keeps the
// templates, the named patterns of section "Vorlagen". The main window
// hands its pattern over through PatternHandOver and takes the edited one
// back after "&OK".

#include <QDialog>
#include <QLineEdit>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "patterns/TemplatesStore.h"
#include "qt/Platform.h"

class QAction;
class QListWidgetItem;
class QMenu;

namespace Ui {
class TEditor1;
}

// The pattern on its way between the main window and the editor, Windows-1252,
// at most 1499 characters. The main window fills it before it opens the
// editor; after the editor has closed it holds the edited pattern ("&OK") or
// is empty ("Abb&rechen", Esc, the close box).
extern std::string PatternHandOver;

// The editor's pattern field. The buttons insert at its caret, replacing its
// selection, while they themselves have the focus, so caret and selection
// outlast the focus. It selects its whole text whenever it gets the focus
// other than by a click, a return from another window or a closed menu.
class PatternEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

class TEditor1 : public QDialog {
    Q_OBJECT
public:
    // Created with the main window as owner and centred over it; reads the
    // pattern from PatternHandOver and the templates from SettingsFile.
    explicit TEditor1(QWidget* owner);
    ~TEditor1() override;

    // The pattern field's text, Windows-1252: what the main window takes
    // after "&OK" left PatternHandOver not empty.
    std::string PatternFieldText() const;

    // Handlers, named after their controls.
    void Button1Click();       // "&Einfügen"
    void Button2Click();       // "&OK"
    void Button3Click();       // "Abb&rechen", Esc, the close box
    void Button4Click();       // "&Hilfe", F1
    void Button5Click();       // "Ze&ichen $ einfügen"
    void Button6Click();       // "Zei&chen \ einfügen"
    void Button7Click();       // "&Als Vorlage..."
    void ListView1DblClick();  // double-click and "Ü&bernehmen"
    void Lschen1Click();       // "&Löschen" and the Delete key

    QMenu* PopupMenu1() const { return popupMenu1_; }

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    // Every way of closing ends here, and so does FormClose.
    void done(int result) override;

private:
    void FormCreate();
    void FormClose();
    void BuildPopupMenu();
    void DropDefaultButton();
    void InsertAtCaret(const std::string& element);
    // The row of the selected template, or -1.
    int SelectedTemplate() const;
    void FitListItem(QListWidgetItem* item) const;
    // Where the template of a list row lies in templates_.
    std::size_t TemplateIndex(int row) const;

    std::unique_ptr<Ui::TEditor1> ui;
    WindowHelp help_;
    const QWidget* mainWindow_;
    QMenu* popupMenu1_ = nullptr;
    QAction* bernehmen1_ = nullptr;
    QAction* lschen1_ = nullptr;
    // The templates in the file's order. ListView1 shows the shown ones row
    // for row; kept ones (that the program cannot show) keep their places.
    std::vector<PatternTemplate> templates_;
    // How many templates were read at the opening: the close removes the
    // keys above the list up to here and leaves the ones above alone.
    std::size_t loadedCount_ = 0;
    QMetaObject::Connection focusWatch_;
};
