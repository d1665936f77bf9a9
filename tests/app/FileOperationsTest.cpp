// The tag editor, rename and delete through the main window, on copies of small files.
#include "FormsFixture.h"

#include "app/Console.h"
#include "app/RenameDialog.h"
#include "app/TagEditor.h"
#include "filepane/FileBoxes.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

// The tests put small files into the music folder, work on them through buttons, menu actions and
// dialogs, and then check the files, the playlist rows and the panel. A dialog opened by the main
// window is modal and holds up the test, so its answer is set up beforehand with OnNextModal or
// Dialogs.Answers.
class FileOperationsTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        // Set here so that a delete asks first; the delete test switches it off halfway.
        OpenMainSettings().WriteFlag("ConfirmDelete", true);
    }
    void ShowFolder() {
        MainPart<TDirectoryListBox>("DirectoryListBox1")->SetDirectory(MusicFolder().string());
    }
    // Makes the file box item shown as `text` current, with nothing else selected.
    void Select(const QString& text) {
        // A name that is listed twice or not at all stops this helper, but not the test that
        // called it.
        const auto found = MainPart<TFileListBox>("FileListBox1")->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        MainPart<TFileListBox>("FileListBox1")->clearSelection();
        MainPart<TFileListBox>("FileListBox1")->setCurrentItem(found.first());
    }
    QStringList Listed() const {
        QStringList names;
        for (int i = 0; i < MainPart<TFileListBox>("FileListBox1")->count(); ++i)
            names << MainPart<TFileListBox>("FileListBox1")->item(i)->text();
        return names;
    }
    // ReadTrackInfo gives the ID3v1 texts, cut to that tag's field sizes, where
    // ReadShownTrackInfo, used further down, gives the whole texts of an ID3v2 tag. A file without
    // a tag gives "(no tag)", which cannot be taken for a blank title.
    static std::string TagSong(const std::string& path) {
        TTrackInfo info{};
        return ReadTrackInfo(info, path.c_str()) == tiTagFound ? info.SongName : "(no tag)";
    }
    // Answers the next tag editor with `act`, then presses `button` ("OK" or "Cancel").
    static void OnTagEditor(std::function<void(TProperties&)> act, bool ok) {
        // Has to be set up before the command that opens the editor, since that command returns
        // only when the editor is closed. act is captured by value because it runs after this
        // function has returned. The button is pressed right after act, so what act does to the
        // files happens before the editor writes.
        OnNextModal([act, ok](QWidget* modal) {
            auto* dialog = qobject_cast<TProperties*>(modal);
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
            (ok ? PartOf<QPushButton>(dialog, "btnOkay") : PartOf<QPushButton>(dialog, "btnCancel"))->click();
        });
    }
};

TEST_F(FileOperationsTest, TagEditorFromTheFileBoxWritesAndTheRefreshFollowsEitherAnswer) {
    // The 8289 frames are 417 bytes each, 3,456,513 bytes together, and the ID3v1 tag adds 128,
    // which makes 3,456,641. Divided by 1024 * 1024 that is about 3.2965, shown as "3.30MB".
    WriteSilentMp3(
        Music("song.mp3"), 8289,
        Id3v1{.Song = "Old & Song", .Artist = "Band", .Genre = 60}); // 3,456,641 bytes with the tag
    ShowFolder();
    Select("song.mp3");

    OnTagEditor(
        [](TProperties& d) {
            EXPECT_EQ(d.windowTitle(), "MP3 Properties...");
            EXPECT_EQ(PartOf<QLabel>(&d, "lblFileName")->text(), "song.mp3");
            EXPECT_EQ(PartOf<QLabel>(&d, "lblSize")->text(), "3.30MB (3,456,641 bytes)");
            EXPECT_EQ(PartOf<QLabel>(&d, "lblBitrate")->text(), "128 kBit");
            EXPECT_EQ(PartOf<QLineEdit>(&d, "txtSongName")->text(), "Old & Song");
            EXPECT_EQ(PartOf<QComboBox>(&d, "cmbGenre")->currentIndex(), -1); // genre 60 is not in the list
            EXPECT_EQ(PartOf<QComboBox>(&d, "cmbGenre")->itemText(14), "R&B");
            PartOf<QLineEdit>(&d, "txtYear")->clear();
            // Typed key by key because setText would go past a check on typed input. Of "19a9?"
            // the letter is refused and the question mark kept, which leaves "199?".
            QTest::keyClicks(PartOf<QLineEdit>(&d, "txtYear"), "19a9?");
            EXPECT_EQ(PartOf<QLineEdit>(&d, "txtYear")->text(), "199?");
            // Forty letters are ten more than an ID3v1 title holds, so the two tags can be told
            // apart after OK.
            PartOf<QLineEdit>(&d, "txtSongName")->setText(QString(40, 'n'));
            PartOf<QComboBox>(&d, "cmbGenre")->setCurrentIndex(17);
        },
        true);
    MainPart<QToolButton>("SpeedButton14")->click();
    EXPECT_EQ(TagSong(Music("song.mp3")), std::string(30, 'n'));          // the ID3v1 tag, cut
    EXPECT_EQ(MainPart<QLabel>("lblSongName")->text(), QString(40, 'n')); // the new ID3v2 tag, whole
    EXPECT_EQ(MainPart<QLabel>("lblGenre")->text(), "Rock");

    // Changed from outside while the editor is open: Cancel still refreshes the panel.
    OnTagEditor([this](TProperties&) { WriteSilentMp3(Music("song.mp3"), 10, Id3v1{.Song = "Outside"}); },
                false);
    // The handler writes the file itself and Cancel saves nothing, so "Outside" reaches the panel
    // only if the file is read again.
    MainPart<QAction>("mnuProperties")->trigger();
    EXPECT_EQ(MainPart<QLabel>("lblSongName")->text(), "Outside");
    EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(FileOperationsTest, TagEditorFromThePlaylistEditsTheRowsFileAndOnlyOkRebuildsRows) {
    // The playlist and the file box each have a different file current, so a command that took its
    // file from the wrong list would show "Box Song" in the editor.
    WriteSilentMp3(Music("row.mp3"), 100, Id3v1{.Song = "Row Song"});
    WriteSilentMp3(Music("box.mp3"), 100, Id3v1{.Song = "Box Song"});
    TheSession->Playlist().AddFiles({Music("row.mp3")});
    ShowFolder();
    Select("box.mp3"); // the file box shows another file
    MainPart<QTreeView>("ListView1")->setCurrentIndex(MainPart<QTreeView>("ListView1")->model()->index(0, 0));
    QAbstractItemModel* rows = MainPart<QTreeView>("ListView1")->model();

    OnTagEditor(
        [this](TProperties& d) {
            EXPECT_EQ(PartOf<QLineEdit>(&d, "txtSongName")->text(), "Row Song");
            WriteSilentMp3(Music("row.mp3"), 100, Id3v1{.Song = "Outside"}); // rows are rebuilt only after OK
        },
        false);
    MainPart<QAction>("mnuProperties1")->trigger();
    EXPECT_EQ(rows->data(rows->index(0, 0)).toString(), "01 - Row Song");

    OnTagEditor([](TProperties& d) { PartOf<QLineEdit>(&d, "txtSongName")->setText("Edited"); }, true);
    MainPart<QAction>("mnueditProp")->trigger();
    EXPECT_EQ(rows->data(rows->index(0, 0)).toString(), "01 - Edited");
    EXPECT_EQ(TagSong(Music("box.mp3")), "Box Song");
}

TEST_F(FileOperationsTest, AFailedWriteIsReportedAndOkStillClosesAndRefreshes) {
    WriteSilentMp3(Music("gone.mp3"), 100, Id3v1{.Song = "Gone"});
    WriteSilentMp3(Music("other.mp3"), 100, Id3v1{.Song = "Other"});
    TheSession->Playlist().AddFiles({Music("gone.mp3"), Music("other.mp3")});
    MainPart<QTreeView>("ListView1")->setCurrentIndex(MainPart<QTreeView>("ListView1")->model()->index(0, 0));
    OnTagEditor(
        [this](TProperties& d) {
            PartOf<QLineEdit>(&d, "txtSongName")->setText("Never");
            // Removed after the editor has opened and before OK is pressed, so the failure comes
            // at the write and not at the opening.
            std::filesystem::remove(Music("gone.mp3")); // removed while the editor is open
            WriteSilentMp3(Music("other.mp3"), 100,
                           Id3v1{.Song = "Changed"}); // shows once the rows are rebuilt
        },
        true);
    MainForm->mnuProperties1Click();
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_EQ(Dialogs.Messages[0].Text,
              "Unable to open MP3 file for write!\n" + Music("gone.mp3") + " (No such file or directory)");
    EXPECT_EQ(Dialogs.Messages[0].Caption, "Error");
    EXPECT_FALSE(std::filesystem::exists(Music("gone.mp3"))); // never created
    QAbstractItemModel* rows = MainPart<QTreeView>("ListView1")->model();
    EXPECT_EQ(rows->data(rows->index(1, 0)).toString(), "02 - Changed");
}

TEST_F(FileOperationsTest, AFileThatCannotBeReadIsRefusedBeforeTheEditorOpens) {
    WriteSilentMp3(Music("gone.mp3"), 100, Id3v1{.Song = "Gone"});
    WriteSilentMp3(Music("other.mp3"), 100, Id3v1{.Song = "Other"});
    ShowFolder();
    Select("other.mp3"); // the panel shows another file's tag
    Select("gone.mp3");
    // The file was selected while it still existed, so the command starts with a path that has
    // since gone from the disk.
    std::filesystem::remove(Music("gone.mp3"));
    bool opened = false;
    // Should an editor open after all, it is closed again; the test then fails on opened instead
    // of waiting for an answer.
    OnNextModal([&opened](QWidget* modal) {
        opened = true;
        modal->close();
    });
    MainForm->PropertiesClick();
    // Gives a handler that is still pending its turn, so that opened is not read too early.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_EQ(Dialogs.Messages[0].Text, "Cannot open file " + Music("gone.mp3"));
    EXPECT_EQ(Dialogs.Messages[0].Caption, "Error");
    EXPECT_FALSE(std::filesystem::exists(Music("gone.mp3"))); // nothing was written or created
}

TEST_F(FileOperationsTest, DeleteAsksWhenSetAndRemovesOnlyTheCurrentFile) {
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
        WriteSilentMp3(Music(name), 10);
    ShowFolder();
    MainPart<TFileListBox>("FileListBox1")->selectAll();
    // NoUpdate moves the current item to b.mp3 and leaves all three selected. The delete must
    // follow the current item and not the selection: after Yes, a.mp3 and c.mp3 remain.
    MainPart<TFileListBox>("FileListBox1")->setCurrentRow(1, QItemSelectionModel::NoUpdate);

    Dialogs.Answers = {idNo};
    MainPart<QToolButton>("SpeedButton13")->click();
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_EQ(Dialogs.Messages[0].Text, "Are you SURE you want to delete b.mp3?");
    EXPECT_EQ(Dialogs.Messages[0].Caption, "Delete File...");
    EXPECT_EQ(Dialogs.Messages[0].Icon, TMsgIcon::Question);
    EXPECT_TRUE(std::filesystem::exists(Music("b.mp3")));

    MainPart<QAction>("mnuRename")->trigger(); // three selected: rename does nothing
    Dialogs.Answers = {idYes};
    MainPart<QAction>("mnuDelete")->trigger();
    EXPECT_EQ(Listed(), (QStringList{"a.mp3", "c.mp3"}));

    MainForm->Settings().WriteFlag("ConfirmDelete", false);
    Select("c.mp3");
    MainForm->DeleteClick();
    EXPECT_EQ(Listed(), QStringList{"a.mp3"});
    // The two messages are the questions answered No and Yes; deleting c.mp3 with the option off
    // adds none.
    EXPECT_EQ(Dialogs.Messages.size(), 2u); // no question the second time
}

TEST_F(FileOperationsTest, RenameSelectsTheNewNameAndShowsWhyItCouldNot) {
    WriteSilentMp3(Music("song.mp3"), 10);
    WriteSilentMp3(Music("taken.mp3"), 10);
    ShowFolder();
    // The handler is set before the trigger, which blocks until the dialog is closed, and captures
    // typed and enter by value. enter picks between the Return key in the text box and a click on
    // Button1.
    auto rename = [this](const QString& typed, bool enter) {
        OnNextModal([typed, enter](QWidget* modal) {
            auto* dialog = qobject_cast<TRename*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Rename File...");
            QTest::keyClicks(PartOf<QPlainTextEdit>(dialog, "txtNewName"), typed);
            if (enter)
                QTest::keyClick(PartOf<QPlainTextEdit>(dialog, "txtNewName"),
                                Qt::Key_Return); // renames at once
            else
                PartOf<QPushButton>(dialog, "Button1")->click();
        });
        MainPart<QAction>("mnuRename")->trigger();
    };

    Select("song.mp3");
    rename("track01.mp3", true);
    EXPECT_EQ(Listed(), (QStringList{"taken.mp3", "track01.mp3"}));
    EXPECT_EQ(MainPart<TFileListBox>("FileListBox1")->FileName(), Music("track01.mp3"));

    // No Select is needed: after the first rename the new name is the current item, and a refused
    // rename leaves it so. The three calls from here on work on track01.mp3.
    rename("taken.mp3", false); // an existing name: the system's message, nothing replaced
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    // Compared with the C library's own text for EEXIST and not with a literal, so the check holds
    // on a system that words it otherwise.
    EXPECT_EQ(Dialogs.Messages[0].Text, std::strerror(EEXIST));
    EXPECT_EQ(Dialogs.Messages[0].Caption, "Error");
    EXPECT_EQ(Dialogs.Messages[0].Icon, TMsgIcon::None);

    rename("../away.mp3", false); // never out of the folder
    ASSERT_EQ(Dialogs.Messages.size(), 2u);
    // The message names the slash in quotes. The parent folder is looked at as well, so a rename
    // that reported an error and still moved the file would be caught.
    EXPECT_NE(Dialogs.Messages[1].Text.find("\"/\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(MusicFolder().parent_path() / "away.mp3"));

    rename("notes.txt", false); // leaves the *.mp3 list; nothing selected
    EXPECT_EQ(Listed(), QStringList{"taken.mp3"});
    EXPECT_EQ(MainPart<TFileListBox>("FileListBox1")->FileName(), "");
    EXPECT_TRUE(std::filesystem::exists(Music("notes.txt")));
}

TEST_F(FileOperationsTest, AFileNamedInLatin1IsListedReadAddedEditedAndRenamed) {
    // 0xE9 is é in Latin-1 and on its own is not valid UTF-8. The file box shows the name with é,
    // C3 A9 in UTF-8, while FileName and the playlist must keep the single byte, or the path would
    // no longer find the file.
    const std::string latin = Music("caf\xE9.mp3");
    WriteSilentMp3(latin, 100, Id3v1{.Song = "Caf\xE9", .Artist = "Q & A"});
    ShowFolder();
    Select("caf\xC3\xA9.mp3");
    EXPECT_EQ(MainPart<TFileListBox>("FileListBox1")->FileName(), latin);
    EXPECT_EQ(MainPart<QLabel>("lblSongName")->text(), "Caf\xC3\xA9");
    EXPECT_EQ(MainPart<QLabel>("lblArtist")->text(), "Q & A");

    MainPart<QToolButton>("SpeedButton12")->click();
    ASSERT_EQ(TheSession->Playlist().PlaylistPaths(), std::vector<std::string>{latin});

    OnTagEditor(
        [](TProperties& d) {
            EXPECT_EQ(PartOf<QLabel>(&d, "lblFileName")->text(), "caf\xC3\xA9.mp3");
            EXPECT_EQ(PartOf<QLineEdit>(&d, "txtSongName")->text(), "Caf\xC3\xA9");
        },
        true);
    // OK without an edit: the title goes into the line edit as Unicode and back, and has to end as
    // the byte it began as.
    MainForm->PropertiesClick();
    EXPECT_EQ(TagSong(latin), "Caf\xE9"); // unchanged: the same Latin-1 bytes

    OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TRename*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(PartOf<QLabel>(dialog, "lblFileName")->text(), "caf\xC3\xA9.mp3");
        QTest::keyClicks(PartOf<QPlainTextEdit>(dialog, "txtNewName"), "cafe.mp3");
        PartOf<QPushButton>(dialog, "Button1")->click();
    });
    MainForm->mnuRenameClick();
    EXPECT_TRUE(std::filesystem::exists(Music("cafe.mp3")));
    EXPECT_FALSE(std::filesystem::exists(latin));
    EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(FileOperationsTest, AnId3v2OnlyFileShowsItsTextsAndOkWritesItsId3v2TagOnly) {
    // The title is in UTF-16 and the other texts are in Latin-1, so both encodings are read.
    // "(17)Rock" holds the genre as a number and as text; the panel shows "Rock" and the editor
    // selects entry 17.
    const Bytes tag = Id3v2Bytes({3,
                                  {{"TIT2", TextBody(Id3v2Encoding::Utf16LeBom, "D\xC3\xA9j\xC3\xA0 Vu")},
                                   {"TPE1", TextBody(Id3v2Encoding::Latin1, "Band")},
                                   {"TCON", TextBody(Id3v2Encoding::Latin1, "(17)Rock")}},
                                  {},
                                  256});
    const Bytes before = Join({tag, Frames(Mpeg1At128, 100)});
    const std::string path = WriteFile(Music("v2.mp3"), before);

    ShowFolder();
    Select("v2.mp3");
    EXPECT_EQ(MainPart<QLabel>("lblSongName")->text(), "D\xC3\xA9j\xC3\xA0 Vu");
    EXPECT_EQ(MainPart<QLabel>("lblGenre")->text(), "Rock");
    // Confirming what is shown changes nothing.
    OnTagEditor(
        [](TProperties& d) {
            EXPECT_EQ(PartOf<QLineEdit>(&d, "txtSongName")->text(), "D\xC3\xA9j\xC3\xA0 Vu");
            EXPECT_EQ(PartOf<QLineEdit>(&d, "txtArtist")->text(), "Band");
            EXPECT_EQ(PartOf<QComboBox>(&d, "cmbGenre")->currentIndex(), 17);
        },
        true);
    MainForm->PropertiesClick();
    // Compared byte for byte, so a tag written anew with the same texts but another encoding or
    // layout would fail.
    EXPECT_EQ(ReadFileBytes(path), before);

    // A long title goes into the ID3v2 tag whole, in place; no ID3v1 tag is added.
    const std::string title = "A title much longer than the thirty bytes of ID3v1 \xE2\x98\x83";
    // The title is 54 bytes long, and its last character, a snowman, does not exist in Latin-1, so
    // the frame needs a Unicode encoding.
    OnTagEditor(
        [&](TProperties& d) { PartOf<QLineEdit>(&d, "txtSongName")->setText(QString::fromStdString(title)); },
        true);
    MainForm->PropertiesClick();
    const Bytes after = ReadFileBytes(path);
    // The same size shows that the new tag took the space of the old one. It also makes the
    // comparison below valid, since std::equal reads as many bytes from after as before has left
    // behind the tag.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin() + ptrdiff_t(tag.size()), before.end(),
                           after.begin() + ptrdiff_t(tag.size())));
    TTrackInfo info{};
    TrackTags tags;
    ASSERT_EQ(ReadShownTrackInfo(info, path.c_str(), &tags), tiTagFound);
    EXPECT_EQ(tags[TagField::Title], title);
    EXPECT_EQ(tags[TagField::Artist], "Band");
    EXPECT_EQ(tags.Id3v2Version, 3);
    EXPECT_FALSE(tags.HasId3v1);
    EXPECT_EQ(MainPart<QLabel>("lblSongName")->text(), QString::fromStdString(title)); // whole; drawn elided
    EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(FileOperationsTest, TheTagEditorEditsWholeFieldsAndKeepsAnId3v1TagInStep) {
    const std::string path = WriteSilentMp3(Music("cut.mp3"), 40, Id3v1{.Song = "Song", .Year = "1997"});
    const QString zhe = QString::fromUtf8("\xD0\x96"); // two bytes in UTF-8, none in Windows-1252
    // The editor is made here and shown without a modal loop, so the test can fill in its fields
    // directly. It is given a function that returns the path, not the path itself.
    TProperties editor([&] { return path; });
    editor.show();
    // The letter takes two bytes, so the title is 1 + 2 * 15 = 31 bytes, one over the ID3v1 limit.
    // A cut at 30 would split the last letter; the whole letter is dropped instead, which leaves
    // "a" and 14 letters, 29 bytes.
    const QString title = "a" + zhe.repeated(15);
    PartOf<QLineEdit>(&editor, "txtSongName")->setText(title);
    PartOf<QLineEdit>(&editor, "txtComments")->setText(QString(31, 'c'));
    PartOf<QLineEdit>(&editor, "txtTrack")->setText("5/9");
    PartOf<QPushButton>(&editor, "btnOkay")->click();
    TTrackInfo info{};
    TrackTags tags;
    ASSERT_EQ(ReadShownTrackInfo(info, path.c_str(), &tags), tiTagFound);
    EXPECT_EQ(tags[TagField::Title], title.toStdString()); // whole in the new ID3v2 tag
    EXPECT_EQ(tags[TagField::Comment], std::string(31, 'c'));
    EXPECT_EQ(tags[TagField::Track], "5/9");
    EXPECT_EQ(tags.Id3v2Version, 4);
    // The ID3v1 tag rewritten from the new texts, cut as ID3v1 cuts them.
    EXPECT_EQ(TagSong(path), ("a" + zhe.repeated(14)).toStdString());
    ASSERT_EQ(ReadTrackInfo(info, path.c_str()), tiTagFound);
    // The test did not touch the year, so it has to come over from the old ID3v1 tag.
    EXPECT_EQ(std::string(info.Year, 4), "1997");
    EXPECT_EQ(std::string(info.Comments), std::string(30, 'c'));
}

TEST_F(FileOperationsTest, SeveralFilesShareTheirTextsAndACoverIsSetForAll) {
    // The start of an APIC frame body as ID3v2 lays it out: text encoding, MIME type closed by a
    // zero, picture type and the closing zero of an empty description. The PNG made below is
    // appended to it.
    Bytes cover{0, 'i', 'm', 'a', 'g', 'e', '/', 'p', 'n', 'g', 0, 3, 0};
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(200, 60, 60));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    cover.insert(cover.end(), png.begin(), png.end());
    const std::string title = "A very long modern title beyond thirty bytes, shared by both";
    // Both files get the same title and different artists, so one editor shows a shared text
    // beside a field with several values.
    const auto tagged = [&](const char* artist, bool withCover) {
        std::vector<Id3v2Frame> frames{{"TIT2", TextBody(Id3v2Encoding::Utf8, title)},
                                       {"TPE1", TextBody(Id3v2Encoding::Utf8, artist)},
                                       {"PRIV", Bytes(20, 'p')}};
        if (withCover)
            frames.push_back({"APIC", cover});
        return Join({Id3v2Bytes({4, frames, {}, 1024}), Frames(Mpeg1At128, 60)});
    };
    const std::string one = WriteFile(Music("one.mp3"), tagged("First Artist", true));
    const std::string two = WriteFile(Music("two.mp3"), tagged("Second Artist", true));
    TProperties editor([&] { return std::vector<std::string>{one, two}; }, TagWriteOptions{});
    editor.show();
    ASSERT_NE(editor.LoadForm(), tiCannotOpen);
    EXPECT_EQ(PartOf<QLabel>(&editor, "lblFileName")->text(), "2 files");
    EXPECT_EQ(PartOf<QLineEdit>(&editor, "txtSongName")->text(), QString::fromStdString(title));
    EXPECT_EQ(PartOf<QLineEdit>(&editor, "txtArtist")->text(), "(several values)");
    EXPECT_FALSE(PartOf<QLabel>(&editor, "imgCover")->pixmap().isNull());
    RenderForReview(editor, "tag-editor-several.png");

    // A new album for both; the artists, left as "(several values)", stay; a new cover for both.
    PartOf<QLineEdit>(&editor, "txtAlbum")->setText("Shared Album");
    // jpeg holds the path of a PNG file, the same image as in the frames above.
    const std::string jpeg = WriteFile(Music("cover.png"), std::string(png.constData(), size_t(png.size())));
    Dialogs.FileAnswers.push_back(QString::fromStdString(jpeg));
    PartOf<QPushButton>(&editor, "btnSetPicture")->click();
    PartOf<QPushButton>(&editor, "btnOkay")->click();
    for (const auto& [path, artist] : {std::pair{one, "First Artist"}, {two, "Second Artist"}}) {
        TTrackInfo info{};
        TrackTags tags;
        ASSERT_EQ(ReadShownTrackInfo(info, path.c_str(), &tags), tiTagFound);
        EXPECT_EQ(tags[TagField::Album], "Shared Album");
        EXPECT_EQ(tags[TagField::Artist], artist);
        EXPECT_EQ(tags[TagField::Title], title);
        EXPECT_EQ(tags.Picture.Bytes, uint64_t(png.size()));
    }

    // Remove Picture takes it from both.
    TProperties again([&] { return std::vector<std::string>{one, two}; }, TagWriteOptions{});
    again.show();
    PartOf<QPushButton>(&again, "btnRemovePicture")->click();
    PartOf<QPushButton>(&again, "btnOkay")->click();
    TTrackInfo info{};
    TrackTags tags;
    ReadShownTrackInfo(info, one.c_str(), &tags);
    EXPECT_FALSE(tags.Picture.Present);
    EXPECT_TRUE(Dialogs.Messages.empty());

    // The information panel and the console show a file's cover beside its texts.
    WriteFile(Music("cover song.mp3"), tagged("Artist", true));
    ShowFolder();
    Select("cover song.mp3");
    EXPECT_FALSE(MainPart<QLabel>("imgCover")->pixmap().isNull());
    EXPECT_EQ(MainPart<QLabel>("lblSongName")->text(), QString::fromStdString(title));
    RenderForReview(*MainForm, "info-panel-cover.png");
    // The display is filled in by hand, so the console is tested without playing anything. Cover
    // holds the path of the song, and the picture comes from that file's tag.
    PlaybackDisplay playing;
    playing.Title = title;
    playing.Artist = "Artist";
    playing.Cover = Music("cover song.mp3");
    Console->ShowPlayback(playing);
    EXPECT_FALSE(ConsolePart<QLabel>("imgCover")->pixmap().isNull());
    EXPECT_EQ(ConsolePart<QLabel>("lblSongName")->text(), QString::fromStdString(title));
    RenderForReview(*Console, "console-cover.png");
}

TEST_F(FileOperationsTest, BothDialogsAreRenderedForReview) {
    WriteSilentMp3(Music("Shown Song.mp3"), 8289,
                   Id3v1{.Song = "Shown Song", .Artist = "The Artist", .Genre = 17});
    ShowFolder();
    Select("Shown Song.mp3");
    // Both dialogs are built directly and are not confirmed, so they can be rendered without
    // blocking the test, and Shown Song.mp3 keeps its name.
    TProperties properties([] { return Music("Shown Song.mp3"); });
    // TRename is given the file box and no path, so Select has to come before it to make the file
    // current.
    TRename rename(*MainPart<TFileListBox>("FileListBox1"));
    QTest::keyClicks(PartOf<QPlainTextEdit>(&rename, "txtNewName"), "New Name.mp3");
    const std::pair<QWidget*, const char*> windows[] = {{&properties, "tag-editor.png"},
                                                        {&rename, "rename.png"}};
    for (const auto& [window, file] : windows) {
        window->show();
        RenderForReview(*window, file);
    }
    EXPECT_EQ(PartOf<QLineEdit>(&properties, "txtArtist")->text(), "The Artist");
}

} // namespace
