// The user's music folder from user-dirs.dirs, the environment and the home folder.
#include "filepane/UserFolders.h"
#include "tests/support/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;

TEST(UserDirs, OneLineAsTheShellReadsIt) {
    struct Case {
        const char* line;
        // Empty and nullopt differ: "" is a line that sets the folder to nothing, nullopt a line
        // that sets nothing at all, so that the search can go on elsewhere.
        std::optional<std::string> music;
    };
    // Raw strings show each line as it stands in the file. Inside the quotes a backslash escapes a
    // quote, a backslash or a dollar, so \$5 gives $5, but \b keeps both characters. HOME is the
    // one variable replaced; $USER or $HOMEDIR spoils the whole line. The name has to match in
    // full, so neither XDG_MUSIC_DIRS nor MY_XDG_MUSIC_DIR counts.
    const Case cases[] = {
        {R"(XDG_MUSIC_DIR="$HOME/Music")", "/home/ann/Music"},
        {R"(XDG_MUSIC_DIR="${HOME}/Music")", "/home/ann/Music"},
        {R"(XDG_MUSIC_DIR="$HOME/")", "/home/ann/"}, // how xdg-user-dirs turns a folder off
        {R"(XDG_MUSIC_DIR="$HOME")", "/home/ann"},
        {R"(XDG_MUSIC_DIR="/srv/music")", "/srv/music"},
        {R"(XDG_MUSIC_DIR="$HOME/Música")", "/home/ann/Música"},
        {R"(XDG_MUSIC_DIR="$HOME/My Music")", "/home/ann/My Music"},
        {R"(XDG_MUSIC_DIR="$HOME/say \"hi\" \\ \$5")", R"(/home/ann/say "hi" \ $5)"},
        {R"(XDG_MUSIC_DIR="$HOME/a\b")", R"(/home/ann/a\b)"}, // not an escape inside double quotes
        {R"(  XDG_MUSIC_DIR="$HOME/Music")", "/home/ann/Music"},
        {R"(export XDG_MUSIC_DIR="$HOME/Music")", "/home/ann/Music"},
        {R"(XDG_MUSIC_DIR="$HOME/Music"   # mine)", "/home/ann/Music"},
        {R"(XDG_MUSIC_DIR="")", ""},
        {R"(# XDG_MUSIC_DIR="$HOME/Music")", std::nullopt},
        {R"(#XDG_MUSIC_DIR="/srv/music")", std::nullopt},
        {R"(XDG_VIDEOS_DIR="$HOME/Videos")", std::nullopt},
        {R"(XDG_MUSIC_DIRS="/srv/music")", std::nullopt},
        {R"(MY_XDG_MUSIC_DIR="/srv/music")", std::nullopt},
        {R"(XDG_MUSIC_DIR = "/srv/music")", std::nullopt}, // a command to the shell
        {R"(XDG_MUSIC_DIR="Music")", std::nullopt},        // relative: not a form the file holds
        {R"(XDG_MUSIC_DIR="$HOMEDIR/Music")", std::nullopt},
        {R"(XDG_MUSIC_DIR="$HOME/$USER")", std::nullopt},
        {R"(XDG_MUSIC_DIR="/srv/music)", std::nullopt}, // never closed
        {R"(XDG_MUSIC_DIR="/srv/music"x)", std::nullopt},
        {"", std::nullopt},
        {"XDG_MUSIC_DIR", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UserDirOfLine(c.line, "XDG_MUSIC_DIR", "/home/ann"), c.music) << c.line;
}

TEST(UserDirs, TheFilesLastSettingWins) {
    // The first two lines end in \r\n: a \r left behind the closing quote must not spoil the
    // value, as other trailing text would.
    const std::string file = "# This file is written by xdg-user-dirs-update\r\n"
                             "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\r\n"
                             "XDG_MUSIC_DIR=\"$HOME/Music\"\n"
                             "XDG_MUSIC_DIR=\"/srv/music\"\n"
                             "XDG_MUSIC_DIR=broken\n"
                             "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
    // The last valid line wins; the broken one after it does not undo "/srv/music".
    EXPECT_EQ(UserDirOfFile(file, "XDG_MUSIC_DIR", "/home/ann"), "/srv/music");
    EXPECT_EQ(UserDirOfFile(file, "XDG_DESKTOP_DIR", "/home/ann"), "/home/ann/Desktop");
    EXPECT_EQ(UserDirOfFile(file, "XDG_VIDEOS_DIR", "/home/ann"), std::nullopt);
    EXPECT_EQ(UserDirOfFile("", "XDG_MUSIC_DIR", "/home/ann"), std::nullopt);
}

// A home of its own with a configuration folder; user-dirs.dirs written when asked.
class MusicFolderTest : public testing::Test {
protected:
    // All three variables are set or cleared before each test, so the folders and settings of
    // whoever runs the tests cannot change the results.
    void SetUp() override {
        fs::create_directories(home);
        fs::create_directories(config);
        env.Set("HOME", home);
        env.Set("XDG_CONFIG_HOME", config);
        env.Set("XDG_MUSIC_DIR", std::nullopt);
    }
    void WriteUserDirs(const std::string& folder, const std::string& text) {
        // An ofstream does not create missing folders; without this the write would fail silently.
        fs::create_directories(folder);
        // The temporary stream closes at the end of the statement, so the text is on file before
        // the next call reads it. A second call replaces the earlier text.
        std::ofstream(folder + "/user-dirs.dirs") << text;
    }
    ScratchFolder root{"tunaria-userdirs"};
    Environment env;
    // Must stay below root: members are initialised in the order of declaration, and both paths
    // are built from it.
    std::string home = root.File("home"), config = root.File("config");
};

TEST_F(MusicFolderTest, TheFileInTheConfigurationFolderNamesIt) {
    WriteUserDirs(config, "XDG_MUSIC_DIR=\"$HOME/Tunes/\"\n");
    EXPECT_EQ(MusicFolder(), home + "/Tunes"); // no trailing slash
    // MusicFolder gives the name whether or not the folder exists; FirstFolder gives it only for
    // an existing folder and otherwise falls back to the home folder.
    EXPECT_EQ(FirstFolder(), home) << "not there yet";
    std::ofstream(home + "/Tunes") << "a file";
    EXPECT_EQ(FirstFolder(), home) << "not a folder";
    // The file has to go first, as a folder cannot be created under a name that a file holds.
    fs::remove(home + "/Tunes");
    fs::create_directories(home + "/Tunes");
    EXPECT_EQ(FirstFolder(), home + "/Tunes");
}

TEST_F(MusicFolderTest, WithoutXdgConfigHomeTheFileIsInDotConfig) {
    // Unset, empty and relative values are all treated as if the variable were not there.
    for (const std::optional<std::string>& unset :
         {std::optional<std::string>{}, std::optional<std::string>{""},
          std::optional<std::string>{"relative/config"}}) {
        env.Set("XDG_CONFIG_HOME", unset);
        WriteUserDirs(home + "/.config", "XDG_MUSIC_DIR=\"/srv/dotconfig\"\n");
        // A second file with another answer: if the configuration folder were still read,
        // "/srv/config" would come out.
        WriteUserDirs(config, "XDG_MUSIC_DIR=\"/srv/config\"\n");
        EXPECT_EQ(MusicFolder(), "/srv/dotconfig") << unset.value_or("(unset)");
    }
}

TEST_F(MusicFolderTest, TheEnvironmentCountsOnlyWhereTheFileSetsNothing) {
    env.Set("XDG_MUSIC_DIR", "/srv/from-env");
    EXPECT_EQ(MusicFolder(), "/srv/from-env"); // no file
    // The file now exists but does not name a music folder, so the environment still counts.
    WriteUserDirs(config, "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    EXPECT_EQ(MusicFolder(), "/srv/from-env");
    WriteUserDirs(config, "XDG_MUSIC_DIR=\"/srv/from-file\"\n");
    EXPECT_EQ(MusicFolder(), "/srv/from-file");
    // The environment still says "/srv/from-env", but an empty setting is a setting and keeps it
    // from being asked.
    WriteUserDirs(config, "XDG_MUSIC_DIR=\"\"\n"); // set empty: the home folder
    EXPECT_EQ(MusicFolder(), home);
}

TEST_F(MusicFolderTest, NothingNamedMeansTheHomeFolder) {
    EXPECT_EQ(MusicFolder(), home);
    EXPECT_EQ(FirstFolder(), home);
    // This folder is never created, so the last fallback fails too and the result is an empty
    // path, which callers must expect.
    env.Set("HOME", home + "/gone");
    EXPECT_EQ(FirstFolder(), "") << "neither a music nor a home folder";
}

} // namespace
