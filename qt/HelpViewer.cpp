#include "qt/HelpViewer.h"

#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "base/Paths.h"

namespace {

QPointer<HelpViewer> instance;

bool HasAnchor(const QTextDocument& document, const QString& name) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(name)) return true;
        }
    }
    return false;
}

// Reads the help file into `html`; false when it cannot be read.
bool ReadHelpFile(const QString& path, QString& html) {
    if (!QFileInfo(path).isFile()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    html = QString::fromUtf8(bytes);
    return true;
}

}  // namespace

QString HelpAnchor(int topic) { return QStringLiteral("topic%1").arg(topic); }

HelpViewer* HelpViewer::Instance() { return instance.data(); }

namespace {

// File names are bytes in the system's encoding, like every path here.
QString HelpFileName() { return QFile::decodeName(QByteArray::fromStdString(HelpFilePath)); }

}  // namespace

QString HelpViewer::UnreadableFileMessage() {
    return QStringLiteral("Die Hilfedatei „%1“ wurde nicht gefunden oder kann nicht gelesen werden.")
        .arg(HelpFileName());
}

bool HelpViewer::ShowTopic(QWidget* owner, int topic) {
    QString html;
    if (!ReadHelpFile(HelpFileName(), html)) return false;

    QWidget* ownerWindow = owner != nullptr ? owner->window() : nullptr;
    const bool first = instance.isNull();
    if (first) {
        instance = new HelpViewer(ownerWindow);
    } else {
        instance->AttachTo(ownerWindow);
    }
    HelpViewer* viewer = instance.data();
    viewer->browser_->setHtml(html);
    viewer->GoTo(topic);
    if (first || !viewer->isVisible()) viewer->PlaceBeside(ownerWindow);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    viewer->browser_->setFocus();
    return true;
}

HelpViewer::HelpViewer(QWidget* ownerWindow) : QDialog(ownerWindow) {
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Velkoran-Hilfe"));
    setModal(false);
    resize(560, 480);

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("Browser"));
    // What the text is, to a screen reader.
    browser_->setAccessibleName(QStringLiteral("Hilfetext"));
    browser_->setOpenExternalLinks(false);
    // The dialog font is a bitmap font of one size; headings need a scalable one.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(10);
    browser_->document()->setDefaultFont(font);

    auto* close = new QPushButton(QStringLiteral("&Schließen"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addLayout(buttons);

    ownerWindow_ = ownerWindow;
    if (ownerWindow != nullptr) ownerWindow->installEventFilter(this);
}

// The viewer belongs to the window that asked last: a modal dialog blocks
// every window except its own children, so help opened from a dialog must be
// that dialog's child to stay usable.
void HelpViewer::AttachTo(QWidget* ownerWindow) {
    if (ownerWindow_ == ownerWindow && parentWidget() == ownerWindow) return;
    const bool wasVisible = isVisible();
    const QPoint position = pos();
    if (ownerWindow_ != nullptr) ownerWindow_->removeEventFilter(this);
    setParent(ownerWindow, windowFlags());  // hides the window
    ownerWindow_ = ownerWindow;
    if (ownerWindow != nullptr) ownerWindow->installEventFilter(this);
    if (wasVisible) {
        move(position);
        show();
    }
}

// When a dialog that owns the viewer closes, the viewer passes to the window
// beneath it instead of dying with the dialog; when the main window goes,
// the viewer goes too.
bool HelpViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ownerWindow_ && event->type() == QEvent::Hide && !event->spontaneous()) {
        QWidget* below = ownerWindow_->parentWidget() != nullptr ? ownerWindow_->parentWidget()->window() : nullptr;
        if (below != nullptr && below->isVisible()) {
            AttachTo(below);
        } else {
            hide();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Beside the owner where the screen allows it, so that the help does not
// cover the window it explains; otherwise centred over the owner.
void HelpViewer::PlaceBeside(const QWidget* ownerWindow) {
    if (ownerWindow == nullptr) return;
    const QRect owner = ownerWindow->frameGeometry();
    const QScreen* screen = ownerWindow->screen() != nullptr ? ownerWindow->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    const QSize size = frameGeometry().size();
    const int top = std::max(available.top(), std::min(owner.top(), available.bottom() + 1 - size.height()));
    if (owner.right() + 1 + size.width() <= available.right() + 1) {
        move(owner.right() + 1, top);
    } else if (owner.left() - size.width() >= available.left()) {
        move(owner.left() - size.width(), top);
    } else {
        move(owner.left() + (owner.width() - size.width()) / 2, owner.top() + (owner.height() - size.height()) / 2);
    }
}

void HelpViewer::GoTo(int topic) {
    // Fresh content starts at its top, which is where an unknown topic stays.
    const QString anchor = HelpAnchor(topic);
    topic_ = HasAnchor(*browser_->document(), anchor) ? topic : 0;
    if (topic_ != 0) browser_->scrollToAnchor(anchor);
}
