#include "lists/Unit7.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "qt/DialogPlacement.h"
#include "qt/Fonts.h"
#include "ui_Unit7.h"

int ListCancelRequested = 0;

TPWListe2::TPWListe2(QWidget* owner, const QWidget* mainWindow)
    : QDialog(owner), ui(std::make_unique<Ui::TPWListe2>()) {
    ui->setupUi(this);
    setFont(DialogFont());
    // A dialog border; its close box counts as "&Abbrechen" (closeEvent).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    setModal(false);

    // The wrapped texts end where the bar ends; at their designed width the
    // longest lines ran to the window's edge.
    for (QLabel* text : {ui->StaticText1, ui->StaticText2, ui->StaticText3}) {
        text->setContentsMargins(0, 0, text->geometry().right() - ui->ProgressBar1->geometry().right(), 0);
    }

    // Enter and Esc both mean "&Abbrechen": it is the default button, and
    // reject() below is the cancel path.
    connect(ui->Button1, &QPushButton::clicked, this, &TPWListe2::Button1Click);

    CenterOverOwner(this, mainWindow, false);
}

TPWListe2::~TPWListe2() = default;

void TPWListe2::SetCounter(int accepted, int count) {
    ui->Label2->setText(QString::asprintf("%d von %d", accepted, count));
}

void TPWListe2::SetPosition(int percent) { ui->ProgressBar1->setValue(percent); }

// Only the flag: the run ends itself after the candidate in progress.
void TPWListe2::Button1Click() { ListCancelRequested = 1; }

void TPWListe2::closeEvent(QCloseEvent* event) {
    Button1Click();
    event->ignore();
}

void TPWListe2::reject() { Button1Click(); }
