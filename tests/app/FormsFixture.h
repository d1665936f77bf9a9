// What the form tests share: a private desktop and configuration folder per test process, the real
// stand-in player in its fast silent mode, dialogs answered by the test, and small MP3 files.
#pragma once

#include "app/Console.h"
#include "app/MainForm.h"
#include "app/ProgramPorts.h"
#include "app/SettingsStore.h"
#include "app/Startup.h"
#include "app/UserDialogs.h"
#include "player/PlayerChannel.h"
#include "player/PlayerContract.h"
#include "tests/support/Mp3Fixture.h"
#include "tests/support/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Every message box is recorded; each answer is taken from the front of a queue (OK by default).
class ScriptedDialogs : public IUserDialogs {
public:
    struct Shown {
        std::string Text, Caption;
        TMsgIcon Icon;
    };
    std::vector<Shown> Messages;
    std::deque<int> Answers;
    std::deque<std::optional<QString>> FileAnswers; // nullopt: the user cancels
    std::vector<TFileDialogSpec> FileDialogs;

    int MessageBox(QWidget*, const QString& text, const QString& caption, TMsgIcon icon,
                   TMsgButtons) override {
        Messages.push_back({text.toStdString(), caption.toStdString(), icon});
        if (Answers.empty())
            return idOk;
        const int answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    bool OpenFile(QWidget*, const TFileDialogSpec& request, QStringList& paths) override {
        const std::optional<QString> answer = Next(request);
        if (answer)
            paths = QStringList{*answer};
        return answer.has_value();
    }
    bool SaveFile(QWidget*, const TFileDialogSpec& request, QString& path) override {
        const std::optional<QString> answer = Next(request);
        if (answer)
            path = *answer;
        return answer.has_value();
    }

private:
    std::optional<QString> Next(const TFileDialogSpec& request) {
        FileDialogs.push_back(request);
        if (FileAnswers.empty())
            return std::nullopt;
        // Taken apart by hand: GCC's optimiser warns on copying an optional QString here.
        const bool chosen = FileAnswers.front().has_value();
        const QString answer = chosen ? *FileAnswers.front() : QString();
        FileAnswers.pop_front();
        return chosen ? std::optional<QString>(answer) : std::nullopt;
    }
};

// Waits, handling events, until done() or the bound passes. Returns done().
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Acts on the next modal dialog as soon as it is shown (e.g. to press its OK button).
// The hooks still waiting; a test's own end drops them, so one that expected no modal never answers
// the next test's.
inline std::vector<QPointer<QTimer>>& PendingModalHooks() {
    static std::vector<QPointer<QTimer>> hooks;
    return hooks;
}

inline void OnNextModal(std::function<void(QWidget*)> act) {
    auto* poll = new QTimer;
    PendingModalHooks().push_back(poll);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            act(modal);
        }
    });
    poll->start(20);
}

// Renders `window` as it is to <build>/screenshots/<file>, for a person to review.
inline void RenderForReview(QWidget& window, const QString& file) {
    const QDir folder(QStringLiteral(TUNARIA_SCREENSHOT_DIR));
    ASSERT_TRUE(folder.mkpath("."));
    const QString path = folder.filePath(file);
    EXPECT_TRUE(window.grab().save(path)) << file.toStdString();
    EXPECT_GT(QFileInfo(path).size(), 1000) << file.toStdString();
}

// A window's widget, menu item or timer, found by its objectName as a user finds it by its place; a
// missing one fails the test there.
template <class T> T* PartOf(const QObject* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr)
        throw std::logic_error(std::string("no part named ") + name);
    return found;
}

// The process's own desktop and folders (made by the test's entry before anything else); each test runs in
// a process of its own.
inline const PrivateDesktop& FormsDesktop() {
    static const PrivateDesktop desktop("tunaria-forms");
    return desktop;
}
inline std::filesystem::path TestRoot() {
    return FormsDesktop().Folder().Path();
}

// A store of its own on Software\Tunaria, as a second reader of the settings.
struct Registry {
    Registry() {
        Store.OpenPath("Software", true);
        Store.OpenPath("Tunaria", true);
    }
    TSettingsStore Store;
};

// The settings a later run finds; `extra` adds or changes some.
inline void StoreLaterRun(const std::function<void(TSettingsStore&)>& extra = {}) {
    Registry r;
    TSettingsStore& s = r.Store;
    s.WriteText("WinPlay3", "");
    for (const char* flag :
         {"RememberPlaylist", "ShowConsole", "CloseWinplay", "EnableAlarms", "ConfirmDelete"})
        s.WriteFlag(flag, true);
    s.WriteFlag("DoubleClick", false);
    s.WriteFlag("ListDoubleClick", false);
    s.WriteInt("Left", 100);
    s.WriteInt("Top", 120);
    s.WriteInt("ConsoleX", 5);
    s.WriteInt("ConsoleY", 6);
    s.WriteFlag("Repeat", false);
    if (extra)
        extra(s);
}

// The player the session of a test speaks to, the session and its main window, as the entry point
// makes them.
inline PlayerChannel* Channel = nullptr;
// The stand-in player's window on the test's desktop, as a user would find it.
inline HWND PlayerWindow() {
    return FindWindowA(WinPlayClass, nullptr);
}
inline Session* TheSession = nullptr;
inline TMainForm* MainForm = nullptr;
inline TProgramPorts ProgramPorts;
inline SystemClock ProgramClock;

template <class T> T* MainPart(const char* name) {
    return PartOf<T>(MainForm, name);
}
template <class T> T* ConsolePart(const char* name) {
    return PartOf<T>(Console, name);
}

// The main window and the console, created as the entry point creates them, with answered dialogs.
class FormsTest : public testing::Test {
protected:
    void SetUp() override {
        // Settings of the test's own, also when every test runs in one process.
        setenv("XDG_CONFIG_HOME", (MusicFolder() / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (MusicFolder() / "data").c_str(), 1); // the music library's database
        SetUserDialogs(&Dialogs);
        Channel = new PlayerChannel;
        TheSession = new Session(*Channel, ProgramClock, ProgramPorts.Ports());
        MainForm = new TMainForm(*TheSession);
        Console = new TConsole(&MainForm->ConsolePort);
        MainForm->AttachConsole(Console);
    }
    void TearDown() override {
        if (const HWND player = PlayerWindow(); player != nullptr)
            SendMessageA(player, WM_CLOSE, 0, 0);
        MainForm->AttachConsole(nullptr);
        delete Console;
        delete MainForm;
        delete TheSession;
        delete Channel;
        Console = nullptr;
        MainForm = nullptr;
        TheSession = nullptr;
        Channel = nullptr;
        SetUserDialogs(nullptr);
        for (const QPointer<QTimer>& hook : PendingModalHooks())
            delete hook.data();
        PendingModalHooks().clear();
    }
    // The main window's settings on Software\Tunaria, as start-up leaves them.
    static SettingsStorePort& OpenMainSettings() {
        TheSession->OpenSettings(std::make_unique<TSettingsStore>());
        PositionOnSettingsKey(TheSession->Settings(), true);
        return TheSession->Settings();
    }
    // A folder of the test's own for its music and playlists.
    static std::filesystem::path MusicFolder() {
        const std::filesystem::path folder =
            TestRoot() / testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder);
        return folder;
    }
    static std::string Music(const std::string& name) { return (MusicFolder() / name).string(); }
    // Files "<name>.mp3" tagged with their name and the artist "Band", in the playlist in this order.
    static void MakePlaylist(const std::vector<std::string>& names, int frames) {
        std::vector<std::string> paths;
        for (const std::string& name : names) {
            paths.push_back(
                WriteSilentMp3(Music(name + ".mp3"), frames, Id3v1{.Song = name, .Artist = "Band"}));
        }
        TheSession->Playlist().AddFiles(paths);
        MainForm->PlaybackView.RefillTracks();
    }
    ScriptedDialogs Dialogs;
};
