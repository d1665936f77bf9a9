/*
 * Keeps the tracks in an SQLite file: a row in `tracks` for each, and its folded words under the
 * same id in the full-text table `words`. Opening makes a missing file, sets aside one it cannot
 * use, prepares the statements and indexes the words anew when ICU's version differs. Put and
 * Remove change row and words together, taking old words out by the texts of the stored row.
 * Search turns a query into prefix matches and returns ids, which Track turns into tracks. Fail
 * turns SQLite's codes into LibraryError.
 */
#include "library/LibraryStore.h"

#include "playlist/PlaylistFinder.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/uversion.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

namespace {

// The stored key of a path: its 64-bit FNV-1a hash. The path itself stays in the row; the index holds
// only the hash, which keeps the database small.
int64_t PathKey(std::string_view path) {
    // Two paths may share a hash, so the key only narrows the lookup: FindByPath compares the path
    // as well. The unsigned product wraps by definition, and the cast fits the same bits into
    // SQLite's signed integer.
    uint64_t hash = 14695981039346656037ull;
    for (const char c : path) {
        hash ^= uint8_t(c);
        hash *= 1099511628211ull;
    }
    return int64_t(hash);
}

// The leading number of "3/12" and the like; 0 for none.
int64_t LeadingNumber(std::string_view text) {
    int64_t number = 0;
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    // The loop ends once the value has reached a million, so a long run of digits cannot overflow:
    // "12345678" gives 1234567. For " 07/12" the space is skipped and the slash ends the number,
    // which gives 7.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && number < 1'000'000; ++i)
        number = number * 10 + (text[i] - '0');
    return number;
}

std::string BaseName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Whether the full-text index counts `c` as part of a word (its tokenizer's default: letters, numbers
// and private-use characters).
bool IsWordCharacter(UChar32 c) {
    const int8_t type = u_charType(c);
    return (U_MASK(type) & (U_GC_L_MASK | U_GC_N_MASK | U_GC_CO_MASK)) != 0;
}

// `words` keeps no copy of its text (content=''), so taking an entry out needs the very text it
// was made from. detail=none stores no positions, which rules out phrases of several words;
// prefix='1 2' adds indexes for prefixes of one and two characters. The tokenizer leaves
// diacritics as FoldedText left them. discno and trackno hold the numbers read from the texts, so
// that track 10 sorts after track 2.
const char* const Schema = R"(
CREATE TABLE tracks(
  id INTEGER PRIMARY KEY,
  pathkey INTEGER NOT NULL,
  path BLOB NOT NULL,
  size INTEGER NOT NULL, mtime INTEGER NOT NULL, inode INTEGER NOT NULL,
  title TEXT NOT NULL, artist TEXT NOT NULL, album TEXT NOT NULL, albumartist TEXT NOT NULL,
  year TEXT NOT NULL, track TEXT NOT NULL, disc TEXT NOT NULL, genre TEXT NOT NULL,
  bitrate INTEGER NOT NULL, seconds INTEGER NOT NULL, discno INTEGER NOT NULL, trackno INTEGER NOT NULL);
CREATE INDEX tracks_path ON tracks(pathkey);
CREATE INDEX tracks_order ON tracks(artist COLLATE NOCASE, album COLLATE NOCASE, discno, trackno);
CREATE VIRTUAL TABLE words USING fts5(body, content='', detail=none, prefix='1 2',
  tokenize='unicode61 remove_diacritics 0');
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
)";

// TrackOfRow reads these by position, from id at 0 to seconds at 14, with the eight texts at 5 to
// 12. A change of order here needs the same change there.
constexpr const char* Columns =
    "id, path, size, mtime, inode, title, artist, album, albumartist, year, track, "
    "disc, genre, bitrate, seconds";

// The words are folded by ICU; another version may fold some texts otherwise, and the index must be
// made again from the stored texts.
std::string FoldVersion() {
    return U_ICU_VERSION;
}

} // namespace

// The prepared statements of one connection, finalized together. Finalizing a null statement does
// nothing, so a set prepared only in part can be destroyed too.
struct LibraryStore::Statements {
    sqlite3_stmt* FindByPath = nullptr;
    sqlite3_stmt* ById = nullptr;
    sqlite3_stmt* Insert = nullptr;
    sqlite3_stmt* Update = nullptr;
    sqlite3_stmt* Delete = nullptr;
    sqlite3_stmt* Words = nullptr;
    sqlite3_stmt* UnWords = nullptr;
    ~Statements() {
        for (sqlite3_stmt* s : {FindByPath, ById, Insert, Update, Delete, Words, UnWords})
            sqlite3_finalize(s);
    }
};

namespace {

// A statement reset when the scope ends, so it holds no read lock between calls.
struct Using {
    sqlite3_stmt* Statement;
    explicit Using(sqlite3_stmt* s) : Statement(s) {}
    ~Using() {
        sqlite3_reset(Statement);
        sqlite3_clear_bindings(Statement);
    }
};

// Read as a blob with its byte count, so a path that is no UTF-8 or a text with a NUL inside comes
// back whole. SQLite gives a null pointer for an empty blob, which becomes an empty string.
std::string ColumnText(sqlite3_stmt* s, int column) {
    const auto* text = static_cast<const char*>(sqlite3_column_blob(s, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(s, column))) : std::string();
}

StoredTrack TrackOfRow(sqlite3_stmt* s) {
    StoredTrack track;
    track.Id = sqlite3_column_int64(s, 0);
    track.Path = ColumnText(s, 1);
    track.Stamp = {sqlite3_column_int64(s, 2), sqlite3_column_int64(s, 3),
                   uint64_t(sqlite3_column_int64(s, 4))};
    std::string* texts[] = {&track.Title, &track.Artist, &track.Album, &track.AlbumArtist,
                            &track.Year,  &track.Track,  &track.Disc,  &track.Genre};
    for (int i = 0; i < 8; ++i)
        *texts[i] = ColumnText(s, 5 + i);
    track.Bitrate = sqlite3_column_int(s, 13);
    track.Seconds = sqlite3_column_int(s, 14);
    return track;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes: IndexWords binds a temporary string that is gone
// before the statement is stepped.
void BindText(sqlite3_stmt* s, int at, const std::string& text) {
    sqlite3_bind_text(s, at, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

} // namespace

// The same texts must give the same result each time, as IndexWords adds an entry with it and
// later takes the entry out with it made anew. The line breaks keep the last word of one field
// from running into the first of the next.
std::string LibraryWords(const StoredTrack& track) {
    std::string words;
    for (const std::string* text :
         {&track.Title, &track.Artist, &track.Album, &track.AlbumArtist, &track.Genre, &track.Year}) {
        words += FoldedText(*text);
        words += '\n';
    }
    // A name that is no UTF-8 folds with its stray bytes as U+FFFD, which the index takes for a space.
    return words + FoldedText(BaseName(track.Path));
}

// Splits the folded query where the index's tokenizer splits its text, so that each word stands
// for one token: "ac/dc 12" becomes ac, dc and 12. A query of nothing but punctuation gives an
// empty list, which Search takes as no filter.
std::vector<std::string> LibraryQueryWords(std::string_view query) {
    const std::string folded = FoldedText(query);
    std::vector<std::string> words;
    std::string word;
    for (int32_t i = 0; i < int32_t(folded.size());) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(folded.data(), i, int32_t(folded.size()), c);
        // U8_NEXT has moved `i` past the character, so the bytes from `start` to `i` are that
        // character. A malformed sequence gives a negative `c` and ends the word as a space would.
        if (c >= 0 && IsWordCharacter(c)) {
            word.append(folded, size_t(start), size_t(i - start));
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

// Only absolute paths count: a relative or empty XDG_DATA_HOME falls through to HOME. With neither
// the result is empty, which Open refuses with an error.
std::string LibraryStore::DefaultFile() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return std::string(data) + "/tunaria/library.db";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/share/tunaria/library.db";
    return {};
}

LibraryStore::LibraryStore(const std::string& file, int busyMs) : file_(file), busyMs_(busyMs) {
    Open();
}

LibraryStore::~LibraryStore() {
    Close();
}

// The statements go first, because sqlite3_close_v2 keeps a connection alive until its last
// statement is finalized. Afterwards `db_` is null and TryOpen may run again.
void LibraryStore::Close() {
    statements_.reset();
    if (db_ != nullptr)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Each way through ends in a throw, so callers go on as if it never returns. An extended code
// carries its primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xFF is 5,
// SQLITE_BUSY.
void LibraryStore::Fail(int code, std::string_view what) const {
    const int primary = code & 0xFF;
    const std::string detail = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    const int error = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
    // The system's text replaces SQLite's when there is an errno, but not for a busy database,
    // where it would only describe the refused lock call.
    std::string reason = error != 0 && primary != SQLITE_BUSY ? std::strerror(error) : detail;
    // SQLite keeps no errno for a write that found no room: the file system says whether it is full.
    struct statvfs room {};
    const std::string folder = std::filesystem::path(file_).parent_path().string();
    // SQLITE_FULL also comes when the limit set by LimitPages is reached, so the reason becomes
    // the system's text for a full disk only with less than 1 MiB free: 200 blocks of 4096 bytes
    // are 819200, below 1048576.
    if (primary == SQLITE_FULL && statvfs(folder.empty() ? "." : folder.c_str(), &room) == 0 &&
        uint64_t(room.f_bavail) * room.f_frsize < (1u << 20))
        reason = std::strerror(ENOSPC);
    const std::string where = " (" + file_ + ": " + reason + ")";
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw LibraryError(LibraryError::Kind::Busy,
                           "The music library is in use by another Tunaria; try again when it is done" +
                               where);
    case SQLITE_FULL:
        throw LibraryError(LibraryError::Kind::Full,
                           "The music library cannot be written: the disk is full" + where);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        throw LibraryError(LibraryError::Kind::Damaged, "The music library's database is damaged" + where);
    case SQLITE_INTERRUPT:
        throw LibraryError(LibraryError::Kind::Interrupted, "The search was interrupted");
    default:
        throw LibraryError(LibraryError::Kind::Other,
                           "The music library cannot " + std::string(what) + where);
    }
}

void LibraryStore::Exec(const char* sql) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc, "be written");
}

void LibraryStore::Open() {
    if (file_.empty())
        throw LibraryError(LibraryError::Kind::Other, "The music library has no place: neither XDG_DATA_HOME "
                                                      "nor HOME is set");
    std::error_code error;
    // A folder that cannot be made is not reported here; the opening of the file then fails and
    // says so.
    const std::filesystem::path folder = std::filesystem::path(file_).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    MakeIfMissing();
    std::string why;
    // An opening that meets a lock or a fault of another's opening is tried again.
    for (int attempt = 1;; ++attempt) {
        // False from TryOpen means the file cannot serve as it is, so the loop ends and the file
        // is set aside. Of the exceptions, Busy and Other get five attempts in all, with waits of
        // 20, 40, 60 and 80 ms between them on top of SQLite's own busy timeout; the other kinds
        // go to the caller at once.
        try {
            if (TryOpen(why))
                return;
            break;
        } catch (const LibraryError& error) {
            // A failed attempt may leave a handle in `db_`, which the next sqlite3_open_v2 would
            // overwrite.
            Close();
            if (attempt == 5 ||
                (error.What() != LibraryError::Kind::Other && error.What() != LibraryError::Kind::Busy))
                throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
        }
    }
    Close();
    // Set aside under a name no earlier one has, with its log and index beside it.
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string aside = file_ + ".set-aside-" + stamp;
    // The stamp is only exact to the second, so a name already taken gets "-2", then "-3" and so
    // on.
    for (int n = 2; std::filesystem::exists(aside, error); ++n)
        aside = file_ + ".set-aside-" + stamp + "-" + std::to_string(n);
    if (std::rename(file_.c_str(), aside.c_str()) != 0)
        throw LibraryError(LibraryError::Kind::Damaged, "The music library's database " + why +
                                                            " and cannot be set aside (" + file_ + ": " +
                                                            std::strerror(errno) + ")");
    // The log may hold committed pages that are not in the database file yet, so it has to follow
    // under the matching name, and it must not lie beside the new database. A part that does not
    // exist makes rename fail, which is of no matter.
    for (const char* part : {"-wal", "-shm", "-journal"})
        std::rename((file_ + part).c_str(), (aside + part).c_str());
    setAside_ = "The music library's database " + why + ". It was set aside as " + aside +
                ", and a scan of the library's folders fills a new one.";
    MakeIfMissing();
    // A second refusal is thrown instead of setting another file aside, so opening cannot go round
    // in circles.
    if (!TryOpen(why))
        throw LibraryError(LibraryError::Kind::Damaged,
                           "The music library's database " + why + " (" + file_ + ")");
}

// A new database is made whole beside its place, in WAL mode, and linked into place only where none
// is: connections (and programs) opening it together never meet one half made.
void LibraryStore::MakeIfMissing() {
    struct stat st {};
    // Only a file known to be missing is made here; any other failure of stat is left for the
    // opening to meet.
    if (stat(file_.c_str(), &st) == 0 || errno != ENOENT)
        return;
    // Process and thread are part of the name, so two makers at work together do not write the
    // same file.
    const std::string made = file_ + ".new-" + std::to_string(getpid()) + "-" +
                             std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    sqlite3* db = nullptr;
    bool whole =
        sqlite3_open_v2(made.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (whole) {
        // CreateSchema writes through `db_`, so the new handle stands in for it during the call
        // and is swapped back whether or not the schema was made.
        std::swap(db, db_);
        try {
            CreateSchema();
        } catch (const LibraryError&) {
            whole = false;
        }
        std::swap(db, db_);
    }
    // Closing the last connection moves the log's content into the database file, so this must
    // come before the link, which carries over that one file only.
    sqlite3_close_v2(db);
    // Unlike rename, link never replaces a file. EEXIST means another maker was first, and its
    // database is the one to open.
    if (whole && link(made.c_str(), file_.c_str()) != 0 && errno != EEXIST)
        whole = false; // no hard links here: the opening below makes it in place
    // This removes names, not the data: a database that was linked lives on under `file_`.
    for (const char* part : {"", "-wal", "-shm", "-journal"})
        unlink((made + part).c_str());
}

// Returns false, with the reason in `why` worded to follow "The music library's database", for a
// file to be set aside; other faults are thrown. Nothing of the library is written before the
// version and the table count have shown that the file is a library or empty.
bool LibraryStore::TryOpen(std::string& why) {
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc, "be opened");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyMs_);

    sqlite3_stmt* s = nullptr;
    int version = 0;
    int tables = 0;
    rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &s, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW)
        version = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    // SQLITE_ROW marks success from here on: the tables are counted only if the version was read,
    // and any other code ends at the checks below.
    if (rc == SQLITE_ROW) {
        rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &s, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW)
            tables = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
    }
    const int primary = rc & 0xFF;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
        why = "is damaged";
        return false;
    }
    if (rc != SQLITE_ROW)
        Fail(rc, "be read");
    if (version > SchemaVersion) {
        why = "was written by a newer Tunaria";
        return false;
    }
    // SQLite reports version 0 for a database that never set one. With tables in it, the file
    // belongs to something else; without, it is new and empty, and the schema is made in place.
    if (version == 0 && tables > 0) {
        why = "is no music library of Tunaria";
        return false;
    }
    if (version == 0)
        CreateSchema();
    // In WAL mode this syncs at checkpoints and not at each commit: a power cut may undo the last
    // commits but leaves the database consistent.
    Exec("PRAGMA synchronous=NORMAL");
    // The log is emptied by each checkpoint; this keeps its file from staying at a big scan's size.
    Exec("PRAGMA journal_size_limit=4194304");
    // LIMIT 0 asks for no rows; preparing the two queries is enough to fail when a table or column
    // is missing.
    rc = sqlite3_exec(db_, "SELECT id FROM tracks LIMIT 0; SELECT value FROM meta LIMIT 0", nullptr, nullptr,
                      nullptr);
    if (rc != SQLITE_OK) {
        if ((rc & 0xFF) == SQLITE_BUSY)
            Fail(rc, "be read");
        why = "is damaged";
        return false;
    }
    // Has to come before the words are made again, as IndexWords runs on these statements.
    PrepareStatements();

    // Words folded by another version of the folding are made again from the stored texts.
    std::string folded;
    rc = sqlite3_prepare_v2(db_, "SELECT value FROM meta WHERE key='fold'", -1, &s, nullptr);
    if (rc == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        folded = ColumnText(s, 0);
    sqlite3_finalize(s);
    if (folded != FoldVersion()) {
        // Emptying, refilling and the new mark share one transaction, so an exception on the way
        // leaves the old words with the old mark, and the next opening starts over.
        Begin();
        try {
            Exec("INSERT INTO words(words) VALUES('delete-all')");
            rc = sqlite3_prepare_v2(db_, (std::string("SELECT ") + Columns + " FROM tracks").c_str(), -1, &s,
                                    nullptr);
            while (rc == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
                IndexWords(sqlite3_column_int64(s, 0), TrackOfRow(s), false);
            sqlite3_finalize(s);
            const std::string set = "INSERT OR REPLACE INTO meta VALUES('fold', '" + FoldVersion() + "')";
            Exec(set.c_str());
            Commit();
        } catch (...) {
            Rollback();
            throw;
        }
    }
    return true;
}

void LibraryStore::CreateSchema() {
    // IMMEDIATE takes the write lock at once, so the version read next cannot change before the
    // schema is made. It stands outside the try because a failure here leaves nothing to roll
    // back.
    Exec("BEGIN IMMEDIATE");
    try {
        // Another connection may have made it while this one waited for the lock.
        sqlite3_stmt* s = nullptr;
        int version = 0;
        if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            version = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        // The other connection's schema is used as it is; the COMMIT only ends the transaction and
        // frees the lock.
        if (version != 0) {
            Exec("COMMIT");
            return;
        }
        Exec(Schema);
        Exec(("INSERT INTO meta VALUES('fold', '" + FoldVersion() + "')").c_str());
        // The version is written in the same transaction as the tables, so other connections see
        // both or neither.
        Exec(("PRAGMA user_version=" + std::to_string(SchemaVersion)).c_str());
        // The transaction must end before the journal mode is changed, since SQLite does not
        // switch to WAL inside one.
        Exec("COMMIT");
        // Readers (a search) and the writer (a scan) do not wait for each other; the mode stays with
        // the file, so only its maker sets it.
        Exec("PRAGMA journal_mode=WAL");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void LibraryStore::PrepareStatements() {
    statements_ = std::make_unique<Statements>();
    const std::string select = std::string("SELECT ") + Columns + " FROM tracks ";
    // Insert and Update give the same numbers to the same values, so Put binds both alike; only
    // Update has ?18, the id. Words and UnWords share theirs in the same way for IndexWords.
    const std::pair<sqlite3_stmt**, std::string> all[] = {
        {&statements_->FindByPath, select + "WHERE pathkey=?1 AND path=?2"},
        {&statements_->ById, select + "WHERE id=?1"},
        {&statements_->Insert, "INSERT INTO tracks(pathkey, path, size, mtime, inode, title, artist, album, "
                               "albumartist, year, track, "
                               "disc, genre, bitrate, seconds, discno, trackno) VALUES(?1, ?2, ?3, ?4, ?5, "
                               "?6, ?7, ?8, ?9, ?10, ?11, "
                               "?12, ?13, ?14, ?15, ?16, ?17)"},
        {&statements_->Update,
         "UPDATE tracks SET size=?3, mtime=?4, inode=?5, title=?6, artist=?7, album=?8, albumartist=?9, "
         "year=?10, track=?11, disc=?12, genre=?13, bitrate=?14, seconds=?15, discno=?16, trackno=?17 "
         "WHERE id=?18"},
        {&statements_->Delete, "DELETE FROM tracks WHERE id=?1"},
        {&statements_->Words, "INSERT INTO words(rowid, body) VALUES(?1, ?2)"},
        {&statements_->UnWords, "INSERT INTO words(words, rowid, body) VALUES('delete', ?1, ?2)"},
    };
    for (const auto& [statement, sql] : all) {
        const int rc =
            sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (rc != SQLITE_OK)
            Fail(rc, "be read");
    }
}

// Takes the write lock at the start, so another writer is met here and not halfway through a
// batch.
void LibraryStore::Begin() {
    Exec("BEGIN IMMEDIATE");
}

void LibraryStore::Commit() {
    Exec("COMMIT");
}

void LibraryStore::Rollback() {
    // Some errors, a full disk among them, can make SQLite roll back by itself. Autocommit is then
    // on again, and a further ROLLBACK would only fail.
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// With `remove`, `track` must hold the texts as they were indexed: the index keeps no text and
// finds the entries to delete by the words of the body it is given. Other texts would leave stale
// entries behind.
void LibraryStore::IndexWords(int64_t id, const StoredTrack& track, bool remove) {
    sqlite3_stmt* s = remove ? statements_->UnWords : statements_->Words;
    Using use(s);
    sqlite3_bind_int64(s, 1, id);
    BindText(s, 2, LibraryWords(track));
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE)
        Fail(rc, "be written");
}

std::optional<StoredTrack> LibraryStore::Find(const std::string& path) const {
    sqlite3_stmt* s = statements_->FindByPath;
    Using use(s);
    sqlite3_bind_int64(s, 1, PathKey(path));
    // Bound as a blob because the column holds blobs: SQLite does not take a text and a blob as
    // equal, even with the same bytes.
    sqlite3_bind_blob(s, 2, path.data(), int(path.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW)
        return TrackOfRow(s);
    if (rc != SQLITE_DONE)
        Fail(rc, "be read");
    return std::nullopt;
}

// Returns true for a new track and false for one stored anew under its old id. Pass `mayBeStored`
// as false only for a path known to be absent: it saves the lookup, but the path index is not
// unique and a second row would be made. Up to three writes are done, which stand or fall together
// only between Begin and Commit.
bool LibraryStore::Put(const StoredTrack& track, bool mayBeStored) {
    const std::optional<StoredTrack> before = mayBeStored ? Find(track.Path) : std::nullopt;
    if (before)
        IndexWords(before->Id, *before, true);
    sqlite3_stmt* s = before ? statements_->Update : statements_->Insert;
    Using use(s);
    // Update does not use ?1 and ?2, as the path of a row stays the same, but its numbers run to
    // ?18, so binding them is allowed and changes nothing.
    sqlite3_bind_int64(s, 1, PathKey(track.Path));
    sqlite3_bind_blob(s, 2, track.Path.data(), int(track.Path.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 3, track.Stamp.Size);
    sqlite3_bind_int64(s, 4, track.Stamp.ModifiedNs);
    sqlite3_bind_int64(s, 5, int64_t(track.Stamp.Inode));
    const std::string* texts[] = {&track.Title, &track.Artist, &track.Album, &track.AlbumArtist,
                                  &track.Year,  &track.Track,  &track.Disc,  &track.Genre};
    for (int i = 0; i < 8; ++i)
        BindText(s, 6 + i, *texts[i]);
    sqlite3_bind_int(s, 14, track.Bitrate);
    sqlite3_bind_int(s, 15, track.Seconds);
    sqlite3_bind_int64(s, 16, LeadingNumber(track.Disc));
    sqlite3_bind_int64(s, 17, LeadingNumber(track.Track));
    if (before)
        sqlite3_bind_int64(s, 18, before->Id);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE)
        Fail(rc, "be written");
    // The new id is read before IndexWords makes an insert of its own, which would replace the
    // last rowid.
    const int64_t id = before ? before->Id : sqlite3_last_insert_rowid(db_);
    IndexWords(id, track, false);
    return !before;
}

// Returns false when the path is not stored. The words must go with the row, since SQLite may give
// a deleted id to a later track, which the old words would then find.
bool LibraryStore::Remove(const std::string& path) {
    const std::optional<StoredTrack> before = Find(path);
    if (!before)
        return false;
    IndexWords(before->Id, *before, true);
    sqlite3_stmt* s = statements_->Delete;
    Using use(s);
    sqlite3_bind_int64(s, 1, before->Id);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE)
        Fail(rc, "be written");
    return true;
}

// Removes the tracks that lie below none of `folders`, so an empty list removes them all, and
// returns how many went. The character after the folder's name must be a slash: "/music" keeps
// "/music/a.mp3" but not "/music2/a.mp3". A folder that ends in a slash itself, as "/" does, needs
// no second one.
int64_t LibraryStore::KeepOnlyUnder(const std::vector<std::string>& folders) {
    std::vector<std::string> gone;
    ForEachStamp([&](const std::string& path, const LibraryStamp&) {
        for (const std::string& folder : folders)
            if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                (folder.ends_with('/') || path[folder.size()] == '/'))
                return;
        gone.push_back(path);
    });
    for (const std::string& path : gone)
        Remove(path);
    return int64_t(gone.size());
}

// `folder` comes without a trailing slash, because the next character of the path has to be one:
// "/music" takes "/music/a.mp3" and leaves "/music2/a.mp3".
int64_t LibraryStore::RemoveUnder(const std::string& folder) {
    std::vector<std::string> gone;
    ForEachStamp([&](const std::string& path, const LibraryStamp&) {
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/')
            gone.push_back(path);
    });
    for (const std::string& path : gone)
        Remove(path);
    return int64_t(gone.size());
}

void LibraryStore::ForEachStamp(
    const std::function<void(const std::string& path, const LibraryStamp&)>& use) const {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT path, size, mtime, inode FROM tracks", -1, &s, nullptr);
    std::vector<std::pair<std::string, LibraryStamp>> all;
    // Each row sets `rc` back to SQLITE_OK so that the loop goes on. It therefore ends with
    // SQLITE_DONE after the last row, or with the code of the error that stopped it.
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW && (rc = SQLITE_OK) == SQLITE_OK)
        all.emplace_back(ColumnText(s, 0),
                         LibraryStamp{sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2),
                                      uint64_t(sqlite3_column_int64(s, 3))});
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        Fail(rc, "be read");
    // Called once the statement is done, so `use` may change the tracks.
    for (const auto& [path, stamp] : all)
        use(path, stamp);
}

// Gives the ids of the tracks that have a word beginning with each word of the query; without
// words, the ids of the whole library. A call of Interrupt during the steps ends in a LibraryError
// of kind Interrupted.
std::vector<int64_t> LibraryStore::Search(std::string_view query) const {
    const std::vector<std::string> words = LibraryQueryWords(query);
    std::string sql = "SELECT id FROM tracks ";
    std::string match;
    if (!words.empty()) {
        // The words beat and lo give "beat"* "lo"*, and the index takes the space between them as
        // AND. The quotes keep a word such as "or" from being read as an operator; a word holds no
        // quote itself, as LibraryQueryWords splits there.
        for (const std::string& word : words)
            match += (match.empty() ? "\"" : " \"") + word + "\"*";
        sql += "WHERE id IN (SELECT rowid FROM words WHERE words MATCH ?1) ";
    }
    // These are the columns and collations of the index tracks_order, which lets SQLite read the
    // rows in order instead of sorting them. The id settles ties, so equal tracks keep their order
    // from one search to the next.
    sql += "ORDER BY artist COLLATE NOCASE, album COLLATE NOCASE, discno, trackno, id";
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc, "be searched");
    if (!match.empty())
        BindText(s, 1, match);
    std::vector<int64_t> ids;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE)
        Fail(rc, "be searched");
    return ids;
}

// Nothing is returned for an id that is not stored, as may happen when a track is removed after a
// search gave its id.
std::optional<StoredTrack> LibraryStore::Track(int64_t id) const {
    sqlite3_stmt* s = statements_->ById;
    Using use(s);
    sqlite3_bind_int64(s, 1, id);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW)
        return TrackOfRow(s);
    if (rc != SQLITE_DONE)
        Fail(rc, "be read");
    return std::nullopt;
}

LibraryStatus LibraryStore::Status() const {
    LibraryStatus status;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM tracks", -1, &s, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW)
        status.Tracks = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    // count(*) gives a row even for an empty table, so anything but SQLITE_ROW is a failure.
    if (rc != SQLITE_ROW)
        Fail(rc, "be read");
    // The log counts too, as recent writes may take up room there and not yet in the database. A
    // file that is missing adds nothing.
    for (const std::string& part : {file_, file_ + "-wal"}) {
        struct stat st {};
        if (stat(part.c_str(), &st) == 0)
            status.DatabaseBytes += st.st_size;
    }
    return status;
}

// May be called from another thread while a search runs, provided the connection stays open during
// the call; LibrarySearcher sees to that with its mutex.
void LibraryStore::Interrupt() const {
    sqlite3_interrupt(db_);
}

// A negative cache_size is a size in KiB rather than a number of pages: 8388608 bytes give -8192.
void LibraryStore::SetCacheBytes(int64_t bytes) {
    Exec(("PRAGMA cache_size=-" + std::to_string(bytes / 1024)).c_str());
}

// Writes that would grow the database past this many pages fail with SQLITE_FULL, which Fail
// throws as kind Full.
void LibraryStore::LimitPages(int64_t pages) {
    Exec(("PRAGMA max_page_count=" + std::to_string(pages)).c_str());
}
