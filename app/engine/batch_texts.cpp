/*
 * Words the phases of a running batch, works out how far its progress has come, and makes text fit
 * for a single line. Each phase text is a heading, a line break and a detail. The progress methods
 * share base() and step(), which divide the whole by the same total.
 */
#include "engine/batch_texts.h"

#include "corvella/dates.h"
#include "corvella/utf8.h"

namespace batch_texts {

std::string seekingPhase(const std::string& searchFolderName) {
    return "Seeking Folder:\n" + searchFolderName + " structure...";
}

std::string creatingBackupPhase(const std::string& backupFolderName) {
    return "Creating Backup Folder:\n" + backupFolderName;
}

std::string replacingPhase(const std::string& fileName) {
    return "Replacing:\n" + fileName;
}

std::string replacingSubPhase(std::int64_t position, std::int64_t dropped, std::int64_t matches) {
    return "[" + std::to_string(position) + " of " + std::to_string(dropped) + ", " +
           std::to_string(matches) + " copies]";
}

std::string zippingPhase(std::int64_t fileCount) {
    return "Zipping:\n" + std::to_string(fileCount) + " Files...";
}

std::string donePhase(std::int64_t replaced, std::int64_t dropped) {
    return "Done:\nReplaced " + std::to_string(replaced) + " files of " + std::to_string(dropped);
}

// Both counters start at 1, so the first copy of the first file begins at 0; fileCounter 2 and
// copyCounter 4 count 1 + 3 = 4 steps already behind.
double CopyProgressSpan::base() const {
    return corvella::doubleOf((fileCounter - 1) + (copyCounter - 1), n + matchCount);
}

double CopyProgressSpan::step() const {
    return corvella::doubleOf(1, n + matchCount);
}

double CopyProgressSpan::backupCopy(double fraction) const {
    return base() / halves() + step() * fraction;
}

// With a backup, the replacements start at 0.5, after the part left to the backup copies; without
// one they start at 0.
double CopyProgressSpan::replaceCopy(double fraction) const {
    return (backup ? 0.5 : 0.0) + base() / halves() + step() * fraction;
}

std::string printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string line;
    line.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        // Unsigned, because a plain char may be negative from 0x80 up, which would fail the
        // comparison and spoil the index into kHex.
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = corvella::utf8SequenceLength(text, at);
        // A well-formed sequence is copied whole, so letters beyond ASCII stay readable; a length
        // of 0 sends the byte to the escapes.
        if (byte >= 0x20 && byte != 0x7f && length > 0) {
            line.append(text.substr(at, length));
            at += length;
            continue;
        }
        if (byte == '\n') {
            line += "\\n";
        } else if (byte == '\r') {
            line += "\\r";
        } else if (byte == '\t') {
            line += "\\t";
        } else {
            line += "\\x";
            // High half first, then low: byte 0x1b gives 1 and 11, hence "\x1b".
            line += kHex[byte >> 4];
            line += kHex[byte & 0xf];
        }
        // Moves on by one byte only, so a valid sequence right after a broken byte is still
        // recognised.
        ++at;
    }
    return line;
}

}  // namespace batch_texts
