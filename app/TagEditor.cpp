/*
 * Builds the tag editor dialog, fills it from one file or several, and hands the edit to
 * WriteTrackTags on OK. The constructors only build the widgets; reading goes through load_ to
 * ReadFile, reached by showing the dialog or by LoadForm. ReadFile leaves paths_, fields_ and
 * tagResult_ behind, and btnOkayClick works from these together with the texts now in the boxes
 * and the picture choice in cover_. The picture buttons change just cover_ and the preview, so no
 * file is touched before OK. Key presses in the year box pass through eventFilter, which asks
 * CheckKey.
 */
#include "app/TagEditor.h"

#include "app/CaptionFit.h"
#include "app/CoverImage.h"
#include "app/ErrorBox.h"
#include "app/FormFont.h"
#include "app/UserDialogs.h"
#include "filepane/FileOperations.h"
#include "mp3info/TextEncoding.h"
#include "mp3info/TextHelpers.h"

#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>

// Wraps the single-path finder as a list finder and delegates, so the rest of the class knows only
// lists.
TProperties::TProperties(std::function<std::string()> editedPath, QWidget* parent)
    : TProperties(
          [editedPath = std::move(editedPath)] {
              // An empty path becomes an empty list, not a list holding one empty path, because
              // ReadFile recognises "no file" by the list being empty.
              const std::string path = editedPath();
              return path.empty() ? std::vector<std::string>{} : std::vector<std::string>{path};
          },
          TagWriteOptions{}, parent) {}

// The finder is stored here but not called; ReadFile asks it when the form loads.
TProperties::TProperties(std::function<std::vector<std::string>()> editedPaths, TagWriteOptions options,
                         QWidget* parent)
    : QDialog(parent), editedPaths_(std::move(editedPaths)), options_(options) {
    Build();
}

void TProperties::Build() {
    setObjectName("Properties");
    UseFormFont(this);
    setWindowTitle(tr("MP3 Properties..."));
    setWindowIcon(QIcon(":/mainicon.png"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The window cannot be resized and no layout is used: the rectangles below are fixed pixels,
    // so a new row means moving those under it and enlarging the page and the window.
    setFixedSize(400, 486);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setGeometry(6, 6, 388, 440);
    auto* page = new QWidget;
    page->setObjectName("TabSheet1");
    PageControl1->addTab(page, tr("General"));

    auto label = [page](const char* name, const QString& text, QRect at) {
        auto* l = new QLabel(text, page);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(at);
        return l;
    };
    // Texts from the files are shown as they are: no rich text, no accelerator marks.
    auto value = [&label](const char* name, QRect at) {
        // Starts empty; ReadFile and ShowCover fill these labels later.
        QLabel* l = label(name, "", at);
        l->setTextFormat(Qt::PlainText);
        l->setProperty("tunariaData", true);
        return l;
    };
    Image1 = label("Image1", "", QRect(10, 10, 32, 32));
    Image1->setPixmap(
        QPixmap(":/mainicon.png").scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    lblFileName = value("lblFileName", QRect(56, 18, 316, 16));
    QFont bold = lblFileName->font();
    bold.setBold(true);
    lblFileName->setFont(bold);

    Label2 = label("Label2", tr("Type:"), QRect(10, 52, 60, 16));
    Label5 = label("Label5", tr("MP3 File"), QRect(84, 52, 288, 16));
    Label3 = label("Label3", tr("Location:"), QRect(10, 70, 60, 16));
    lblLocation = value("lblLocation", QRect(84, 70, 288, 16));
    Label4 = label("Label4", tr("Size:"), QRect(10, 88, 60, 16));
    lblSize = value("lblSize", QRect(84, 88, 288, 16));
    Label12 = label("Label12", tr("Bitrate:"), QRect(10, 106, 60, 16));
    lblBitrate = value("lblBitrate", QRect(84, 106, 288, 16));

    auto edit = [page](const char* name, QRect at) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(at);
        return e;
    };
    Label6 = label("Label6", tr("Song Name:"), QRect(10, 134, 72, 16));
    txtSongName = edit("txtSongName", QRect(84, 132, 290, 20));
    Label7 = label("Label7", tr("Artist:"), QRect(10, 158, 72, 16));
    txtArtist = edit("txtArtist", QRect(84, 156, 290, 20));
    Label8 = label("Label8", tr("Album:"), QRect(10, 182, 72, 16));
    txtAlbum = edit("txtAlbum", QRect(84, 180, 290, 20));
    Label13 = label("Label13", tr("Album Artist:"), QRect(10, 206, 72, 16));
    txtAlbumArtist = edit("txtAlbumArtist", QRect(84, 204, 290, 20));
    Label11 = label("Label11", tr("Year:"), QRect(10, 230, 72, 16));
    txtYear = edit("txtYear", QRect(84, 228, 96, 20));
    // Sends the year box's events through eventFilter first, where unwanted characters are dropped
    // before the box sees them.
    txtYear->installEventFilter(this);
    Label14 = label("Label14", tr("Track:"), QRect(190, 230, 36, 16));
    txtTrack = edit("txtTrack", QRect(228, 228, 56, 20));
    Label15 = label("Label15", tr("Disc:"), QRect(292, 230, 28, 16));
    txtDisc = edit("txtDisc", QRect(322, 228, 52, 20));
    Label10 = label("Label10", tr("Genre:"), QRect(10, 256, 72, 16));
    cmbGenre = new QComboBox(page);
    cmbGenre->setObjectName("cmbGenre");
    cmbGenre->setGeometry(84, 252, 180, 22);
    cmbGenre->setEditable(true); // any genre, not only the 44 of the list
    for (int i = 0; i < GenreCount; ++i)
        cmbGenre->addItem(QString::fromStdString(GenreListEntry(i)));
    // Adding the first item to an empty combo box selects it, so without this reset the first
    // genre would appear as chosen before any file is read.
    cmbGenre->setCurrentIndex(-1);
    Label9 = label("Label9", tr("Comments:"), QRect(10, 282, 72, 16));
    txtComments = edit("txtComments", QRect(84, 280, 290, 20));

    // Each caption names its field, to a screen reader too.
    for (const auto& [caption, field] : {std::pair<QLabel*, QWidget*>{Label6, txtSongName},
                                         {Label7, txtArtist},
                                         {Label8, txtAlbum},
                                         {Label13, txtAlbumArtist},
                                         {Label11, txtYear},
                                         {Label14, txtTrack},
                                         {Label15, txtDisc},
                                         {Label10, cmbGenre},
                                         {Label9, txtComments}})
        caption->setBuddy(field);

    Label16 = label("Label16", tr("Picture:"), QRect(10, 310, 72, 16));
    imgCover = new QLabel(page);
    imgCover->setObjectName("imgCover");
    imgCover->setGeometry(84, 308, 100, 100);
    imgCover->setFrameShape(QFrame::StyledPanel);
    imgCover->setAlignment(Qt::AlignCenter);
    // The square also shows text when there is no pixmap to draw, and that text may be wider than
    // 100 pixels.
    imgCover->setWordWrap(true);
    btnSetPicture = new QPushButton(tr("Set Picture..."), page);
    btnSetPicture->setObjectName("btnSetPicture");
    btnSetPicture->setGeometry(196, 308, 120, 25);
    btnRemovePicture = new QPushButton(tr("Remove Picture"), page);
    btnRemovePicture->setObjectName("btnRemovePicture");
    btnRemovePicture->setGeometry(196, 338, 120, 25);
    lblPicture = value("lblPicture", QRect(196, 370, 178, 32));
    lblPicture->setWordWrap(true);
    connect(btnSetPicture, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { SetPictureClick(); }); });
    connect(btnRemovePicture, &QPushButton::clicked, this, [this] { RemovePictureClick(); });

    btnOkay = new QPushButton(tr("OK"), this);
    btnOkay->setObjectName("btnOkay");
    btnOkay->setGeometry(238, 454, 75, 25);
    btnOkay->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setGeometry(319, 454, 75, 25);
    // OK closes with OK whether or not the write succeeded; the user has been told.
    connect(btnOkay, &QPushButton::clicked, this, [this] {
        RunGuarded([this] { btnOkayClick(); });
        accept();
    });
    // Closes without calling btnOkayClick, so changed texts and a chosen picture are dropped.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FitCaptions(this); // a translation may need more room than the English text
}

void TProperties::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    load_.OnShow();
}

// The load must come before the return: ReadFile sets tagResult_, which is merely its initial 0
// until then.
int TProperties::LoadForm() {
    load_.Now();
    return tagResult_;
}

// Works in two passes: all files are read first, and the widgets are filled only when every read
// succeeded, so a failure never leaves a half-filled form.
void TProperties::ReadFile() {
    // The paths are kept, and OK writes to these rather than asking the finder again, so the texts
    // go to the files they were read from even if the finder would now answer differently.
    paths_ = editedPaths_();
    // An empty list skips the loop and leaves through the tiCannotOpen branch below. Otherwise the
    // result starts at tiNoTag and one tagged file is enough to raise it: no tag, tag, no tag
    // gives tiTagFound.
    tagResult_ = paths_.empty() ? tiCannotOpen : tiNoTag;
    std::vector<TrackTags> read;
    TTrackInfo first{};
    int firstResult = tiCannotOpen;
    for (const std::string& path : paths_) {
        TTrackInfo info{};
        TrackTags tags;
        const int result = ReadShownTrackInfo(info, path.c_str(), &tags);
        // One unreadable file fails the whole set, and the remaining files are not read.
        if (result == tiCannotOpen) {
            tagResult_ = tiCannotOpen;
            break;
        }
        // True in the first round only, since each round ends by adding to the list. The first
        // file's details serve the single-file view below.
        if (read.empty()) {
            first = info;
            firstResult = result;
        }
        if (result == tiTagFound)
            tagResult_ = tiTagFound;
        read.push_back(std::move(tags));
    }
    if (tagResult_ == tiCannotOpen) {
        btnOkay->setEnabled(false); // never write another file's texts into this one
        return;
    }
    // From here on there is at least one path, so paths_[0] is valid.
    if (paths_.size() == 1) {
        const TagEditorView view = MakeTagEditorView(paths_[0], firstResult, first);
        lblFileName->setText(QString::fromStdString(view.FileName));
        lblLocation->setText(QString::fromStdString(view.Location));
        lblSize->setText(QString::fromStdString(view.Size));
        lblBitrate->setText(QString::fromStdString(view.Bitrate));
    } else {
        lblFileName->setText(QString::fromStdString(SeveralFilesText(paths_.size())));
        lblLocation->setText(QString::fromUtf8(FolderOfPath(paths_[0].c_str())));
        lblSize->setText(tr(SeveralValues));
        lblBitrate->setText(tr(SeveralValues));
    }
    lblLocation->setToolTip(lblLocation->text()); // a deep folder does not fit the label
    // Stays as the record of what was read; btnOkayClick passes it to EditOfFields beside the
    // boxes' current texts.
    fields_ = SharedFields(read);
    // Indexed by TagField, so the order must match that enum and Boxes(). The null entry holds the
    // genre's place, as a combo box is filled differently below.
    QLineEdit* boxes[] = {txtSongName, txtArtist, txtAlbum, txtAlbumArtist, txtYear,
                          txtTrack,    txtDisc,   nullptr,  txtComments};
    for (size_t f = 0; f < TagFieldCount; ++f)
        if (boxes[f] != nullptr)
            boxes[f]->setText(QString::fromStdString(fields_.Texts[f]));
    // One of the list's genres is chosen in it; any other is typed in.
    const QString genre = QString::fromStdString(fields_.Texts[size_t(TagField::Genre)]);
    // findText gives -1 for a genre not in the list, and by default it minds upper and lower case.
    // Changing the index also changes the edit text, so the text has to be set after it.
    cmbGenre->setCurrentIndex(genre.isEmpty() ? -1 : cmbGenre->findText(genre));
    cmbGenre->setEditText(genre);
    // Differing covers are tested first, as then no single picture stands for all files. A shared
    // cover can be drawn from the first file; the 100 by 100 label less 4 each way leaves 96 by 96
    // inside the frame.
    if (fields_.CoverSeveral)
        ShowCover({}, tr(SeveralValues));
    else if (fields_.Cover.Present)
        ShowCover(CoverPixmap(paths_[0], imgCover->size() - QSize(4, 4), imgCover),
                  tr("%1, %2 bytes")
                      .arg(QString::fromStdString(fields_.Cover.Mime),
                           QLocale().toString(qulonglong(fields_.Cover.Bytes))));
    else
        ShowCover({}, tr("No picture"));
}

// The description doubles as the state: only the exact translated "No picture" disables the Remove
// button, so callers must pass that same text. Differing covers keep the button enabled and can be
// removed together.
void TProperties::ShowCover(const QPixmap& cover, const QString& about) {
    imgCover->setPixmap(cover);
    // A QLabel holds either a pixmap or a text, so setting the text with a valid cover would wipe
    // the picture just set.
    if (cover.isNull())
        imgCover->setText(about == tr("No picture") ? QString() : about);
    lblPicture->setText(about);
    btnRemovePicture->setEnabled(about != tr("No picture"));
}

// Each early return leaves the earlier picture choice and its preview as they were.
void TProperties::SetPictureClick() {
    QStringList chosen;
    TFileDialogSpec request;
    request.Title = tr("Set Picture");
    request.Filter = tr("Images (*.jpg *.jpeg *.png *.gif *.webp *.bmp);;All files (*)");
    if (!UserDialogs().OpenFile(this, request, chosen) || chosen.isEmpty())
        return;
    QFile file(chosen.first());
    if (!file.open(QIODevice::ReadOnly)) {
        UserDialogs().MessageBox(
            this, tr("Unable to read the picture %1: %2.").arg(chosen.first(), file.errorString()),
            tr("Error"), TMsgIcon::Error, TMsgButtons::Ok);
        return;
    }
    const QByteArray bytes = file.readAll();
    // The length is given explicitly because image data contains zero bytes, at which a plain C
    // string would end.
    const std::string image(bytes.constData(), size_t(bytes.size()));
    const std::string mime = ImageMime(image);
    QPixmap preview;
    // Both tests must pass: ImageMime has to name a type for the tag, and Qt has to decode the
    // data for the preview.
    if (mime.empty() || !preview.loadFromData(bytes)) {
        UserDialogs().MessageBox(
            this, tr("The picture %1 is no JPEG, PNG, GIF, WebP or BMP image.").arg(chosen.first()),
            tr("Error"), TMsgIcon::Error, TMsgButtons::Ok);
        return;
    }
    // Keeps the file's own bytes; the scaling below affects the preview alone.
    cover_ = {TagEdit::PictureChange::Set, mime, image};
    // On a high-density screen the preview is scaled to physical pixels and then marked with the
    // ratio. At ratio 2 it fits 192 by 192 pixels and is drawn as 96 by 96; without the mark it
    // would overflow the label.
    const qreal ratio = imgCover->devicePixelRatioF();
    preview = preview.scaled((imgCover->size() - QSize(4, 4)) * ratio, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    preview.setDevicePixelRatio(ratio);
    ShowCover(
        preview,
        tr("%1, %2 bytes").arg(QString::fromStdString(mime), QLocale().toString(qulonglong(image.size()))));
}

void TProperties::RemovePictureClick() {
    // Replaces a picture set earlier in the dialog, since cover_ holds just the latest choice.
    cover_ = {TagEdit::PictureChange::Remove, {}, {}};
    ShowCover({}, tr("No picture"));
}

// The same field order as the boxes array in ReadFile, with the genre in eighth place; currentText
// also returns a genre typed by hand. The strings are UTF-8.
std::array<std::string, TagFieldCount> TProperties::Boxes() const {
    return {txtSongName->text().toStdString(), txtArtist->text().toStdString(),
            txtAlbum->text().toStdString(),    txtAlbumArtist->text().toStdString(),
            txtYear->text().toStdString(),     txtTrack->text().toStdString(),
            txtDisc->text().toStdString(),     cmbGenre->currentText().toStdString(),
            txtComments->text().toStdString()};
}

void TProperties::btnOkayClick() {
    // The disabled OK button is not enough, as this method is public: without a finished,
    // successful read there is nothing valid to write.
    if (!load_.Done() || tagResult_ == tiCannotOpen)
        return;
    // Worked out once, before the loop, so each file gets the same edit.
    const TagEdit edit = EditOfFields(fields_, Boxes(), cover_);
    for (const std::string& path : paths_) {
        // A failure is reported and the loop goes on: if the second of three files fails, one
        // message appears and the third is still written.
        const TagWriteResult result = WriteTrackTags(path, edit, options_);
        if (!result.Ok())
            UserDialogs().MessageBox(
                this,
                QString::fromStdString(
                    result.CouldNotOpen
                        ? FileProblemText(tr("Unable to open MP3 file for write!\n").toStdString(), path,
                                          result.Error)
                        : result.Message),
                tr("Error"), TMsgIcon::Error, TMsgButtons::Ok);
    }
}

// Zero can mean "discard" because it is no character anyone types.
char32_t TProperties::CheckKey(char32_t key) const {
    return YearKeyAllowed(key) ? key : 0;
}

bool TProperties::eventFilter(QObject* watched, QEvent* event) {
    // Only the year box is watched; all other events go on to QDialog unchanged.
    if (watched == txtYear && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys without a character (arrows, Delete, shortcuts) move and edit as usual.
        if (!text.isEmpty() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Backspace is passed as U+0008 whatever text the platform gives it. Converting to
            // UCS-4 yields a whole code point, where the first QChar could be half of a surrogate
            // pair. Returning true below swallows the key.
            const char32_t typed = key->key() == Qt::Key_Backspace ? U'\b' : text.toUcs4().value(0);
            if (CheckKey(typed) == 0)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
