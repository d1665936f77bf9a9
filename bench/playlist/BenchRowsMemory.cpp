// The heap a remembered playlist of 10,000 entries keeps once loaded: an M3U file of full paths opened
// into the model (paths, rows, the lines kept for saving), measured with mallinfo2 before and after, and
// what the same rows cost when copied on their own. Tagged files whose captions run past 15 characters
// ("1234 - Song number 1234"), a quarter untagged (the file name as title), as a real collection has.
// Figures only: the goal is the whole program's, in bench_startup.
#include "playlist/PlaylistModel.h"
#include "tests/support/Mp3Fixture.h"
#include "tests/support/ScratchFolder.h"

#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int EntryCount = 10'000;

// Bytes the heap hands out now, small blocks and mapped ones alike.
size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The playlist file of EntryCount small MP3 files, written as an M3U file with CR LF.
std::string WritePlaylist(const ScratchFolder& folder) {
    std::string m3u = "#EXTM3U\r\n";
    for (int i = 0; i < EntryCount; ++i) {
        m3u += folder.Write(LibraryTrackName(i), LibraryTrack(i, 2));
        m3u += "\r\n";
    }
    return folder.Write("remembered.m3u", m3u);
}

} // namespace

int main() {
    const ScratchFolder folder("tunaria-bench-rows");
    const std::string playlist = WritePlaylist(folder);

    malloc_trim(0);
    const size_t empty = HeapInUse();
    PlaylistModel model;
    model.OpenPlaylist(playlist);
    malloc_trim(0);
    const size_t loaded = HeapInUse();
    if (model.RowCount() != EntryCount) {
        std::printf("the playlist opened with %d rows, not %d\n", model.RowCount(), EntryCount);
        return 1;
    }

    size_t paths = 0;
    for (const std::string& path : model.PlaylistPaths())
        paths += path.capacity() + 1;
    const size_t beforeCopy = HeapInUse();
    const std::vector<PlaylistRow> rows = model.Rows();
    const size_t rowsAlone = HeapInUse() - beforeCopy;

    const double held = double(loaded - empty);
    std::printf("%d entries opened from an M3U file: the model holds %.0f KB, %.0f B per entry\n"
                "  (paths' texts about %.0f KB; the rows alone, copied, %.0f KB, %.0f B per row; "
                "a row's record %zu B, an entry's kept lines %zu B)\n",
                EntryCount, held / 1e3, held / EntryCount, double(paths) / 1e3, double(rowsAlone) / 1e3,
                double(rowsAlone) / EntryCount, sizeof(PlaylistRow), sizeof(M3uEntryLines));
    return 0;
}
