/*
 * Checks how the file pane turns system data into what it shows, with all input given as literals.
 * A mount table goes in and a list of mount points comes out, the same form in which the drive
 * lookup takes its mounts. For the info panel one filled track record is passed with three read
 * results, so differences in the texts come from the result alone. The tests share no state and
 * can run in any order.
 */
#include "filepane/Drives.h"
#include "filepane/InfoPanel.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Drives, ListRealFileSystemsRootFirst) {
    // "\\040" reaches the parser as \040, the table's octal escape for a space. The proc and tmpfs
    // entries, the second /home and the line with too few fields must all drop out.
    const std::string table = "proc /proc proc rw 0 0\n"
                              "/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n"
                              "/dev/sda1 / ext4 rw 0 0\n"
                              "tmpfs /run tmpfs rw 0 0\n"
                              "server:/music /net/music nfs4 rw 0 0\n"
                              "/dev/sda2 /home ext4 rw 0 0\n"
                              "/dev/sda2 /home ext4 rw 0 0\n"
                              "garbage\n";
    // The root moves from third place to the front; the rest keep the table's order.
    EXPECT_EQ(ParseMountPoints(table),
              (std::vector<std::string>{"/", "/media/usb stick", "/net/music", "/home"}));
    // Even an empty table yields the root.
    EXPECT_EQ(ParseMountPoints(""), std::vector<std::string>{"/"});
}

TEST(Drives, AFoldersDriveIsTheLongestMountPointHoldingIt) {
    const std::vector<std::string> mounts{"/", "/home", "/home/ann/usb", "/media"};
    // Both "/" and "/home" hold this folder; the longer one wins.
    EXPECT_EQ(DriveOfFolder("/home/ann/Music", mounts), "/home");
    EXPECT_EQ(DriveOfFolder("/home/ann/usb/songs", mounts), "/home/ann/usb");
    EXPECT_EQ(DriveOfFolder("/home", mounts), "/home");
    EXPECT_EQ(DriveOfFolder("/homework", mounts), "/"); // a prefix of the name is not a parent
    EXPECT_EQ(DriveOfFolder("/usr/share", mounts), "/");
}

TEST(InfoPanel, TextsForEachReadResult) {
    TTrackInfo info{};
    std::strcpy(info.SongName, "Song  ");
    std::strcpy(info.Artist, "Tom & Jerry");
    std::strcpy(info.Album, "Caf\xE9 & Bar"); // Latin-1 from an old tagger
    // This field comes with its ampersand doubled, unlike the artist, and the panel must show one.
    std::strcpy(info.GenreName, "R&&B");
    std::strcpy(info.Year, "1997");
    std::strcpy(info.Comments, "Note");
    info.Bitrate = 128;
    info.FileSize = 3'456'789;
    std::strcpy(info.TimeText, "3:36");

    const auto tagged = InfoPanelTexts(tiTagFound, info);
    EXPECT_FALSE(tagged.CannotOpen);
    EXPECT_EQ(tagged.SongName, "Song  ");
    EXPECT_EQ(tagged.Artist, "Tom & Jerry"); // an ampersand is no accelerator mark
    EXPECT_EQ(tagged.Album, "Caf\xC3\xA9 & Bar");
    EXPECT_EQ(tagged.Genre, "R&B");
    EXPECT_EQ(tagged.Year, "1997");
    EXPECT_EQ(tagged.Comment, "Note");
    EXPECT_EQ(tagged.Bitrate, "128 kBps");
    EXPECT_EQ(tagged.TrackTime, "Track Time: 3:36");
    EXPECT_EQ(tagged.FileSize, "File Size: 3,456,789 bytes");

    // The record still holds every text, but the result decides: texts are dropped, while bitrate
    // and size remain.
    const auto untagged = InfoPanelTexts(tiNoTag, info);
    EXPECT_EQ(untagged.SongName, "No ID3 Tag Information");
    EXPECT_EQ(untagged.Artist + untagged.Album + untagged.Genre + untagged.Year + untagged.Comment, "");
    EXPECT_EQ(untagged.Bitrate, "128 kBps");
    EXPECT_EQ(untagged.FileSize, "File Size: 3,456,789 bytes");

    // Here the record's numbers are disregarded too.
    const auto unreadable = InfoPanelTexts(tiCannotOpen, info);
    EXPECT_TRUE(unreadable.CannotOpen);
    EXPECT_EQ(unreadable.SongName, "No ID3 Tag Information");
    EXPECT_EQ(unreadable.Bitrate, "0 kBps");
    EXPECT_EQ(unreadable.TrackTime, "Track Time: 0:00");
    EXPECT_EQ(unreadable.FileSize, "File Size: 0 bytes");
}
