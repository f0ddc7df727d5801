#pragma once
// The list dialog: label kind and steps, count and difference rule, and the
// command that runs a password list with its progress window and hands the
// list to the viewer.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "qt/Platform.h"
#include "qt/UpDownEdit.h"
#include "engine/Builder.h"
#include "lists/ListGenerator.h"

class QDate;
class QLineEdit;
class QLocale;
class QTime;

namespace Ui {
class TPWListe;
}

// A spinner field that brings a number typed outside its range into the
// range (40000 becomes 32000, 0 becomes 1) instead of refusing the keystroke.
class RangedUpDownEdit : public UpDownEdit {
    Q_OBJECT
public:
    using UpDownEdit::UpDownEdit;

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& input) const override;
};

// The locale of the window's dates and times: the default locale (the
// system's, unless QLocale::setDefault chose another), but German where that
// is C or POSIX, which would put English month names into a German program.
QLocale RegionalLocale();

// Label texts in the formats of `locale`, in the program's text: the short
// date format with a four-digit year, as the date picker shows it, and the
// long time format without a time zone (a time of day in a list belongs to
// no zone, and the zone would be the machine's).
std::string DateLabelText(const QLocale& locale, const QDate& date);
std::string TimeLabelText(const QLocale& locale, const QTime& time);

// The label formatters of a run from the window: RegionalLocale()'s formats.
LabelFormatters RegionalLabelFormatters();

class TEditor;
class TPWListe2;

// How a run reaches the windows: lines into the viewer, each accepted
// password to the plug-ins (_InformPassword), the bar and counter of the
// progress window repainted after every accepted password, a turn of the
// event loop after every candidate, and "&Abbrechen".
ListRunHooks WindowRunHooks(TPWListe2& progress, TEditor& viewer);

class TPWListe : public QDialog {
    Q_OBJECT
public:
    // The main window's make-up as it stands when a run starts.
    using RequestSource = std::function<PasswordRequest()>;

    // Created with the main window as owner and centred over it; reads
    // ListSettings into its spinners.
    TPWListe(QWidget* owner, RequestSource currentRequest);
    ~TPWListe() override;

    // Handlers, named after their controls.
    void RadioButton1Click();  // all five radio buttons: the enabling rule
    void Button1Click();       // "Sch&ließen"
    void Button2Click();       // "&Hilfe"
    void Button3Click();       // "Passwortliste &erzeugen": one run

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Every way of closing ends here: Esc, "Sch&ließen", the close box.
    void done(int result) override;

private:
    void FormCreate();
    void FormClose();
    ListLabel CurrentLabel() const;
    void InterpretTypedValues();
    // During a run the dialog takes no input; the progress window stays live.
    void BeginRun();
    void EndRun();

    std::unique_ptr<Ui::TPWListe> ui;
    WindowHelp help_;
    QWidget* mainWindow_;
    RequestSource currentRequest_;
    bool running_ = false;
    QPointer<QWidget> focusBeforeRun_;
};
