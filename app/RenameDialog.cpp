/*
 * Runs the small dialog that renames the current file of a file box. The constructor builds the
 * controls and shows the present name through LoadForm. OK and Enter take the same path: the event
 * filter turns Enter into a click on Button1, which calls RenameFile and then closes the dialog.
 * RenameFile leaves the work on disk to RenameInFolder and brings the file box up to date only if
 * that succeeded.
 */
#include "app/RenameDialog.h"

#include "app/CaptionFit.h"
#include "app/ErrorBox.h"
#include "app/FormFont.h"
#include "app/UserDialogs.h"
#include "filepane/FileBoxes.h"
#include "filepane/FileOperations.h"
#include "mp3info/TextEncoding.h"
#include "mp3info/TextHelpers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

TRename::TRename(TFileListBox& files, QWidget* parent) : QDialog(parent), files_(files) {
    setObjectName("Rename");
    UseFormFont(this);
    setWindowTitle(tr("Rename File..."));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(300, 106);

    Label1 = new QLabel(tr("File Name:"), this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(8, 10, 64, 16);
    lblFileName = new QLabel(this);
    lblFileName->setObjectName("lblFileName");
    // Keeps a file name that looks like markup, such as one with <b> in it, from being formatted.
    lblFileName->setTextFormat(Qt::PlainText);
    lblFileName->setProperty("tunariaData", true);
    lblFileName->setGeometry(76, 10, 216, 16);
    Label2 = new QLabel(tr("Rename To:"), this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(8, 38, 64, 16);
    txtNewName = new QPlainTextEdit(this);
    txtNewName->setObjectName("txtNewName");
    txtNewName->setGeometry(76, 34, 216, 24);
    txtNewName->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtNewName->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtNewName->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on to the OK button; otherwise the memo would take it as a character of the name.
    txtNewName->setTabChangesFocus(true);
    Label2->setBuddy(txtNewName);
    // A multi-line editor uses Enter for a new line, so the key has to be caught before the editor
    // sees it.
    txtNewName->installEventFilter(this);

    Button1 = new QPushButton(tr("OK"), this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(136, 72, 75, 25);
    Button2 = new QPushButton(tr("Cancel"), this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(217, 72, 75, 25);
    connect(Button1, &QPushButton::clicked, this, [this] {
        RunGuarded([this] { RenameFile(); });
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(txtNewName, Button1);
    setTabOrder(Button1, Button2);
    txtNewName->setFocus();
    LoadForm();
    FitCaptions(this); // a translation may need more room than the English text
}

void TRename::LoadForm() {
    lblFileName->setText(QString::fromStdString(ShownText(FileNameOfPath(files_.FileName().c_str()))));
}

void TRename::RenameFile() {
    const std::string newName = FirstLine(txtNewName->toPlainText().toStdString());
    const RenameOutcome outcome = RenameInFolder(files_.FileName(), newName);
    if (!outcome.Renamed) {
        UserDialogs().MessageBox(this, QString::fromStdString(outcome.Message), tr("Error"), TMsgIcon::None,
                                 TMsgButtons::OkCancel);
        return;
    }
    // The list is read again first, so that the new name is there to be selected.
    files_.Update();
    files_.SelectName(newName);
}

bool TRename::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtNewName && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Button1->click(); // Enter renames at once, as OK does
            // Consumes the key, so no line break reaches the text.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
