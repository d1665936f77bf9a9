// Every message box and file dialog of the program goes through this interface, so that tests can
// answer them. The program installs QtUserDialogs; tests install a scripted double.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

enum class TMsgIcon { None, Error, Warning, Information, Question };
enum class TMsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
// The answer of a message box, numbered as the platform's IDOK ... IDNO.
enum TMsgResult : int { idOk = 1, idCancel = 2, idYes = 6, idNo = 7 };

// One file dialog: its title and filter ("Description|pattern", several pairs joined by '|'),
// the folder it starts in and the name it proposes.
struct TFileDialogSpec {
    QString Title;
    QString Filter;
    QString InitialDir;
    QString FileName;
    bool MultiSelect = false;
};

class IUserDialogs {
public:
    virtual ~IUserDialogs() = default;
    virtual int MessageBox(QWidget* owner, const QString& text, const QString& caption, TMsgIcon icon,
                           TMsgButtons buttons) = 0;
    // Each returns false when the user cancelled; otherwise `paths` holds the chosen full path(s).
    virtual bool OpenFile(QWidget* owner, const TFileDialogSpec& request, QStringList& paths) = 0;
    virtual bool SaveFile(QWidget* owner, const TFileDialogSpec& request, QString& path) = 0;
};

// The program's dialogs. Replaced in tests through SetUserDialogs.
IUserDialogs& UserDialogs();
void SetUserDialogs(IUserDialogs* dialogs); // nullptr restores the real ones

// Makes the tag writer's failures message boxes without owner, through UserDialogs().
void ShowTagWriteFailures();

// The central error box: an error that abandoned a handler is shown once, and the program goes on.
void ShowErrorBox(const QString& message);

// Turns "Text (*.m3u)|*.m3u|All|*" into the name filters of a Qt file dialog; the patterns after
// each bar are the ones that filter, as in the Windows form.
QStringList QtNameFilters(const QString& filter);
