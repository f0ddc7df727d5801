#include "dialogs/Unit6.h"

#include <QCheckBox>
#include <QPushButton>

#include "qt/DialogPlacement.h"
#include "qt/Fonts.h"
#include "qt/LinkLabel.h"
#include "dialogs/VersionCheck.h"
#include "ui_Unit6.h"

TKonflikt::TKonflikt(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TKonflikt>()) {
    ui->setupUi(this);
    setFont(DialogFont());
    // A dialog border: the designed client size, not resizable, and only
    // the close box in the title bar.
    setFixedSize(size());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    ui->Label1->SetLink(QString::fromUtf8(kWidgetLibraryDownloadAddress), QString::fromUtf8(kBrowserHint));
    ui->Version->setFont(DialogFont(19, true));
    ui->Version->setText(VersionText(CommonControlsVersion()));
    // Sized to the number, which is wider than the designed "x.x".
    ui->Version->adjustSize();

    connect(ui->Label1, &LinkLabel::clicked, this, &TKonflikt::Label1Click);
    connect(ui->Button1, &QPushButton::clicked, this, &TKonflikt::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TKonflikt::Button2Click);

    // Enter goes on with the start-up unless "Programm &beenden" itself has
    // the focus. Without a default of its own, Qt would make the button after
    // the focused one the default, and Enter on the check box would end the
    // program.
    ui->Button1->setDefault(true);
    ui->Button1->setFocus();
    CenterOnScreen(this);
}

TKonflikt::~TKonflikt() = default;

bool TKonflikt::DontShowAgain() const { return ui->CheckBox1->isChecked(); }

void TKonflikt::Label1Click() { OpenLink(this, ui->Label1->text(), QString::fromUtf8(kBrowserFailed)); }

void TKonflikt::Button1Click() { done(kGoOn); }

void TKonflikt::Button2Click() { done(kQuit); }
