/*
 * Builds a small dialog with a logo, version lines, a mail link and a web link, and an OK button.
 * The constructor places everything, and the logo is loaded when the dialog is shown. A click on a
 * link runs the callback given to its label, which passes the stored address to the Windows shell.
 */
#include "app/About.h"

#include "app/CaptionFit.h"
#include "app/FormFont.h"
#include "platform/Win32.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

QLabel* Label(QWidget* parent, const char* name, const QString& text, QRect at, bool bold) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Keeps Qt from guessing at rich text, so markup characters in a text or its translation show
    // as they are.
    label->setTextFormat(Qt::PlainText);
    QFont font("Arial");
    font.setBold(bold);
    label->setFont(font);
    label->setGeometry(at);
    return label;
}

// A label shown as a link: in the palette's link colour, underlined, a pointing hand; a click runs `onClick`.
class TLinkLabel : public QLabel {
public:
    TLinkLabel(QWidget* parent, std::function<void()> onClick) : QLabel(parent), OnClick(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
        setStyleSheet("color: palette(link); text-decoration: underline;"); // blue unless the desktop says
    }

protected:
    // The event is not looked at, so releasing any mouse button counts as a click. OnClick must
    // hold a function, since calling an empty one throws.
    void mouseReleaseEvent(QMouseEvent*) override { OnClick(); }

private:
    std::function<void()> OnClick;
};

} // namespace

TAbout::TAbout(const QString& homePage, const QString& mail, HWND owner, QWidget* parent)
    : QDialog(parent), homePage_(homePage), mail_(mail), owner_(owner) {
    setObjectName("About");
    UseFormFont(this);
    setWindowTitle(tr("About Tunaria"));
    // CustomizeWindowHint drops the default title bar buttons and the title hint brings back only
    // the caption, leaving OK or Escape to close the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(319, 354);

    // The dialog is the parent of each widget made here and deletes them with itself, so the
    // callbacks' captured pointer lasts as long as the labels.
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(7, 8, 305, 145);
    Image1->setAlignment(Qt::AlignCenter);
    Label1 = Label(this, "Label1", tr("Version 0.91 Beta"), QRect(8, 168, 303, 20), true);
    Label12 = Label(this, "Label12", tr("Compiled May 6th, 1997"), QRect(8, 192, 303, 20), true);
    Label1->setAlignment(Qt::AlignCenter);
    Label12->setAlignment(Qt::AlignCenter);
    Label2 = Label(this, "Label2", tr("E-Mail:"), QRect(20, 232, 56, 18), false);
    auto* email = new TLinkLabel(this, [this] { EmailClick(); });
    Label4 = email;
    Label4->setObjectName("Label4");
    Label4->setText(mail_);
    Label4->setGeometry(80, 232, 220, 18);
    Label3 = Label(this, "Label3", tr(" WWW:"), QRect(20, 256, 56, 18), false);
    auto* web = new TLinkLabel(this, [this] { WebClick(); });
    Label5 = web;
    Label5->setObjectName("Label5");
    Label5->setText(homePage_);
    Label5->setGeometry(80, 256, 220, 18);
    Button1 = new QPushButton(tr("OK"), this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(122, 308, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    FitCaptions(this); // a translation may need more room than the English text
}

void TAbout::showEvent(QShowEvent* event) {
    // The base class handles the event first, as QDialog does its own work on showing.
    QDialog::showEvent(event);
    LoadForm();
}

void TAbout::LoadForm() {
    Image1->setPixmap(QPixmap(":/logo.bmp"));
}

void TAbout::WebClick() {
    // Held in a local so that the pointer from constData stays valid during the call. The 8-bit
    // local encoding is what the A form of ShellExecute takes.
    const QByteArray address = homePage_.toLocal8Bit();
    ShellExecuteA(owner_, "open", address.constData(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TAbout::EmailClick() {
    // The mailto: prefix makes the shell open the mail program instead of looking for a file of
    // that name.
    const QByteArray address = ("mailto:" + mail_).toLocal8Bit();
    ShellExecuteA(owner_, "open", address.constData(), nullptr, nullptr, SW_SHOWNORMAL);
}
