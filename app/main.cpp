// Tunaria's entry point: one instance, the main window and the console, the splash that runs the
// start-up sequence, then the message loop.
#include "app/CommandLine.h"
#include "app/Console.h"
#include "app/ErrorBox.h"
#include "app/Language.h"
#include "app/MainForm.h"
#include "app/ProgramPorts.h"
#include "app/SettingsStore.h"
#include "app/Splash.h"
#include "app/Startup.h"
#include "app/StartupMarks.h"
#include "app/UserDialogs.h"
#include "filepane/Folders.h"
#include "filepane/OpenedFiles.h"
#include "platform/QtGlue.h"
#include "player/PlayerChannel.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include <string>
#include <vector>

// The main window, made and ended here.
TMainForm* MainForm = nullptr;

namespace {

// The files named on the command line, as absolute paths with their bytes as given.
std::vector<std::string> AbsolutePaths(const std::vector<std::string>& given) {
    std::vector<std::string> files;
    files.reserve(given.size());
    for (const std::string& file : given)
        files.push_back(CleanFolder(file));
    return files;
}

// Runs `then` once, from the event loop, after `window` first paints; a window that stays hidden
// (no paint) gets it after a second.
void WhenFirstPainted(QWidget& window, std::function<void()> then) {
    class FirstPaint : public QObject {
    public:
        FirstPaint(QWidget& window, std::function<void()> then) : QObject(&window), then_(std::move(then)) {
            window.installEventFilter(this);
            QTimer::singleShot(1000, this, [this] { Run(); });
        }

    protected:
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                QTimer::singleShot(0, this, [this] { Run(); });
            return false;
        }

    private:
        void Run() {
            if (!then_)
                return;
            parent()->removeEventFilter(this);
            std::exchange(then_, nullptr)();
            deleteLater();
        }
        std::function<void()> then_;
    };
    new FirstPaint(window, std::move(then));
}

} // namespace

int main(int argc, char** argv) {
    MarkStartup("main");
    // Answered before anything else: they need no display and leave a running Tunaria alone.
    const TCommandLine line = ParseCommandLine(argc, argv);
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "tunaria";
    switch (line.Action) {
    case TCommandLine::TAction::Help:
        std::fputs(UsageText(program).c_str(), stdout);
        return 0;
    case TCommandLine::TAction::Version:
        std::printf("Tunaria %s\n", TUNARIA_VERSION);
        return 0;
    case TCommandLine::TAction::Mistake:
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), line.Mistake.c_str(), UsageText(program).c_str());
        return 2;
    case TCommandLine::TAction::Run:
        break;
    }

    const std::vector<std::string> files = AbsolutePaths(line.Files);
    // A running Tunaria is known by its console window (by its class: the title is in the language of
    // that run); a second start hands it its files, raises it and ends.
    if (FindWindowA("TConsole", nullptr) != nullptr) {
        HWND running = FindWindowA("TMainForm", nullptr);
        ULONG_PTR tag = OpenFilesAndPlay;
        for (std::string& batch : PackPaths(files, platform::CopyDataLimit())) {
            COPYDATASTRUCT data{tag, DWORD(batch.size()), batch.data()};
            SendMessageA(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
            tag = OpenMoreFiles;
        }
        SetForegroundWindow(running);
        return 0;
    }

    // The stand-in player; another kind of player would be chosen here, on this one line. It comes up
    // while Qt and the windows do; start-up waits for it where it always did.
    PlayerChannel player;
    const std::optional<StoredStart> stored = ReadStoredStart();
    if (stored)
        player.BeginConnect(stored->PlayerLocation);
    // The remembered playlist's files are read, and its rows built, while Qt and the windows come up.
    EarlyPlaylist early = stored ? BeginEarlyPlaylist(*stored) : EarlyPlaylist{};

    QApplication app(argc, argv);
    QApplication::setApplicationName("Tunaria");
    // The language before any window: the texts are put in as each window is built.
    InstallLanguage(ChosenLanguage(StoredLanguage()));
    // The console and the tray keep the program alive while the main window is hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::qt::Attach();
    ShowTagWriteFailures();
    MarkStartup("display");

    // The session: what the windows render and every command calls.
    TProgramPorts ports;
    SystemClock clock;
    Session session(player, clock, ports.Ports());

    RunGuarded([&files, &player, &early, &session] {
        MainForm = new TMainForm(session);
        MainForm->AdoptEarlyLoad(std::move(early.Loader), std::move(early.Load));
        player.ReportWindow = MainForm->Handle();
        QApplication::setWindowIcon(MainForm->windowIcon());
        Console = new TConsole(&MainForm->ConsolePort);
        MainForm->AttachConsole(Console);
        MarkStartup("windows");

        // A settings file that cannot be read makes every setting fail: say so once and end.
        bool settingsBroken = false;
        TSplash splash([&settingsBroken] {
            try {
                RunStartup(*MainForm, *Console);
            } catch (const TSettingsFileError&) {
                settingsBroken = true;
                throw;
            }
        });
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        splash.move(screen.width() / 2 - 156, screen.height() / 2 - 90);
        splash.exec();
        if (settingsBroken)
            return;

        MarkFirstPaint(*MainForm, "window");
        // The remembered playlist, then the files named on the command line, once the window is on
        // screen: a long load shows its progress in it from the start.
        WhenFirstPainted(*MainForm, [&files] {
            RunGuarded([] { RestorePlaylist(*MainForm); });
            MarkStartup("playlist");
            if (!files.empty())
                RunGuarded([&] { MainForm->Core().Playlists().OpenFiles(files, true); });
        });
        MainForm->show();
        QApplication::exec();
    });
    if (MainForm != nullptr)
        MainForm->AttachConsole(nullptr);
    delete Console;
    delete MainForm;
    return 0;
}
