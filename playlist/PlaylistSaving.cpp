// Writing the playlist: saving it as M3U, exporting PLS and HTML, and the question before it is replaced.
#include "playlist/PlaylistModel.h"

#include "base/Localized.h"

#include "playlist/PlaylistFiles.h"
#include "playlist/PlaylistText.h"
#include "playlist/PortablePaths.h"

#include "mp3info/TextEncoding.h"

#include <algorithm>

namespace {

constexpr const char* CannotCreateText = TUNARIA_TR("Playlist", "Cannot create file ");
constexpr const char* CannotWriteText = TUNARIA_TR("Playlist", "Cannot write file ");

// Writes a playlist or an export. A failure tells which file and why: "Cannot create file" when no file
// could be made there, "Cannot write file" when one was and its data could not be written (a full disk).
PlaylistResult WriteWhole(const std::string& path, std::string_view text) {
    PlaylistResult result;
    int error = 0;
    WriteFailure failure = WriteFailure::None;
    if (WriteTextFileAtomic(path, text, error, &failure)) {
        result.Outcome = PlaylistOutcome::Done;
    } else {
        result.Outcome = PlaylistOutcome::Failed;
        result.Message = FileProblemText(
            Localized("Playlist", failure == WriteFailure::Write ? CannotWriteText : CannotCreateText), path,
            error);
        result.Error = error;
    }
    result.FileName = path;
    return result;
}

} // namespace

PlaylistResult PlaylistModel::Save(bool relativePaths) {
    if (fileName_.empty()) {
        PlaylistResult result;
        result.Outcome = PlaylistOutcome::NeedsFileName;
        return result;
    }
    PlaylistResult result = WriteM3u(fileName_, relativePaths);
    if (result.Outcome == PlaylistOutcome::Done)
        modified_ = false;
    return result;
}

PlaylistResult PlaylistModel::WriteM3u(const std::string& path, bool relativePaths) {
    // An entry written relative to the file's folder names another file in another folder.
    const std::string_view folder = FolderOfFile(path);
    const auto keepsWritten = [&](const M3uEntryLines& lines) {
        return !lines.Written().empty() && (folder == folder_ || !IsRelativeEntry(lines.Written()));
    };
    // The other entries are written as their full paths, or relative to the folder.
    std::vector<std::string> relative;
    if (relativePaths) {
        const PortableEntries entries{std::string(folder)};
        relative.resize(paths_.size());
        for (size_t i = 0; i < paths_.size(); ++i)
            if (!keepsWritten(lines_[i]))
                relative[i] = lines_[i].FullPath() ? paths_[i] : entries.Text(paths_[i]);
    }
    const auto lineOf = [&](size_t i) -> const std::string& {
        return keepsWritten(lines_[i]) ? lines_[i].Written() : relativePaths ? relative[i] : paths_[i];
    };
    size_t total = header_.size() + after_.size();
    for (size_t i = 0; i < paths_.size(); ++i)
        total += lines_[i].Before().size() + std::max(paths_[i].size(), lines_[i].Written().size()) + 2;
    M3uText m3u(lineEnd_, total);
    m3u.Lines(header_);
    for (size_t i = 0; i < paths_.size(); ++i)
        m3u.Entry(lines_[i].Before(), lineOf(i), lines_[i].End());
    const std::string text = m3u.Finish(after_, finalLineEnd_, byteOrderMark_);

    if (PlaylistResult written = WriteWhole(path, text); written.Outcome != PlaylistOutcome::Done)
        return written;
    // The playlist now holds what the file holds.
    byteOrderMark_ = text.starts_with(Utf8ByteOrderMark);
    if (folder != folder_ || relativePaths) {
        for (size_t i = 0; i < paths_.size(); ++i)
            if (!keepsWritten(lines_[i]))
                lines_[i].SetWritten(relativePaths && relative[i] != paths_[i] ? std::move(relative[i])
                                                                               : std::string());
        folder_ = folder;
    }
    PlaylistResult result;
    result.Outcome = PlaylistOutcome::Done;
    result.FileName = path;
    return result;
}

PlaylistResult PlaylistModel::SaveAs(const std::string& chosenName, bool relativePaths) {
    const std::string path = WithPlaylistEnding(chosenName, fileName_);
    PlaylistResult result = WriteM3u(path, relativePaths);
    if (result.Outcome == PlaylistOutcome::Done) {
        fileName_ = path;
        title_ = TitleFor(path);
        modified_ = false;
    }
    return result;
}

PlaylistResult PlaylistModel::ExportPls(const std::string& chosenName) const {
    if (!CanExport())
        return {};
    return WriteWhole(WithPlsEnding(chosenName), FormatPls(paths_));
}

PlaylistResult PlaylistModel::ExportHtml(const std::string& chosenName, const LocalDateTime& now,
                                         const std::string& homePage) const {
    if (!CanExport())
        return {};
    return WriteWhole(WithHtmlEnding(chosenName),
                      JoinPlaylistLines(HtmlPageLines(rows_, title_, now, homePage)));
}

bool ConfirmDiscard(const PlaylistModel& model, const std::function<DiscardAnswer()>& ask,
                    const std::function<bool()>& save) {
    if (!model.PlaylistModified())
        return true;
    switch (ask()) {
    case DiscardAnswer::Yes:
        return save();
    case DiscardAnswer::No:
        return true;
    case DiscardAnswer::Cancel:
        break;
    }
    return false;
}
