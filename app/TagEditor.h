// The tag editor "MP3 Properties...": one file's name, folder, size and bitrate, and its ID3v1 tag
// to edit. What it shows and writes is decided in filepane/FileOperations.h; this form only moves
// texts between those decisions and its boxes.
#pragma once

#include "app/LoadOnce.h"
#include "mp3info/TrackInfo.h"

#include <QDialog>

#include <functional>
#include <string>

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

    // Reads the file and fills the form, once; later calls change nothing. Returns the read's result
    // (tiCannotOpen also when there is no file to edit).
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
        *lblBitrate, *Label6, *Label7, *Label8, *Label11, *Label9, *Label10;
    QLineEdit *txtSongName, *txtArtist, *txtAlbum, *txtYear, *txtComments;
    QComboBox* cmbGenre;
    QPushButton *btnOkay, *btnCancel;

    // Reads the edited file into the fields.
    void ReadFile();

    // Marks the part of a field's text its tag field cannot hold: the rest of what is typed shows
    // struck through, with a tooltip. The property "keptLength" is the kept characters, -1 for all.
    void ShowCut(QLineEdit* edit, const char* former, size_t room);
    void WatchCut(QLineEdit* edit, const char* former, size_t room);

    std::function<std::string()> editedPath_;
    TTrackInfo trackInfo_{}; // the edited file's record: OK writes its tag fields
    int tagResult_ = 0;
    LoadOnce load_{[this] { ReadFile(); }};
};
