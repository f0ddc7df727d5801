#pragma once
// The progress window of a list run: why a run may take long, the bar, the
// counter and "&Abbrechen". It exists only while a run lasts and is shown
// without being modal, so the run can go on while the user watches it.

#include <QDialog>
#include <memory>

// 1 once "&Abbrechen" was pressed; every run resets it to 0 at its start and
// reads it whenever it has given the event loop a turn.
extern int ListCancelRequested;

namespace Ui {
class TPWListe2;
}

class TPWListe2 : public QDialog {
    Q_OBJECT
public:
    // Owned by the list dialog `owner`, but centred over `mainWindow`, as
    // every dialog of the program is. Not shown yet.
    TPWListe2(QWidget* owner, const QWidget* mainWindow);
    ~TPWListe2() override;

    // The counter text, "accepted von count".
    void SetCounter(int accepted, int count);
    // The bar, 0..100.
    void SetPosition(int percent);

    void Button1Click();  // "&Abbrechen"

protected:
    // The close box and Esc count as "&Abbrechen": the window stays until the
    // run notices the request and ends.
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    std::unique_ptr<Ui::TPWListe2> ui;
};
