// What the form tests share: a private desktop and configuration folder per test process, the real
// stand-in player in its fast silent mode, dialogs answered by the test, and small MP3 files.
#pragma once

#include "app/MainForm.h"
#include "app/Startup.h"
#include "app/UserDialogs.h"
#include "app/Console.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace forms_test {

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
inline void OnNextModal(std::function<void(QWidget*)> act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            act(modal);
        }
    });
    poll->start(20);
}

// A silent MP3 file of about `seconds`, with an ID3v1 tag when `song` is given.
inline void WriteMp3(const std::string& path, int frames, const std::string& song = {},
                     const std::string& artist = {}, uint8_t genre = 0) {
    std::vector<char> frame(417, 0);
    frame[0] = char(0xFF), frame[1] = char(0xFB), frame[2] = char(0x90), frame[3] = char(0x64);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < frames; ++i)
        out.write(frame.data(), long(frame.size()));
    if (!song.empty()) {
        char tag[128] = {'T', 'A', 'G'};
        song.copy(tag + 3, 30);
        artist.copy(tag + 33, 30);
        tag[127] = char(genre);
        out.write(tag, sizeof tag);
    }
}

// The process's own folders; each test runs in a process of its own.
inline const std::filesystem::path& TestRoot() {
    static const std::filesystem::path root = [] {
        char pattern[] = "/tmp/tunaria-forms-XXXXXX";
        return std::filesystem::path(mkdtemp(pattern));
    }();
    return root;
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

// The main window and the console, created as the entry point creates them, with answered dialogs.
class FormsTest : public testing::Test {
protected:
    void SetUp() override {
        // Settings of the test's own, also when every test runs in one process.
        setenv("XDG_CONFIG_HOME", (MusicFolder() / "config").c_str(), 1);
        SetUserDialogs(&Dialogs);
        MainForm = new TMainForm;
        Console = new TConsole(&MainForm->ConsolePort);
    }
    void TearDown() override {
        if (MainForm->Player.hWinPlay != nullptr)
            SendMessageA(MainForm->Player.hWinPlay, WM_CLOSE, 0, 0);
        delete Console;
        delete MainForm;
        Console = nullptr;
        MainForm = nullptr;
        SetUserDialogs(nullptr);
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
            paths.push_back(Music(name + ".mp3"));
            WriteMp3(paths.back(), frames, name, "Band");
        }
        MainForm->Playlist.AddFiles(paths);
        MainForm->FillConsoleTracks();
    }
    ScriptedDialogs Dialogs;
};

} // namespace forms_test
