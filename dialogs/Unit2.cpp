/*
 * Fills the about box from the constants in maker, so the address a label shows and the one its
 * click opens cannot drift apart. The constructor connects the links and buttons to handlers,
 * which hand OpenLink a target and the message for a failed start. ShowAbout creates the dialog
 * for one modal run and reports exceptions.
 */
#include "dialogs/Unit2.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <exception>

#include "qt/DialogPlacement.h"
#include "qt/Fonts.h"
#include "qt/Platform.h"
#include "qt/LinkLabel.h"
#include "dialogs/MakerData.h"
#include "ui_Unit2.h"

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Adds the scheme only for opening; the labels are given the bare address.
QString MailTo(const char* address) { return QStringLiteral("mailto:") + Utf8(address); }

}  // namespace

TAbout::TAbout(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TAbout>()) {
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Über %1").arg(QString::fromUtf8(kApplicationTitle)));
    setFont(DialogFont());
    // A dialog border: the designed client size, not resizable, and only
    // the close box in the title bar.
    setFixedSize(size());
    // CustomizeWindowHint drops the default title bar hints, so just the title and close box named
    // here are requested.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    QLabel* const contact[] = {ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5};
    contact[0]->setText(Utf8(maker::kName));
    // Label1 holds the name, so address line i goes one label further: i = 1, the street, lands in
    // Label3. The bound 4 must match the length of kAddressLines.
    for (int i = 0; i < 4; ++i) contact[i + 1]->setText(Utf8(maker::kAddressLines[i]));
    ui->Label6->setText(Utf8(maker::kFax));
    ui->Label7->SetLink(Utf8(maker::kWebAddress1), Utf8(kBrowserHint));
    ui->Label9->SetLink(Utf8(maker::kWebAddress2), Utf8(kBrowserHint));
    ui->Label10->SetLink(Utf8(maker::kMailAddress1), Utf8(kMailProgramHint));
    ui->Label12->SetLink(Utf8(maker::kMailAddress2), Utf8(kMailProgramHint));
    ui->Label13->setText(QStringLiteral("Bitte lesen Sie vor Anfragen die Hilfedatei und die Support-Seiten auf ") +
                         Utf8(maker::kWebAddress1) + QStringLiteral("!"));

    ui->Button1->setIcon(QIcon(QStringLiteral(":/images/button-update.png")));
    ui->Button2->setIcon(QIcon(QStringLiteral(":/images/button-close.png")));

    connect(ui->Label7, &LinkLabel::clicked, this, &TAbout::Label7Click);
    connect(ui->Label7, &LinkLabel::doubleClicked, this, &TAbout::Label7DblClick);
    connect(ui->Label9, &LinkLabel::clicked, this, &TAbout::Label9Click);
    connect(ui->Label10, &LinkLabel::clicked, this, &TAbout::Label10Click);
    connect(ui->Label12, &LinkLabel::clicked, this, &TAbout::Label12Click);
    connect(ui->Button1, &QPushButton::clicked, this, &TAbout::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TAbout::reject);

    // Enter closes unless the user moved to the other button.
    ui->Button2->setFocus();
    CenterOverOwner(this, owner, true);
}

// Defined here because unique_ptr needs the complete Ui::TAbout to delete it, and the header only
// forward-declares that type.
TAbout::~TAbout() = default;

void TAbout::Label7Click() { OpenLink(this, Utf8(maker::kWebAddress1), Utf8(kBrowserFailed)); }

void TAbout::Label7DblClick() { Label7Click(); }

void TAbout::Label9Click() { OpenLink(this, Utf8(maker::kWebAddress2), Utf8(kBrowserFailed)); }

void TAbout::Label10Click() { OpenLink(this, MailTo(maker::kMailAddress1), Utf8(kMailProgramFailed)); }

void TAbout::Label12Click() { OpenLink(this, MailTo(maker::kMailAddress2), Utf8(kMailProgramFailed)); }

void TAbout::Button1Click() { OpenLink(this, UpdatePageAddress(), UpdatePageFailedMessage()); }

// The path brings its own leading slash, so the web address must not end in one.
QString UpdatePageAddress() { return Utf8(maker::kWebAddress1) + Utf8(maker::kUpdatePath); }

QString UpdatePageFailedMessage() {
    // Each empty QString becomes a blank line when joined, which sets the address apart on a line
    // of its own.
    return QStringList{
        QStringLiteral("Es ist ein Fehler beim Starten des Internet-Browsers aufgetreten. Möglicherweise ist bei "
                       "Ihnen zur Zeit kein Standard-Browser installiert oder Ihr Rechner ist nicht für das "
                       "Internet konfiguriert."),
        QString(),
        QStringLiteral("Falls Sie es manuell versuchen möchten, verwenden Sie bitte folgende Internet-Adresse:"),
        QString(),
        UpdatePageAddress(),
        QString(),
        QStringLiteral("Achten Sie dabei bitte auf die Groß-/Kleinschreibung."),
    }.join(QLatin1Char('\n'));
}

void ShowAbout(QWidget* mainWindow) {
    try {
        // If exec throws, unwinding destroys the dialog before the handler runs, so the error is
        // shown over mainWindow instead. Deleting the dialog also removes it from its parent,
        // which therefore won't delete it again.
        const auto about = std::make_unique<TAbout>(mainWindow);
        about->exec();
    } catch (const std::exception& error) {
        CurrentPlatform().ShowError(mainWindow, QString::fromUtf8(error.what()));
    }
}
