// The main window's file pane handlers: the boxes follow each other, a selection fills the
// information panel, a double-click plays or adds.
#include "app/MainForm.h"

#include "app/CoverImage.h"
#include "app/StatusBar.h"
#include "app/UserDialogs.h"
#include "filepane/FileBoxes.h"
#include "filepane/InfoPanel.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

// The pane passes choices down one step at a time: the drive goes to the directory box here, and
// DirectoryListBox1Change hands the directory to the file box.
void TMainForm::DriveComboBox1Change() {
    DirectoryListBox1->SetDrive(DriveComboBox1->Drive());
}

void TMainForm::DirectoryListBox1Change() {
    FileListBox1->SetDirectory(DirectoryListBox1->Directory());
}

void TMainForm::FileRefresh() {
    FileListBox1->Update();
}

// Also run by ShowFileChanged, so the file is read again after a change. With no current file it
// returns at once and the panel keeps its last texts.
void TMainForm::FileListBox1Change() {
    const std::string file = FileListBox1->FileName();
    if (file.empty())
        return;
    for (QToolButton* b : {SpeedButton11, SpeedButton12, SpeedButton13, SpeedButton14})
        b->setEnabled(true);
    mnueditProp->setEnabled(true);

    TTrackInfo info{};
    TrackTags tags;
    const int result = ReadShownTrackInfo(info, file.c_str(), &tags);
    const TInfoPanelTexts texts = InfoPanelTexts(result, info, tags);
    // The method goes on after the box: the labels still get the texts made for this result.
    if (texts.CannotOpen)
        UserDialogs().MessageBox(this, tr("Unable to open MP3 file for read!"), tr("Error"), TMsgIcon::Error,
                                 TMsgButtons::Ok);
    const std::pair<QLabel*, const std::string*> labels[] = {
        {lblSongName, &texts.SongName}, {lblArtist, &texts.Artist}, {lblAlbum, &texts.Album},
        {lblGenre, &texts.Genre},       {lblYear, &texts.Year},     {lblComment, &texts.Comment},
        {lblBitrate, &texts.Bitrate}};
    // CoverPixmap opens the file a second time, so it is called only when the tags report a
    // picture.
    const QPixmap cover = tags.Picture.Present ? CoverPixmap(file, imgCover->size(), imgCover) : QPixmap();
    imgCover->setPixmap(cover);
    imgCover->setVisible(!cover.isNull());
    // The lower rows make room for the cover.
    for (QLabel* label : {lblGenre, lblYear, lblComment, lblBitrate})
        label->resize(cover.isNull() ? 192 : 116, label->height());
    // Has to follow the resizing above: a label is 116 wide beside a cover and 192 without, and
    // the tooltip depends on which.
    for (const auto& [label, text] : labels)
        SetElidedText(label, QString::fromStdString(*text));
    StatusBar1->SetPanelText(1, QString::fromStdString(texts.TrackTime));
    StatusBar1->SetPanelText(0, QString::fromStdString(texts.FileSize));
}

void TMainForm::CheckDblClick() {
    session_.Playlists().FileDoubleClicked(FileListBox1->FileName(), SelectedFiles());
}
