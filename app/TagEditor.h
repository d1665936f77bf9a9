// The tag editor "MP3 Properties...": the edited files' names, folder, size and bitrate, their texts
// whole and their cover to edit; for several files the texts they share, "(several values)" where
// they differ. What it shows and writes is decided in filepane/TagEditing.h and written by mp3info's
// WriteTrackTags; this form only moves texts between those and its boxes.
#pragma once

#include "app/LoadOnce.h"
#include "filepane/TagEditing.h"
#include "mp3info/TagEdit.h"
#include "mp3info/TrackInfo.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TProperties : public QDialog {
    Q_OBJECT
public:
    // `editedPath` finds the edited file anew each time it is asked (empty: no file).
    explicit TProperties(std::function<std::string()> editedPath, QWidget* parent = nullptr);
    // The same for several files at once (none: no file).
    TProperties(std::function<std::vector<std::string>()> editedPaths, TagWriteOptions options,
                QWidget* parent = nullptr);

    // Reads the files and fills the form, once; later calls change nothing. Returns the read's result
    // (tiCannotOpen also when there is no file to edit, or any of several cannot be read).
    int LoadForm();
    void btnOkayClick();
    // The year box's keys: returns the key, or 0 to discard it.
    char32_t CheckKey(char32_t key) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTabWidget* PageControl1;
    QLabel *Image1, *lblFileName, *Label2, *Label5, *Label3, *lblLocation, *Label4, *lblSize, *Label12,
        *lblBitrate, *Label6, *Label7, *Label8, *Label11, *Label9, *Label10, *Label13, *Label14, *Label15,
        *Label16, *imgCover, *lblPicture;
    QLineEdit *txtSongName, *txtArtist, *txtAlbum, *txtAlbumArtist, *txtYear, *txtTrack, *txtDisc,
        *txtComments;
    QComboBox* cmbGenre;
    QPushButton *btnSetPicture, *btnRemovePicture, *btnOkay, *btnCancel;

    void Build();
    void ReadFile();
    void SetPictureClick();
    void RemovePictureClick();
    // The boxes' texts in field order.
    std::array<std::string, TagFieldCount> Boxes() const;
    void ShowCover(const QPixmap& cover, const QString& about);

    std::function<std::vector<std::string>()> editedPaths_;
    TagWriteOptions options_;
    std::vector<std::string> paths_; // the files read into the form
    TagEditorFields fields_;         // what the form showed
    CoverChoice cover_;
    int tagResult_ = 0;
    LoadOnce load_{[this] { ReadFile(); }};
};
