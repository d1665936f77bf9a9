// "Rename File...": a new name for the file box's current file, within its folder.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TFileListBox;

class TRename : public QDialog {
    Q_OBJECT
public:
    explicit TRename(TFileListBox& files, QWidget* parent = nullptr);

    void LoadForm();
    // Renames to the first line of the memo; a failure is shown, and the dialog closes either way.
    void RenameFile();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel *Label1, *lblFileName, *Label2;
    QPlainTextEdit* txtNewName;
    QPushButton *Button1, *Button2;

    TFileListBox& files_;
};
