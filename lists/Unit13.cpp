#include "lists/Unit13.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPageLayout>
#include <QPageRanges>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <cerrno>

#include "qt/DialogPlacement.h"
#include "qt/Fonts.h"
#include "qt/Platform.h"
#include "qt/QtText.h"
#include "base/Cp1252.h"
#include "base/FileIO.h"
#include "base/Paths.h"
#include "ui_Unit13.h"

namespace {

const char* const kSaveTitle = "Passwortliste speichern";
const char* const kSaveFilter = "Alle Dateien (*)";
const char* const kOverwriteQuestion = "Eine Datei mit diesem Namen existiert bereits. Überschreiben?";
const char* const kOverwriteCaption = "Datei überschreiben";
const char* const kPrintTitle = "Velkoran 1.0 - Passwortliste";

// The ways a line break stands in Qt's text: typed or pasted (CR, LF), a
// block end (paragraph separator) and Shift+Enter (line separator).
bool IsLineBreak(char32_t c) { return c == U'\r' || c == U'\n' || c == 0x2028 || c == 0x2029; }

// A scalable face: the screen's bitmap Fixedsys has no sizes for a printer.
QFont PrintFont() {
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(9);
    return font;
}

}  // namespace

ProgramTextMemo::ProgramTextMemo(QWidget* parent) : QPlainTextEdit(parent) {}

bool ProgramTextMemo::Accepts(const QString& text) {
    for (char32_t c : text.toStdU32String()) {
        if (IsLineBreak(c) || cp1252::FromCodepoint(c) >= 0) continue;
        ShowRefusal(window(), UnstorableCharacterMessage(c));
        return false;
    }
    return true;
}

void ProgramTextMemo::keyPressEvent(QKeyEvent* event) {
    // Editing keys and shortcuts carry no text, or control characters that
    // the code page holds, so only typed characters can be refused here.
    if (!event->text().isEmpty() && !isReadOnly() && !Accepts(event->text())) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ProgramTextMemo::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty() && !Accepts(event->commitString())) {
        // Ends the composition with nothing committed.
        QInputMethodEvent nothing;
        QPlainTextEdit::inputMethodEvent(&nothing);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void ProgramTextMemo::insertFromMimeData(const QMimeData* source) {
    // Paste, the context menu's "Einfügen" and drops all arrive here.
    const QString text = source != nullptr ? source->text() : QString();
    if (text.isEmpty() || !Accepts(text)) return;
    // Only the plain text goes in, whatever else the source offers.
    QMimeData plain;
    plain.setText(text);
    QPlainTextEdit::insertFromMimeData(&plain);
}

TEditor::TEditor(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TEditor>()) {
    ui->setupUi(this);
    // A dialog border: the close box only, no minimising or maximising.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(DialogFont());
    setFixedSize(size());
    ui->Memo1->setFont(FixedFont());
    connect(ui->Button1, &QPushButton::clicked, this, &TEditor::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TEditor::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TEditor::Button3Click);
    CenterOverOwner(this, owner, false);
}

TEditor::~TEditor() = default;

void TEditor::AppendText(const std::string& text) {
    appended_ += text;
    if (isVisible()) FlushAppended();
}

void TEditor::FlushAppended() const {
    if (appended_.empty()) return;
    QTextDocument* document = ui->Memo1->document();
    // The caret stays where it is: one at the end of the text, as in an
    // empty viewer, would be carried along to the end of the list, and the
    // viewer would open there instead of at the first line.
    QTextCursor caret = ui->Memo1->textCursor();
    const int caretPosition = caret.position();
    // The list as delivered is where the user's undo history starts.
    document->setUndoRedoEnabled(false);
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    // The cursor takes CR LF as one line break.
    end.insertText(FromProgramText(appended_));
    document->setUndoRedoEnabled(true);
    if (ui->Memo1->textCursor().position() != caretPosition) {
        caret.setPosition(caretPosition);
        ui->Memo1->setTextCursor(caret);
    }
    std::string().swap(appended_);
}

void TEditor::showEvent(QShowEvent* event) {
    FlushAppended();
    QDialog::showEvent(event);
}

std::string TEditor::Text() const {
    FlushAppended();
    // The raw text: toPlainText() would turn no-break spaces into spaces.
    const std::u32string raw = ui->Memo1->document()->toRawText().toStdU32String();
    std::string text;
    text.reserve(raw.size() + raw.size() / 16);
    for (char32_t c : raw) {
        if (IsLineBreak(c)) {
            text += "\r\n";
            continue;
        }
        // The text area refuses what has no byte; nothing else is dropped.
        const int byte = cp1252::FromCodepoint(c);
        if (byte >= 0) text += static_cast<char>(byte);
    }
    return text;
}

void TEditor::Button1Click() { reject(); }

void TEditor::Button2Click() {
    Platform& platform = CurrentPlatform();
    const QString chosen =
        platform.ChooseSaveFile(this, QString::fromUtf8(kSaveTitle), QString::fromUtf8(kSaveFilter));
    if (chosen.isEmpty()) return;
    const std::string path = QFile::encodeName(chosen).toStdString();
    // A link that leads nowhere, or another user's link in a shared folder,
    // is refused before any question: no answer could make the write safe.
    if (const int refusal = fileio::CheckWriteTarget(path)) return ReportSaveError(chosen, path, refusal);
    const bool exists = fileio::Exists(path);
    if (exists && platform.ShowMessage(this, QString::fromUtf8(kOverwriteQuestion),
                                       QString::fromUtf8(kOverwriteCaption), MessageIcon::Question,
                                       MessageButtons::YesNo) != MessageAnswer::Yes) {
        return;
    }
    // A file that appeared since the check was never agreed to be replaced.
    // A list is never overwritten in place (a crash in the middle would leave
    // half of it over the old one), and a new one is the user's alone.
    const int error =
        fileio::WriteAtomically(path, Text(), !exists, fileio::InPlace::Refused, fileio::NewFile::Private);
    if (error != 0) ReportSaveError(chosen, path, error);
}

void TEditor::ReportSaveError(const QString& chosen, const std::string& path, int error) {
    QString text = QStringLiteral("Die Passwortliste konnte nicht in der Datei „%1“ gespeichert werden: %2.")
                       .arg(chosen, QString::fromStdString(fileio::DescribeError(error)));
    const std::string directory = fileio::TargetDirectory(path);
    if ((error == EACCES || error == EPERM) && !IsWritableDirectory(directory)) {
        text += QStringLiteral(" Das Verzeichnis „%1“ erlaubt keine neuen Dateien; speichern Sie die Liste an "
                               "einem beschreibbaren Ort, etwa in Ihrem Benutzerverzeichnis „%2“.")
                    .arg(QFile::decodeName(directory.c_str()), QDir::homePath());
    }
    CurrentPlatform().ShowError(this, text);
}

void TEditor::Button3Click() {
    Platform& platform = CurrentPlatform();
    QPrinter printer(QPrinter::HighResolution);
    if (!platform.ChoosePrinter(this, printer)) return;
    const int copies = std::max(1, printer.copyCount());

    printer.setDocName(QString::fromUtf8(kPrintTitle));
    // Of the dialog's choices only the printer and the number of copies count.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges(QPageRanges());
    printer.setPageOrder(QPrinter::FirstPageFirst);
    // The text starts at the corner of the printable area.
    const QPageLayout layout = printer.pageLayout();
    printer.setPageMargins(layout.minimumMargins(), layout.units());

    std::string text = Text();
    // The last line's break opens no line of its own, nor a blank last page.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);

    QTextDocument document;
    document.setUndoRedoEnabled(false);
    document.setDefaultFont(PrintFont());
    // A long line wraps rather than running off the paper.
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setDocumentMargin(0);
    document.documentLayout()->setPaintDevice(&printer);
    // With a page size of its own the document is printed as laid out here:
    // without that, print() adds margins and page numbers.
    document.setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
    document.setPlainText(FromProgramText(text));

    // Printed to a file, every job would replace the file the last one
    // wrote: the copies go into one job, each starting on a page of its own.
    if (!printer.outputFileName().isEmpty() && copies > 1) {
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        QTextBlockFormat newPage;
        newPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        const QStringList lines = document.toPlainText().split(u'\n');
        for (int copy = 1; copy < copies; ++copy) {
            // Only each copy's first line starts a page; its other lines follow.
            for (int i = 0; i < lines.size(); ++i) {
                cursor.insertBlock(i == 0 ? newPage : QTextBlockFormat());
                cursor.insertText(lines[i]);
            }
        }
        printer.setCopyCount(1);
        if (!platform.PrintDocument(printer, document)) {
            platform.ShowError(this, QStringLiteral("Die Passwortliste konnte nicht gedruckt werden."));
        }
        return;
    }

    for (int copy = 0; copy < copies; ++copy) {
        printer.setCopyCount(1);
        if (!platform.PrintDocument(printer, document)) {
            platform.ShowError(this, QStringLiteral("Die Passwortliste konnte nicht gedruckt werden."));
            return;
        }
    }
}
