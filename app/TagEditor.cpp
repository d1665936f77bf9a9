#include "app/TagEditor.h"

#include "app/ErrorBox.h"
#include "app/FormFont.h"
#include "filepane/FileOperations.h"
#include "mp3info/TagWriter.h"
#include "mp3info/TextEncoding.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCharFormat>

#include <cstring>

TProperties::TProperties(std::function<std::string()> editedPath, QWidget* parent)
    : QDialog(parent), editedPath_(std::move(editedPath)) {
    setObjectName("Properties");
    UseFormFont(this);
    setWindowTitle("MP3 Properties...");
    setWindowIcon(QIcon(":/mainicon.png"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(330, 352);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setGeometry(6, 6, 318, 306);
    auto* page = new QWidget;
    page->setObjectName("TabSheet1");
    PageControl1->addTab(page, "General");

    auto label = [page](const char* name, const char* text, QRect at) {
        auto* l = new QLabel(QString::fromLatin1(text), page);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(at);
        return l;
    };
    // Texts from the file are shown as they are: no rich text, no accelerator marks.
    auto value = [&label](const char* name, QRect at) {
        QLabel* l = label(name, "", at);
        l->setTextFormat(Qt::PlainText);
        l->setProperty("tunariaData", true);
        return l;
    };
    Image1 = label("Image1", "", QRect(10, 10, 32, 32));
    Image1->setPixmap(
        QPixmap(":/mainicon.png").scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    lblFileName = value("lblFileName", QRect(56, 18, 246, 16));
    QFont bold = lblFileName->font();
    bold.setBold(true);
    lblFileName->setFont(bold);

    Label2 = label("Label2", "Type:", QRect(10, 52, 60, 16));
    Label5 = label("Label5", "MP3 File", QRect(76, 52, 226, 16));
    Label3 = label("Label3", "Location:", QRect(10, 70, 60, 16));
    lblLocation = value("lblLocation", QRect(76, 70, 226, 16));
    Label4 = label("Label4", "Size:", QRect(10, 88, 60, 16));
    lblSize = value("lblSize", QRect(76, 88, 226, 16));
    Label12 = label("Label12", "Bitrate:", QRect(10, 106, 60, 16));
    lblBitrate = value("lblBitrate", QRect(76, 106, 226, 16));

    auto edit = [page](const char* name, QRect at) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(at);
        return e;
    };
    Label6 = label("Label6", "Song Name:", QRect(10, 134, 70, 16));
    txtSongName = edit("txtSongName", QRect(84, 132, 218, 20));
    Label7 = label("Label7", "Artist:", QRect(10, 158, 70, 16));
    txtArtist = edit("txtArtist", QRect(84, 156, 218, 20));
    Label8 = label("Label8", "Album:", QRect(10, 182, 70, 16));
    txtAlbum = edit("txtAlbum", QRect(84, 180, 218, 20));
    Label11 = label("Label11", "Year:", QRect(10, 206, 70, 16));
    txtYear = edit("txtYear", QRect(84, 204, 48, 20));
    txtYear->installEventFilter(this);
    Label9 = label("Label9", "Comments:", QRect(10, 230, 70, 16));
    txtComments = edit("txtComments", QRect(84, 228, 218, 20));
    Label10 = label("Label10", "Genre:", QRect(10, 254, 70, 16));
    cmbGenre = new QComboBox(page);
    cmbGenre->setObjectName("cmbGenre");
    cmbGenre->setGeometry(84, 252, 140, 22);
    for (int i = 0; i < GenreCount; ++i)
        cmbGenre->addItem(QString::fromStdString(GenreListEntry(i)));
    cmbGenre->setCurrentIndex(-1);

    // The rooms are what the tag writer stores: a comment longer than 28 bytes takes the track
    // number's two bytes, so 30 of it are kept.
    WatchCut(txtSongName, trackInfo_.SongName, sizeof trackInfo_.SongName - 1);
    WatchCut(txtArtist, trackInfo_.Artist, sizeof trackInfo_.Artist - 1);
    WatchCut(txtAlbum, trackInfo_.Album, sizeof trackInfo_.Album - 1);
    WatchCut(txtYear, trackInfo_.Year, sizeof trackInfo_.Year - 1);
    WatchCut(txtComments, trackInfo_.Comments, sizeof trackInfo_.Comments - 1);

    btnOkay = new QPushButton("OK", this);
    btnOkay->setObjectName("btnOkay");
    btnOkay->setGeometry(168, 320, 75, 25);
    btnOkay->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setGeometry(249, 320, 75, 25);
    // OK closes with OK whether or not the write succeeded; the writer has told the user.
    connect(btnOkay, &QPushButton::clicked, this, [this] {
        RunGuarded([this] { btnOkayClick(); });
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TProperties::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    load_.OnShow();
}

int TProperties::LoadForm() {
    load_.Now();
    return tagResult_;
}

void TProperties::ReadFile() {
    const std::string path = editedPath_();
    if (path.empty()) {
        tagResult_ = tiCannotOpen;
        return;
    }
    tagResult_ = ReadShownTrackInfo(trackInfo_, path.c_str());
    if (tagResult_ == tiCannotOpen) {
        btnOkay->setEnabled(false); // never write another file's texts into this one
        return;
    }
    const TagEditorView view = MakeTagEditorView(path, tagResult_, trackInfo_);
    lblFileName->setText(QString::fromStdString(view.FileName));
    lblLocation->setText(QString::fromStdString(view.Location));
    lblLocation->setToolTip(lblLocation->text()); // a deep folder does not fit the label
    lblSize->setText(QString::fromStdString(view.Size));
    lblBitrate->setText(QString::fromStdString(view.Bitrate));
    if (!view.HasTag)
        return;
    txtSongName->setText(QString::fromStdString(view.SongName));
    txtArtist->setText(QString::fromStdString(view.Artist));
    txtAlbum->setText(QString::fromStdString(view.Album));
    txtYear->setText(QString::fromStdString(view.Year));
    txtComments->setText(QString::fromStdString(view.Comments));
    cmbGenre->setCurrentIndex(view.Genre);
}

void TProperties::btnOkayClick() {
    if (!load_.Done() || tagResult_ == tiCannotOpen)
        return;
    ApplyTagEdits(trackInfo_, {txtSongName->text().toStdString(), txtArtist->text().toStdString(),
                               txtAlbum->text().toStdString(), txtYear->text().toStdString(),
                               txtComments->text().toStdString(), cmbGenre->currentIndex()});
    const std::string path = editedPath_();
    if (!path.empty())
        WriteTrackTag(trackInfo_, path.c_str());
}

void TProperties::WatchCut(QLineEdit* edit, const char* former, size_t room) {
    edit->setProperty("keptLength", -1);
    connect(edit, &QLineEdit::textChanged, this, [this, edit, former, room] { ShowCut(edit, former, room); });
}

void TProperties::ShowCut(QLineEdit* edit, const char* former, size_t room) {
    const QString text = edit->text();
    const TagFieldCut cut = CutTagField(text.toStdString(), std::string(former, strnlen(former, room)), room);
    const int kept = cut.Cut ? int(QString::fromStdString(cut.Kept).size()) : -1;
    QList<QInputMethodEvent::Attribute> marks;
    if (cut.Cut) {
        QTextCharFormat rest;
        rest.setForeground(QColor(160, 0, 0));
        rest.setBackground(QColor(255, 214, 214));
        rest.setFontStrikeOut(true);
        // A line edit takes the ranges of its text's formats relative to its cursor.
        marks << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, kept - edit->cursorPosition(),
                                              int(text.size()) - kept, rest);
    }
    if (cut.Cut || edit->property("keptLength").toInt() >= 0) {
        QInputMethodEvent formats(QString(), marks);
        QCoreApplication::sendEvent(edit, &formats);
    }
    edit->setProperty("keptLength", kept);
    edit->setToolTip(cut.Cut ? QStringLiteral("Only the first %1 bytes are kept in the tag").arg(room)
                             : QString());
}

char32_t TProperties::CheckKey(char32_t key) const {
    return YearKeyAllowed(key) ? key : 0;
}

bool TProperties::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtYear && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys without a character (arrows, Delete, shortcuts) move and edit as usual.
        if (!text.isEmpty() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const char32_t typed = key->key() == Qt::Key_Backspace ? U'\b' : text.toUcs4().value(0);
            if (CheckKey(typed) == 0)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
