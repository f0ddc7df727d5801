#include "app/Unit_SonderzeichenAuswahl.h"

#include <QKeyEvent>
#include <QPushButton>

#include "qt/DialogPlacement.h"
#include "qt/Fonts.h"
#include "qt/Platform.h"
#include "app/ProgramSettings.h"
#include "qt/QtText.h"
#include "base/Paths.h"
#include "engine/Common.h"
#include "ui_Unit_SonderzeichenAuswahl.h"

namespace {

constexpr int kHelpTopic = 22;

}  // namespace

TDlg_Sonderzeichen::TDlg_Sonderzeichen(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TDlg_Sonderzeichen>()), help_(this, kHelpTopic) {
    ui->setupUi(this);
    setFont(DialogFont());
    // A dialog border: the designed client size, not resizable.
    setFixedSize(size());

    ui->Edit1->setText(FromProgramText(SpecialCharSet));
    // A longer set is refused with a message, never cut.
    GuardProgramText(ui->Edit1, static_cast<int>(kSpecialCharSetCapacity));

    connect(ui->Button1, &QPushButton::clicked, this, &TDlg_Sonderzeichen::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TDlg_Sonderzeichen::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TDlg_Sonderzeichen::Button3Click);
    connect(ui->Button4, &QPushButton::clicked, this, &TDlg_Sonderzeichen::Button4Click);

    CenterOverOwner(this, owner, true);
}

TDlg_Sonderzeichen::~TDlg_Sonderzeichen() = default;

void TDlg_Sonderzeichen::Button1Click() {
    const QString text = ui->Edit1->text();
    if (text.isEmpty()) {
        // This dialog's refusal carries the information icon.
        ShowRefusal(this, QString::fromUtf8(kEmptySpecialCharSetMessage), MessageIcon::Information);
        return;
    }
    const std::string previous = SpecialCharSet;
    SpecialCharSet = ToProgramText(text);
    // Stored at once, so the set survives even if the program ends abnormally;
    // in force until the program ends even when the file cannot take it.
    if (const int error = WriteSpecialCharSet(SettingsFile, SpecialCharSet, previous)) {
        ReportSettingsWriteError(this, error);
    }
    accept();
}

void TDlg_Sonderzeichen::Button2Click() { ui->Edit1->setText(FromProgramText(kDefaultSpecialCharSet)); }

void TDlg_Sonderzeichen::Button3Click() { help_.Show(); }

void TDlg_Sonderzeichen::Button4Click() { reject(); }

void TDlg_Sonderzeichen::keyPressEvent(QKeyEvent* event) {
    // Esc is QDialog's reject already; F1 is the dialog's help context.
    if (help_.OpenOnHelpKey(*event)) return;
    QDialog::keyPressEvent(event);
}
