#include "patterns/Unit5.h"

#include <QLineEdit>
#include <QPushButton>

#include "qt/DialogPlacement.h"
#include "qt/Fonts.h"
#include "qt/Platform.h"
#include "qt/QtText.h"
#include "patterns/TemplatesStore.h"
#include "ui_Unit5.h"

TVorlage1::TVorlage1(QWidget* parent, const QWidget* centreOver)
    : QDialog(parent), ui(std::make_unique<Ui::TVorlage1>()) {
    ui->setupUi(this);
    setFont(DialogFont());
    // A dialog border: the designed client size, a close box and nothing else.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());

    // A longer name would come back shortened; it is refused where it is typed.
    GuardProgramText(ui->Edit1, static_cast<int>(kTemplateCapacity));

    connect(ui->Button1, &QPushButton::clicked, this, &TVorlage1::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TVorlage1::Button2Click);

    CenterOverOwner(this, centreOver, false);
}

TVorlage1::~TVorlage1() = default;

void TVorlage1::Button1Click() {
    const std::string name = ToProgramText(ui->Edit1->text());
    if (name == kMissingTemplateName) {
        ShowRefusal(this, QString::fromUtf8(kReservedTemplateNameMessage), MessageIcon::Error);
        ui->Edit1->setFocus(Qt::OtherFocusReason);
        ui->Edit1->selectAll();
        return;
    }
    result_ = name;
    accept();
}

void TVorlage1::Button2Click() { reject(); }

void TVorlage1::reject() {
    result_.clear();
    QDialog::reject();
}

void TVorlage1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shown again after a clash, the name typed before stands ready to be
    // typed over.
    ui->Edit1->setFocus(Qt::OtherFocusReason);
    ui->Edit1->selectAll();
}
