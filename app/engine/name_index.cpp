/*
 * Finds the listed files that bear one of a batch's names without comparing every pair. Both sides
 * use the same comparable form and 32-bit hash: NameIndex sets a filter bit for each of its names,
 * and positionsIn walks the listing's hashes, looks up the names whose bit is set and gathers
 * their positions by slot. Threads share those hashes through a cache guarded by a mutex.
 */
#include "engine/name_index.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>

#include <QByteArray>
#include <QString>

#include "textutil/unicode_forms.h"

namespace {

using name_match::NameCase;

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Cutting to 32 bits can make two names collide, which costs a lookup but gives no false match,
// since positionsIn confirms each candidate by its full name.
std::uint32_t hashOf(std::string_view comparable) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(comparable));
}

// Invalid bytes decode to U+FFFD, which encodes back as EF BF BD, so the round trip no longer
// equals the input.
bool isUtf8(std::string_view text) {
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// The hash of a file name's comparable form; ASCII names, most of them, are hashed as they are
// while case counts.
std::uint32_t nameHash(std::string_view fileName, NameCase nameCase) {
    // The shortcut must give the hash the long way would: comparableName returns an ASCII name
    // unchanged while case counts.
    return nameCase == NameCase::significant && isAscii(fileName)
               ? hashOf(fileName)
               : hashOf(name_match::comparableName(fileName, nameCase));
}

}  // namespace

namespace name_match {

std::string comparableName(std::string_view fileName, NameCase nameCase) {
    if (!isAscii(fileName) && !isUtf8(fileName)) {
        // Not UTF-8: decoding would fold distinct names into one, so compare the bytes.
        return std::string(fileName);
    }
    if (nameCase == NameCase::ignored) {
        return textutil::caselessForm(fileName);
    }
    if (isAscii(fileName)) {
        return std::string(fileName);
    }
    return QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size()))
        .normalized(QString::NormalizationForm_C)
        .toStdString();
}

std::shared_ptr<const NameHashes> nameHashesOf(
    const std::shared_ptr<const corvella::FileList>& listing, NameCase nameCase) {
    struct Known {
        // Held weakly, so the cache keeps no listing alive, and a new listing at a reused address
        // is not taken for the old one.
        std::weak_ptr<const corvella::FileList> owner;
        NameCase nameCase;
        std::shared_ptr<const NameHashes> hashes;
    };
    static std::mutex mutex;
    static std::vector<Known> known;
    {
        std::lock_guard lock(mutex);
        std::erase_if(known, [](const Known& entry) { return entry.owner.expired(); });
        for (const Known& entry : known) {
            if (entry.nameCase == nameCase && entry.owner.lock() == listing) {
                return entry.hashes;
            }
        }
    }
    // Computed outside the lock so that other callers are not held up; two that ask for the same
    // listing at once may each compute equal hashes.
    auto hashes = std::make_shared<NameHashes>(listing->size());
    const auto hashRange = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            (*hashes)[i] = nameHash(listing->name(i), nameCase);
        }
    };
    // A large listing is hashed in two halves at once: the walk that made it left a core idle.
    constexpr std::size_t kHalvedFrom = 50'000;
    if (listing->size() >= kHalvedFrom && std::thread::hardware_concurrency() > 1) {
        // With 50,001 names the thread takes 25,000 to 50,000 and the caller 0 to 24,999; the
        // ranges share no element, so the writes need no lock.
        const std::size_t half = listing->size() / 2;
        std::thread secondHalf(hashRange, half, listing->size());
        hashRange(0, half);
        secondHalf.join();
    } else {
        hashRange(0, listing->size());
    }
    std::lock_guard lock(mutex);
    known.push_back({listing, nameCase, hashes});
    return hashes;
}

}  // namespace name_match

NameIndex::NameIndex(const std::vector<std::string>& fileNames, name_match::NameCase nameCase)
    : nameCase_(nameCase) {
    slotOfName_.reserve(fileNames.size());
    repeats_.reserve(fileNames.size());
    for (const std::string& name : fileNames) {
        // Slots number the distinct names by first appearance: {"a.png", "b.png", "a.png"} gets
        // slots 0, 1, 0, and only the third is a repeat.
        const auto [entry, added] =
            slots_.try_emplace(name_match::comparableName(name, nameCase_), slots_.size());
        slotOfName_.push_back(entry->second);
        repeats_.push_back(!added);
        maybeIndexed_.set(hashOf(entry->first) % kFilterBits);
    }
}

std::vector<std::vector<std::size_t>> NameIndex::positionsIn(
    const std::shared_ptr<const corvella::FileList>& shared,
    const std::function<bool(const std::string&)>& skip) const {
    const corvella::FileList& listing = *shared;
    const auto kept = name_match::nameHashesOf(shared, nameCase_);
    const name_match::NameHashes& hashes = *kept;
    std::vector<std::vector<std::size_t>> bySlot(slots_.size());
    for (std::size_t i = 0; i < listing.size(); ++i) {
        // A clear bit proves the name is not indexed; a set one may stem from another name with
        // the same remainder, so the lookup below decides.
        if (!maybeIndexed_[hashes[i] % kFilterBits]) {
            continue;
        }
        const std::string_view name = listing.name(i);
        const auto found = isAscii(name) && nameCase_ == NameCase::significant
                               ? slots_.find(name)
                               : slots_.find(name_match::comparableName(name, nameCase_));
        if (found != slots_.end() && !skip(listing.path(i))) {
            bySlot[found->second].push_back(i);
        }
    }
    std::vector<std::vector<std::size_t>> byName;
    byName.reserve(slotOfName_.size());
    // Copied rather than moved, since repeated names share a slot and each needs the full list.
    for (const std::size_t slot : slotOfName_) {
        byName.push_back(bySlot[slot]);
    }
    return byName;
}
