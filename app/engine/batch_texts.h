#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The texts a batch reports, and where a copy's progress lies in the batch's bar.
namespace batch_texts {

// "Seeking Folder:\n<folder name> structure..."
std::string seekingPhase(const std::string& searchFolderName);
// "Creating Backup Folder:\n<backup folder name>"
std::string creatingBackupPhase(const std::string& backupFolderName);
// "Replacing:\n<file name>"
std::string replacingPhase(const std::string& fileName);
// "[<position> of <dropped>, <matches> copies]"
std::string replacingSubPhase(std::int64_t position, std::int64_t dropped, std::int64_t matches);
// "Zipping:\n<count> Files..."
std::string zippingPhase(std::int64_t fileCount);
// "Done:\nReplaced <replaced> files of <dropped>": the files replaced, not the matches found
std::string donePhase(std::int64_t replaced, std::int64_t dropped);

// What the dry run and the preview add for a workflow that matches names ignoring letter case.
inline constexpr const char* namesIgnoringCase = "names compared ignoring case";

// `text` fit for one line of output: each control character (a name may hold any) written as an
// escape, so one line is never read as two, and so is each byte that is not part of well-formed
// UTF-8 (a Linux name may hold any byte), so the line reads as text and still tells the byte.
//   printable("a\nb.png") == "a\\nb.png"
//   printable("\x1b[2J") == "\\x1b[2J"
//   printable("Lat\xe9in") == "Lat\\xe9in"
std::string printable(std::string_view text);

// Where the copies of one match lie in the batch's progress bar: file `fileCounter` of `n`
// dropped files, match `copyCounter` of `matchCount`, with or without a backup copy before each
// replacement. Values are reported as computed, even where they go back.
struct CopyProgressSpan {
    std::int64_t fileCounter;
    std::int64_t copyCounter;
    std::int64_t n;
    std::int64_t matchCount;
    bool backup;

    // Progress value for the backup copy of the match, `fraction` (0 to 1) done.
    double backupCopy(double fraction) const;
    // Progress value for the replacement copy of the match, `fraction` (0 to 1) done.
    double replaceCopy(double fraction) const;

  private:
    double base() const;
    double step() const;
    double halves() const { return backup ? 2.0 : 1.0; }
};

}  // namespace batch_texts
