#include "qt/Platform.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <cstdlib>
#include <initializer_list>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QStringList>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTranslator>
#include <QUrl>

#include "qt/HelpViewer.h"
#include "base/FileIO.h"
#include "base/SettingsFile.h"
#include "base/Paths.h"
#include "base/Entropy.h"

namespace {

QMessageBox::Icon ToQt(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Warning: return QMessageBox::Warning;
        case MessageIcon::Error: return QMessageBox::Critical;
        case MessageIcon::Question: return QMessageBox::Question;
        case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Qt sizes a message box to its text and leaves about 50 pixels beside the
// caption: too little for a window manager's bold caption, window menu and
// three buttons, so a short question lost the middle of its caption. Room
// for a title bar's height per icon and button, and as much either side.
int CaptionWidth(const QString& caption, const QWidget& box) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption) +
           6 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
}

void FitCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    const QMargins margins = grid->contentsMargins();
    const int width = CaptionWidth(box.windowTitle(), box) - margins.left() - margins.right();
    // An empty item across the first row holds the box at least that wide
    // without adding a row.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 0, 1, grid->columnCount());
}

// Qt leaves some parts of its own dialogs without a name for screen readers:
// the popup lists of drop-down lists, the print dialog's settings tabs.
struct PartName {
    const char* object;  // a drop-down list names its popup list
    const char* name;
};

void NameParts(QWidget& dialog, std::initializer_list<PartName> parts) {
    for (const PartName& part : parts) {
        QWidget* widget = dialog.findChild<QWidget*>(QLatin1String(part.object));
        if (auto* list = qobject_cast<QComboBox*>(widget)) widget = list->view();
        if (widget != nullptr && widget->accessibleName().isEmpty()) {
            widget->setAccessibleName(QString::fromUtf8(part.name));
        }
    }
}

// Why the save dialog refuses `chosen`, or nothing: a folder that does not
// exist or a file the program may not write would only fail at the write,
// after the dialog has gone.
QString SaveTargetRefusal(const QString& chosen) {
    const QFileInfo file(chosen);
    const QString folder = file.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        return QStringLiteral("Der Ordner „%1“ existiert nicht.").arg(QDir::toNativeSeparators(folder));
    }
    const std::string path = QFile::encodeName(file.absoluteFilePath()).toStdString();
    if (file.isFile() && !fileio::IsWritable(path)) {
        return QStringLiteral("Die Datei „%1“ ist schreibgeschützt.")
            .arg(QDir::toNativeSeparators(file.absoluteFilePath()));
    }
    return {};
}

// The program's own save dialog, so that it can refuse a name and stay open
// as the system's save dialogs do; the refusal goes through `platform`.
class SaveFileDialog final : public QFileDialog {
public:
    SaveFileDialog(Platform& platform, QWidget* owner, const QString& title, const QString& filter)
        : QFileDialog(owner, title, QString(), filter), platform_(platform) {
        // The system's own dialog would not call accept() below.
        setOption(QFileDialog::DontUseNativeDialog);
        NameParts(*this, {{"lookInCombo", "Suchen in"}, {"fileTypeCombo", "Dateityp"}});
    }

    void accept() override {
        const QStringList files = selectedFiles();
        // A folder is opened by the dialog itself; only a file is checked.
        if (!files.isEmpty() && !QFileInfo(files.first()).isDir()) {
            const QString refusal = SaveTargetRefusal(files.first());
            if (!refusal.isEmpty()) {
                platform_.ShowMessage(this, refusal, windowTitle(), MessageIcon::Warning);
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    Platform& platform_;
};

}  // namespace

std::uint32_t ParseWidgetLibraryVersion(const char* text) {
    if (text == nullptr) return 0;
    const QStringList parts = QString::fromLatin1(text).split(QLatin1Char('.'));
    bool majorOk = false;
    bool minorOk = false;
    const uint major = parts.value(0).toUInt(&majorOk);
    const uint minor = parts.value(1).toUInt(&minorOk);
    if (!majorOk || !minorOk || major > 0xFFFF || minor > 0xFFFF) return 0;
    return (major << 16) | minor;
}

namespace {

class DesktopPlatform final : public Platform {
public:
    MessageAnswer ShowMessage(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon,
                              MessageButtons buttons) override {
        QMessageBox box(ToQt(icon), caption, text, QMessageBox::NoButton, owner);
        // A message may hold what the user has to type elsewhere (an address
        // to open by hand, a file's path): it can be selected and copied.
        box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        FitCaption(box);
        if (buttons == MessageButtons::YesNo) {
            box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
            QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
            box.setDefaultButton(no);
            box.setEscapeButton(no);
            box.exec();
            return box.clickedButton() == no ? MessageAnswer::No : MessageAnswer::Yes;
        }
        // The selectable text takes the focus too; Enter must still answer.
        box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
        if (owner == nullptr) box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.exec();
        return MessageAnswer::Ok;
    }

    void ShowError(QWidget* owner, const QString& text) override {
        ShowMessage(owner, text, QString::fromUtf8(kApplicationTitle), MessageIcon::Error, MessageButtons::Ok);
    }

    void ShowHelp(QWidget* owner, int topic) override {
        if (!HelpViewer::ShowTopic(owner, topic)) {
            ShowMessage(owner, HelpViewer::UnreadableFileMessage(), QStringLiteral("Hilfe"), MessageIcon::Warning,
                        MessageButtons::Ok);
        }
    }

    bool OpenUrl(const QString& url) override { return QDesktopServices::openUrl(QUrl(url)); }

    QString ChooseSaveFile(QWidget* owner, const QString& title, const QString& filter) override {
        SaveFileDialog dialog(*this, owner, title, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The caller asks about overwriting, in the program's own words.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() != QDialog::Accepted) return {};
        const QStringList files = dialog.selectedFiles();
        return files.isEmpty() ? QString() : files.first();
    }

    bool ChoosePrinter(QWidget* owner, QPrinter& printer) override {
        QPrintDialog dialog(&printer, owner);
        NameParts(dialog, {{"printers", "Drucker"}, {"pageSetCombo", "Seiten"}, {"tabs", "Druckeinstellungen"}});
        // Only the printer and the number of copies count.
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        return dialog.exec() == QDialog::Accepted;
    }

    bool PrintDocument(QPrinter& printer, QTextDocument& document) override {
        document.print(&printer);
        return printer.printerState() != QPrinter::Error;
    }

    // VELKORAN_REPORTED_WIDGET_VERSION ("4.70") stands in for the library's
    // own number, so that the warning for an old library can be seen and
    // walked through without installing one.
    std::uint32_t WidgetLibraryVersion() override {
        if (const char* reported = std::getenv("VELKORAN_REPORTED_WIDGET_VERSION")) {
            return ParseWidgetLibraryVersion(reported);
        }
        return ParseWidgetLibraryVersion(qVersion());
    }

    bool SystemEntropy(std::uint32_t& seed) override { return ReadSystemEntropy(seed); }

    std::int64_t NowSeconds() override { return QDateTime::currentSecsSinceEpoch(); }

    int LocalMilliseconds() override { return QTime::currentTime().msec(); }
};

DesktopPlatform desktopPlatform;
Platform* current = &desktopPlatform;

}  // namespace

Platform& CurrentPlatform() { return *current; }

Platform& TheDesktopPlatform() { return desktopPlatform; }

ScopedPlatform::ScopedPlatform(Platform& platform) : previous_(current) { current = &platform; }

ScopedPlatform::~ScopedPlatform() { current = previous_; }

void ReportSettingsWriteError(QWidget* owner, int error) {
    CurrentPlatform().ShowMessage(owner, QString::fromStdString(SettingsWriteErrorMessage(SettingsFile, error)),
                                  QStringLiteral("Fehler"), MessageIcon::Warning);
}

bool LoadQtTranslations() {
    static QTranslator* translator = nullptr;
    if (translator != nullptr) return true;
    auto* candidate = new QTranslator(QCoreApplication::instance());
    if (!candidate->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete candidate;
        return false;
    }
    QCoreApplication::installTranslator(candidate);
    translator = candidate;
    return true;
}

void ShowRefusal(QWidget* owner, const QString& text, MessageIcon icon) {
    CurrentPlatform().ShowMessage(owner, text, QStringLiteral("Fehler"), icon);
}

bool AskYesNo(QWidget* owner, const QString& text, const QString& caption) {
    return CurrentPlatform().ShowMessage(owner, text, caption, MessageIcon::Question, MessageButtons::YesNo) ==
           MessageAnswer::Yes;
}

void ShowCompletion(QWidget* owner, const QString& text, const QString& caption) {
    CurrentPlatform().ShowMessage(owner, text, caption, MessageIcon::Information);
}

bool IsHelpKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_F1 && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void WindowHelp::Show() const { CurrentPlatform().ShowHelp(window_, topic_); }

bool WindowHelp::OpenOnHelpKey(const QKeyEvent& event) const {
    if (!IsHelpKey(event)) return false;
    Show();
    return true;
}
