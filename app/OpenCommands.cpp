// Files a second start hands to Tunaria: opened by Session::OpenFiles, as the command
// line's, drops' and the media controls' files are.
#include "app/MainForm.h"

#include "filepane/OpenedFiles.h"

#include <QTimer>

void TMainForm::CopyDataMessage(TMessage& message) {
    const auto* copied = reinterpret_cast<const COPYDATASTRUCT*>(message.LParam);
    if (copied == nullptr || (copied->dwData != OpenFilesAndPlay && copied->dwData != OpenMoreFiles))
        return;
    const std::vector<std::string> paths =
        UnpackPaths(std::string(static_cast<const char*>(copied->lpData), copied->cbData));
    const bool play = copied->dwData == OpenFilesAndPlay;
    message.Result = 1;
    // Not inside the send: a question may wait for the user, and the other start should end now.
    QTimer::singleShot(0, this, [this, paths, play] {
        session_.WhenNotLoading([this, paths, play] {
            mnuShowMainFormClick();
            session_.OpenFiles(paths, play);
        });
    });
}
