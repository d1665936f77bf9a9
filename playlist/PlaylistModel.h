// The playlist: its paths, the rows the list shows for them, the total time, the modified flag
// and the file name, with every operation that changes them. No window code: operations return
// the status texts and decisions the window shows, and listeners hear of every row change.
#pragma once

#include "mp3info/TrackInfo.h"
#include "playlist/HtmlExport.h"
#include "playlist/PlaylistRows.h"

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// Row changes, in the order an item model adapter needs them. Row numbers are 0-based and
// inclusive. "About to" calls come before the change, the others after it.
class PlaylistListener {
public:
    virtual ~PlaylistListener() = default;
    virtual void RowsAboutToBeInserted(int /*first*/, int /*last*/) {}
    virtual void RowsInserted(int /*first*/, int /*last*/) {}
    virtual void RowsAboutToBeRemoved(int /*first*/, int /*last*/) {}
    virtual void RowsRemoved(int /*first*/, int /*last*/) {}
    // Texts of rows first..last changed; the row count did not.
    virtual void RowsChanged(int /*first*/, int /*last*/) {}
    virtual void ModelAboutToBeReset() {}
    virtual void ModelReset() {}
};

// What the player is doing; the playlist needs it to protect the track being played.
struct PlayState {
    int CurrentTrack = 0; // 0-based row of the current (or last played) track; -1 for none
    bool Playing = false;
    bool PlayingPlaylist = false;
};

// The status texts an operation gives; one it leaves empty keeps what is shown.
struct StatusTexts {
    std::optional<std::string> FileSize;     // of the file in question
    std::optional<std::string> TrackTime;    // of the file in question
    std::optional<std::string> PlaylistTime; // the playlist's total
    std::optional<std::string> PlayStatus;   // what is playing
};

// The texts of an empty or cleared status, and the prefix of the playlist's total.
inline constexpr const char* NoFileSizeText = TUNARIA_TR("Playback", "File Size: 0 bytes");
inline constexpr const char* NoTrackTimeText = TUNARIA_TR("Playback", "Track Time: 0:00");
inline constexpr const char* NoPlaylistTimeText = TUNARIA_TR("Playback", "Playlist Time: 00:00");
inline constexpr const char* PlaylistTimePrefix = TUNARIA_TR("Playback", " Playlist Time: ");
inline constexpr const char* EmptiedPlaylistTimeText =
    TUNARIA_TR("Playlist", " Playlist Total: 00:00"); // the last row removed

enum class PlaylistOutcome {
    Done,
    NothingToDo,   // nothing changed, silently
    Refused,       // nothing changed; Message is the text of an error box captioned "Error"
    NeedsFileName, // saving an untitled playlist: ask for a name, then SaveAs
    Failed,        // a file could not be read or written; Message says which
    Abandoned,     // a load was cancelled, or its playlist changed before it ended: nothing changed
};

// How the player controls are to be set after a new playlist.
enum class PlayerControls {
    Unchanged,       // a playlist is playing: it goes on, controls as they are
    NoTrackSkipping, // a single file is playing: Previous Track and Next Track disabled
    Idle,            // nothing plays: Play enabled; Pause, Stop, Previous and Next Track disabled
    SingleFile,      // a file plays: Play, Pause and Stop enabled; Previous and Next Track disabled
    Playlist,        // the playlist plays: every player command enabled
};

struct PlaylistResult {
    PlaylistOutcome Outcome = PlaylistOutcome::NothingToDo;
    StatusTexts Status;
    int SelectRow = -1;            // after a removal or a move: the row to select, -1 for none
    bool TrackListChanged = false; // rows came, went or moved: every list of the tracks is stale
    PlayerControls Controls = PlayerControls::Unchanged;
    std::string FileName; // the file written, with its ending added
    std::string Message;
    int Error = 0;       // errno of a failed file operation
    int RemovedRows = 0; // the rows a clean-up removed
};

inline constexpr const char* SaveChangesCaption = TUNARIA_TR("Playlist", "Save Changes?");
inline constexpr const char* SaveChangesText = TUNARIA_TR("Playlist", "Do you want to save your changes?");

// What an M3U file held for an entry besides its path. Most entries hold no text of their own, so
// the texts are kept apart, for the entries that have any.
class M3uEntryLines {
public:
    M3uEntryLines() = default;
    M3uEntryLines(std::string before, std::string written, LineEnding end, bool fullPath);
    M3uEntryLines(const M3uEntryLines& other);
    M3uEntryLines& operator=(const M3uEntryLines& other);
    M3uEntryLines(M3uEntryLines&&) noexcept = default;
    M3uEntryLines& operator=(M3uEntryLines&&) noexcept = default;
    ~M3uEntryLines() = default;

    // The "#" and blank lines before the entry, with their line ends.
    const std::string& Before() const { return texts_ ? texts_->Before : NoText; }
    // The entry as written, when that is not its path; else empty.
    const std::string& Written() const { return texts_ ? texts_->Written : NoText; }
    void SetWritten(std::string written);
    LineEnding End() const { return end_; }
    // Read from the file as its full path, which relative saves keep.
    bool FullPath() const { return fullPath_; }

private:
    struct Texts {
        std::string Before, Written;
    };
    static const std::string NoText;
    std::unique_ptr<Texts> texts_; // null while both are empty
    LineEnding end_ = LineEnding::File;
    bool fullPath_ = false;
};

// The rows of a command that reads files (adding files, loading or refreshing the playlist), built
// aside: the playlist stays as it is until PlaylistModel::Finish takes them, so a load dropped before
// that changes nothing. The files may be read anywhere, one after another or several at once; Take
// wants what each read gave in the order of Files(), always on one thread.
class PlaylistLoad {
public:
    // The files to read, in order.
    const std::vector<std::string>& Files() const { return files_; }
    size_t Count() const { return files_.size(); }
    size_t Built() const { return built_; }
    bool Complete() const { return built_ == files_.size(); }
    // Builds the row of file Built() from what reading it gave (a TTrackInfoResult).
    // `whole` holds the texts the record cut (PackRowTexts).
    void Take(const TTrackInfo& info, int result, std::string_view whole = {});
    // Reads the files not yet taken one after another with ReadShownTrackInfo, and takes them.
    void ReadRest();
    // The name the playlist takes when the load finishes: the M3U file's; empty for any other load.
    const std::string& PlaylistFileName() const;

private:
    friend class PlaylistModel;
    enum class Kind { Add, Replace, Refresh };
    // Where replacing rows come from: entries alone, or a playlist file, whose name the playlist takes.
    enum class Source { Entries, M3u, Pls };

    Kind kind_ = Kind::Replace;
    Source source_ = Source::Entries;
    uint64_t revision_ = 0;                            // the playlist's revision when the load began
    static constexpr uint64_t BegunAhead = UINT64_MAX; // revision_ of a load begun before its playlist
    std::optional<PlaylistResult> failure_;            // the playlist file could not be read
    std::vector<std::string> files_;
    std::vector<M3uEntryLines> lines_; // parallel to files_, except when adding
    std::vector<PlaylistRow> rows_;
    std::vector<bool> dropped_; // adding: the files that could not be opened
    size_t built_ = 0;
    int firstNumber_ = 1; // adding: the number of the first new row
    int64_t total_ = 0;
    // A playlist file's name and the rest of an M3U file, which the playlist keeps for saving.
    std::string fileName_, header_, after_, folder_;
    bool byteOrderMark_ = false;
    LineEnding lineEnd_ = LineEnding::CrLf;
    bool finalLineEnd_ = true;
};

// The playlist's tracks as a list to pick from: every row's caption in order, and the one to select.
struct TrackListing {
    std::vector<std::string> Captions;
    int Selected = -1; // CurrentTrack, or -1 when it names no row
};

class PlaylistModel {
public:
    PlaylistModel();
    // Listeners belong to one model: a model is moved, never copied.
    PlaylistModel(const PlaylistModel&) = delete;
    PlaylistModel& operator=(const PlaylistModel&) = delete;
    PlaylistModel(PlaylistModel&&) = default;
    PlaylistModel& operator=(PlaylistModel&&) = default;

    void AddListener(PlaylistListener* listener);
    void RemoveListener(PlaylistListener* listener);

    // Reading, cheap for any row.
    int RowCount() const { return int(rows_.size()); }
    const PlaylistRow& Row(int row) const {
        assert(row >= 0 && row < RowCount());
        return rows_[size_t(row)];
    }
    // Column 0 is the caption, column c (1..8) sub-item c - 1.
    std::string_view CellText(int row, int column) const { return Row(row).Column(column); }
    // Where the entry of a row is read and played from: a full path, also for an entry that an
    // M3U or PLS file wrote relative to its folder or as a "file:" URL.
    const std::string& Path(int row) const {
        assert(row >= 0 && row < RowCount());
        return paths_[size_t(row)];
    }
    const std::vector<PlaylistRow>& Rows() const { return rows_; }
    const std::vector<std::string>& PlaylistPaths() const { return paths_; }
    int32_t PlaylistSeconds() const { return seconds_; }
    bool PlaylistModified() const { return modified_; }
    const std::string& PlaylistFileName() const { return fileName_; }
    const std::string& PlaylistTitle() const { return title_; }
    // Changes with every change of the rows, and differs between models.
    uint64_t Revision() const { return revision_; }
    // Nothing has changed the playlist since it was made: a load begun ahead finishes on it.
    bool Unchanged() const { return revision_ == firstRevision_; }

    // Building rows. A command that reads files comes as a plain call, or as its three steps: a
    // Begin... that reads nothing but a playlist file, the files' reads given to the PlaylistLoad
    // wherever they were made, and Finish. The plain call is those steps with the reads made in turn.

    // Adds files chosen by the user; files that cannot be opened are left out. Marks the
    // playlist modified even when nothing was added.
    PlaylistResult AddFiles(const std::vector<std::string>& paths);
    // "%s/%s" of a folder and the name of a file in it, joined as they are ("/" gives "//name").
    static std::string PathInFolder(const std::string& folder, const std::string& name);
    // Reads every file again and rebuilds every row and the total.
    PlaylistResult RefreshList();
    PlaylistLoad BeginAddFiles(const std::vector<std::string>& paths) const;
    PlaylistLoad BeginRefresh() const;
    PlaylistLoad BeginOpenPlaylist(const std::string& path) const;
    // The same load begun before the playlist it replaces exists (the remembered one, read while the
    // program starts): it finishes on any playlist nothing has changed since it was made.
    static PlaylistLoad BeginOpenPlaylistAhead(const std::string& path);
    PlaylistLoad BeginImportPls(const std::string& path) const;
    // Applies a complete load as the plain call would have. A load that is not complete, or whose
    // playlist changed after it began (any change of rows, another playlist, another model), is
    // Abandoned; a playlist file that could not be read is Failed. Neither changes anything.
    PlaylistResult Finish(PlaylistLoad load);

    // The size and time of a row's file (FileSize and TrackTime).
    PlaylistResult CheckTrack(int row) const;
    TrackListing ListTracks(int currentTrack) const;

    // Editing. `selected` is the selected row, -1 for none.

    PlaylistResult RemoveFile(int selected, PlayState& state);
    // Exchanges the row with the one above (below); the row at CurrentTrack is jumped over.
    // Moving the row at CurrentTrack itself takes CurrentTrack along.
    PlaylistResult MoveUp(int selected, PlayState& state);
    PlaylistResult MoveDown(int selected, PlayState& state);
    // Clean-ups: remove the rows of a file shown before (the same file by its real path, links, "."
    // and ".." resolved; a path that cannot be resolved by its text), keeping the first, or the rows
    // whose file does not exist. The playing track's row always stays (a duplicate playing keeps
    // its row instead of the first) and CurrentTrack follows it; rows are renumbered as removing
    // does and the playlist is marked changed. RemovedRows says how many went; NothingToDo for none.
    PlaylistResult RemoveDuplicates(PlayState& state);
    PlaylistResult RemoveMissingFiles(PlayState& state);
    // Every row but the one at CurrentTrack takes a random place, all orders equally likely.
    PlaylistResult Shuffle(const PlayState& state);
    void SeedShuffle(uint64_t seed) { random_.seed(seed); }

    // Files. The window asks the questions and shows the dialogs; these do the rest.

    // Empties the playlist and makes it untitled; CurrentTrack becomes -1.
    PlaylistResult NewPlaylist(PlayState& state);
    // Replaces the playlist by an M3U file (M3U8 alike). A file that cannot be read changes
    // nothing. The file's "#" lines and the entries as written are kept for saving; see M3uFile.
    PlaylistResult OpenPlaylist(const std::string& path);
    // Saves to PlaylistFileName; NeedsFileName when the playlist is untitled. Entries read from a
    // file are written back as they were written, with their "#" lines, the file's header and
    // byte order mark; entries added here are written as their full paths, or with `relativePaths`
    // relative to the file's folder (PortableEntries).
    PlaylistResult Save(bool relativePaths = false);
    // Saves under the chosen name (see WithPlaylistEnding) and takes that name. Entries
    // written relative to the former file's folder are written as full paths into another folder.
    PlaylistResult SaveAs(const std::string& chosenName, bool relativePaths = false);
    // Replaces the playlist by the entries of a PLS file, found as an M3U file's are; the playlist
    // becomes untitled and its title names the PLS file. A file that cannot be read changes nothing.
    PlaylistResult ImportPls(const std::string& path);
    // Exports need rows: with none there is nothing to do and no dialog is to be shown.
    bool CanExport() const { return !rows_.empty(); }
    PlaylistResult ExportPls(const std::string& chosenName) const;
    // `now` is the local time taken when the command started.
    PlaylistResult ExportHtml(const std::string& chosenName, const LocalDateTime& now,
                              const std::string& homePage = DefaultHomePage) const;

private:
    friend struct PlaylistModelTestAccess; // tests build rows without files
    PlaylistResult MoveBy(int selected, int step, PlayState& state);
    std::optional<std::string> PlayingStatus(const PlayState& state) const;
    PlaylistResult RemoveRows(const std::vector<bool>& remove, PlayState& state);
    PlaylistLoad BeginLoad(PlaylistLoad::Kind kind) const;
    PlaylistLoad BeginFailedOpen(const std::string& path, int error) const;
    PlaylistLoad BeginEntries(std::vector<std::string> paths, std::vector<M3uEntryLines> lines) const;
    PlaylistResult FinishAdd(PlaylistLoad& load);
    PlaylistResult FinishReplace(PlaylistLoad& load);
    PlaylistResult FinishRefresh(PlaylistLoad& load);
    // A new revision: loads begun before it are abandoned.
    void Changed();
    int32_t CountedSeconds(int row) const;
    PlaylistResult WriteM3u(const std::string& path, bool relativePaths);
    void RenumberRow(int row, int position);
    void Exchange(int a, int b);
    template <typename Change> void Notify(Change change) {
        for (PlaylistListener* listener : listeners_)
            change(*listener);
    }
    void SetTotal(int64_t seconds);
    static std::string TitleFor(const std::string& path);
    // A Failed result: `what` followed by the path, and the errno.
    static PlaylistResult FileFailure(const char* what, const std::string& path, int error);

    std::vector<std::string> paths_;
    std::vector<PlaylistRow> rows_;    // parallel to paths_
    std::vector<M3uEntryLines> lines_; // parallel to paths_
    // The rest of the M3U file the playlist was read from, written back when it is saved.
    std::string header_, after_;
    bool byteOrderMark_ = false;
    LineEnding lineEnd_ = LineEnding::CrLf; // the file's line end, kept for entries added
    bool finalLineEnd_ = true;
    std::string folder_; // the folder the file's relative entries were found in
    int32_t seconds_ = 0;
    bool modified_ = false;
    std::string fileName_;
    std::string title_ = UntitledPlaylistTitle;
    std::vector<PlaylistListener*> listeners_;
    std::mt19937_64 random_;
    uint64_t revision_;      // unique among all models: a load knows the playlist it began on
    uint64_t firstRevision_; // the revision it was made with
};

enum class DiscardAnswer { Yes, No, Cancel };

// Whether a command that replaces the playlist (or closing the window) may go on. With unsaved
// changes `ask` puts the question (SaveChangesCaption/SaveChangesText, Yes/No/Cancel); Yes runs
// `save`, which returns false only when the file could not be written: the changes are then kept
// and the caller stops. A save dialog the user cancelled still goes on.
bool ConfirmDiscard(const PlaylistModel& model, const std::function<DiscardAnswer()>& ask,
                    const std::function<bool()>& save);
