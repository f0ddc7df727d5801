#pragma once
// The list viewer: the only place where a generated password list is seen,
// edited, saved or printed. Created hidden by a list run, filled, shown
// modally once and destroyed after it closes.

#include <QDialog>
#include <QPlainTextEdit>
#include <memory>
#include <string>

namespace Ui {
class TEditor;
}

// The viewer's text area: a multi-line field that refuses, where it is typed,
// pasted or dropped, any character the program cannot store (outside
// Windows-1252); line breaks are its own and pass. The refused input is not
// inserted at all and the user is told why.
class ProgramTextMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ProgramTextMemo(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // True when `text` may go in; otherwise tells the user and returns false.
    bool Accepts(const QString& text);
};

class TEditor : public QDialog {
    Q_OBJECT
public:
    // Hidden, with an empty text, centred over `owner`.
    explicit TEditor(QWidget* owner);
    ~TEditor() override;

    // Appends Windows-1252 text at the end (a run appends label, password
    // and CR LF). Costs the length of `text`, not of the whole list: while
    // the viewer is hidden the text is collected and goes into the text area
    // in one piece when the viewer is shown or its text is read.
    void AppendText(const std::string& text);
    // The whole text as it stands, in Windows-1252; every line break of the
    // text area, typed or appended, is CR LF.
    std::string Text() const;

    void Button1Click();  // "&Schließen"
    void Button2Click();  // "&Speichern"
    void Button3Click();  // "&Drucken"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ReportSaveError(const QString& chosen, const std::string& path, int error);
    // Moves the collected text into the text area.
    void FlushAppended() const;

    std::unique_ptr<Ui::TEditor> ui;
    // Appended text not yet in the text area: the text area lays out and
    // counts its lines anew for every piece it takes, which would make a
    // long list cost the square of its length.
    mutable std::string appended_;
};
