/*
 * Shows message boxes and file dialogs through one replaceable object, with a Qt implementation as
 * the default. Callers go through UserDialogs(), which follows the pointer Current, and
 * SetUserDialogs redirects that pointer. Both file dialogs share the setup in Prepare, run
 * modally, and write to the caller's output only after the user accepts.
 */
#include "app/UserDialogs.h"

#include "mp3info/TagWriter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// Holds no state: each call builds its dialog on the stack, so one static instance can serve all
// callers.
class QtUserDialogs : public IUserDialogs {
public:
    int MessageBox(QWidget* owner, const QString& text, const QString& caption, TMsgIcon icon,
                   TMsgButtons buttons) override {
        QMessageBox box(owner);
        box.setWindowTitle(caption);
        box.setText(text);
        switch (icon) {
        case TMsgIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case TMsgIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case TMsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case TMsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case TMsgIcon::None:
            break;
        }
        switch (buttons) {
        case TMsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case TMsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case TMsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case TMsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        // Escape or the window's close button also ends here: Qt maps it to Cancel where there is
        // one, to No in a Yes/No box, and to Ok when that is the only button.
        switch (box.exec()) {
        case QMessageBox::Yes:
            return idYes;
        case QMessageBox::No:
            return idNo;
        case QMessageBox::Ok:
            return idOk;
        default:
            return idCancel;
        }
    }

    bool OpenFile(QWidget* owner, const TFileDialogSpec& request, QStringList& paths) override {
        QFileDialog dialog(owner, request.Title, request.InitialDir);
        Prepare(dialog, request);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // ExistingFiles returns only files that exist. AnyFile also accepts a typed name that does
        // not, so a single path may name a missing file.
        dialog.setFileMode(request.MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
        // On cancel the caller's list is left as it was; on success it is replaced, not extended.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        paths = dialog.selectedFiles();
        return true;
    }

    bool SaveFile(QWidget* owner, const TFileDialogSpec& request, QString& path) override {
        QFileDialog dialog(owner, request.Title, request.InitialDir);
        Prepare(dialog, request);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The caller appends the extension by its own rule; the dialog must not.
        dialog.setDefaultSuffix(QString());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        path = dialog.selectedFiles().first();
        // A kind other than the first chosen for a name without an ending: that kind's ending, which
        // the caller's rule keeps. The first kind's ending is the caller's to add.
        const QStringList filters = dialog.nameFilters();
        const QString chosenFilter = dialog.selectedNameFilter();
        // A dot anywhere in the name counts as an ending, so "mix.v2" is left alone. Only the file
        // name is tested, because a folder may contain dots too.
        if (filters.size() > 1 && chosenFilter != filters.first() &&
            !QFileInfo(path).fileName().contains('.')) {
            // Takes the first pattern of the last parentheses: "Lists (*.pls *.m3u)" gives
            // "*.pls", and "party" becomes "party.pls".
            const QString pattern = chosenFilter.section('(', -1).section(')', 0, 0).section(' ', 0, 0);
            // "*" and "*.*" name no ending, so nothing is added for them.
            if (pattern.startsWith("*.") && pattern.indexOf('*', 1) < 0)
                path += pattern.mid(1);
        }
        return true;
    }

private:
    static void Prepare(QFileDialog& dialog, const TFileDialogSpec& request) {
        dialog.setNameFilters(QtNameFilters(request.Filter));
        if (!request.FileName.isEmpty())
            dialog.selectFile(request.FileName);
        dialog.setOption(QFileDialog::DontUseNativeDialog, false);
    }
};

QtUserDialogs RealDialogs;
// Not owned: an object installed here must outlive its use, and whoever made it frees it.
IUserDialogs* Current = &RealDialogs;

} // namespace

IUserDialogs& UserDialogs() {
    return *Current;
}

void SetUserDialogs(IUserDialogs* dialogs) {
    // Falling back to RealDialogs keeps Current from ever being null, which UserDialogs() relies
    // on when it dereferences it.
    Current = dialogs != nullptr ? dialogs : &RealDialogs;
}

void ShowErrorBox(const QString& message) {
    // activeWindow() is null when no window of the program has the focus; the box then has no
    // owner.
    UserDialogs().MessageBox(QApplication::activeWindow(), message, QApplication::applicationName(),
                             TMsgIcon::Error, TMsgButtons::Ok);
}

QStringList QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList filters;
    // Walks the parts in pairs: "Text|*.m3u;*.pls|All|*" gives "Text (*.m3u *.pls)" and "All (*)".
    // A last part without a partner is dropped, so an empty filter gives an empty list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        // Qt filters by the patterns in the description's closing parentheses, a Windows filter by
        // those after the bar: the parentheses are made to list those.
        QString description = parts[i];
        // Only parentheses at the very end are cut; "All (old) files" keeps its own.
        if (description.endsWith(')') && description.contains('('))
            description = description.left(description.lastIndexOf('(')).trimmed();
        filters << description + " (" + patterns + ")";
    }
    return filters;
}

void ShowTagWriteFailures() {
    // The dialogs are looked up at each failure, so a later SetUserDialogs applies without
    // registering again.
    SetTagErrorReporter([](const char* text, const char* caption) {
        UserDialogs().MessageBox(nullptr, QString::fromUtf8(text), QString::fromUtf8(caption),
                                 TMsgIcon::Error, TMsgButtons::Ok);
    });
}
