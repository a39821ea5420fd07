#include "corvella/watch_folder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <mutex>
#include <utility>

#include <sys/stat.h>

#include "corvella/backup_mark.h"
#include "corvella/file_list.h"
#include "corvella/fu_list.h"
#include "corvella/new_file_tracker.h"
#include "corvella/own_writes.h"
#include "corvella/poll_scheduler.h"

namespace corvella {

namespace {

constexpr double defaultInterval = 60;
// Polling faster than this would only keep a core busy.
constexpr double minimumPollingInterval = 0.05;
// Longer waits than this (about eleven days) are taken as this, so they stay representable.
constexpr double maximumInterval = 1'000'000;

// `seconds` within [floor, maximumInterval]; the default for a value that is not a number.
double boundedSeconds(double seconds, double floor) {
    if (std::isnan(seconds)) {
        return defaultInterval;
    }
    return std::clamp(seconds, floor, maximumInterval);
}

std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

std::int64_t nanoseconds(double seconds) {
    return static_cast<std::int64_t>(std::llround(seconds * 1e9));
}

// The folder's files with their stamps; files gone between listing and stat are left out.
NewFileTracker::Listing stampedListing(const FileList& files) {
    NewFileTracker::Listing listing;
    listing.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string path = files.path(i);
        struct stat status {};
        if (stat(path.c_str(), &status) != 0) {
            continue;
        }
        listing.emplace_back(std::move(path),
                             FileStamp{.modified = nanoseconds(status.st_mtim),
                                       .changed = nanoseconds(status.st_ctim),
                                       .size = status.st_size,
                                       .identity = {status.st_dev, status.st_ino}});
    }
    return listing;
}

// Whether a settled file of the watched folder, seen as `stamp`, is somebody's new file rather than
// one Brevand put there itself: a backup zip, or a file a batch of this process wrote there and
// nobody has changed since. (Backup folders and used-file folders are marked, so no listing enters
// them, and a copy's temporary file is never among a listing's files.)
bool isArrival(const std::string& path, const FileStamp& stamp) {
    const FileFacts seen{
        .identity = stamp.identity, .size = stamp.size, .modifiedNs = stamp.modified};
    return !OwnWrites::process().wrote(path, seen) && !isMarkedBackupZip(path);
}

}  // namespace

// What a changed setting does to polling under way.
enum class StartOver {
    // Nothing: the next listing goes on from what was seen.
    no,
    // The next listing is a new starting point, files seen so far are still known.
    keepingSeenFiles,
    // The next listing is a new starting point, files seen so far are forgotten.
    forgettingSeenFiles,
};

KZWatchFolder::Setup KZWatchFolder::Setup::bounded() const {
    Setup within = *this;
    within.pollingInterval = boundedSeconds(pollingInterval, minimumPollingInterval);
    within.modificationDateInterval = boundedSeconds(modificationDateInterval, 0);
    return within;
}

struct KZWatchFolder::State final : PollTarget {
    State(const Setup& initial, NewFileCallback newFileCallback, WallClock clock)
        : setup(initial.bounded()),
          callback(std::move(newFileCallback)),
          wallClock(std::move(clock)) {}

    Setup snapshot() const {
        std::lock_guard lock(mutex);
        return setup;
    }

    template <class T>
    T get(T Setup::*field) const {
        std::lock_guard lock(mutex);
        return setup.*field;
    }

    // Sets a field; when the value changed, polling starts over as `startOver` tells.
    template <class T>
    void set(T Setup::*field, T value, StartOver startOver) {
        {
            std::lock_guard lock(mutex);
            if (setup.*field == value) {
                return;
            }
            setup.*field = std::move(value);
            if (startOver != StartOver::no) {
                startOverLocked(startOver);
            }
            if (!started) {
                return;
            }
        }
        PollScheduler::instance().wake();
    }

    // The next listing is taken as the starting point: files already there are not new when
    // `ignoreFilesAtLaunch`. A listing under way is discarded.
    void startOverLocked(StartOver startOver) {
        if (startOver == StartOver::forgettingSeenFiles) {
            tracker.reset();
        }
        if (setup.ignoreFilesAtLaunch) {
            tracker.ignoreChangedUpTo(wallClock());
        }
        ++generation;
        nextPollAt = Clock::time_point::min();
    }

    std::optional<Clock::time_point> nextPoll() const override {
        std::lock_guard lock(mutex);
        if (!started || stopped || !setup.watches()) {
            return std::nullopt;
        }
        return nextPollAt;
    }

    void poll(Clock::time_point now) override {
        listAndReport(now);
        polls.fetch_add(1);
    }

    // One poll due at `now`: lists the folder and reports the files that have just become new and
    // settled.
    void listAndReport(Clock::time_point now) {
        Setup current;
        std::uint64_t pollGeneration = 0;
        {
            std::lock_guard lock(mutex);
            current = setup;
            pollGeneration = generation;
            nextPollAt = now + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(setup.pollingInterval));
        }
        if (!current.url || !FUList::isFolder(current.url->path())) {
            return;
        }
        const NewFileTracker::Listing listing = stampedListing(
            FUList::getFiles(current.url->path(),
                             {.recursive = current.searchInSubfolders,
                              .searchInHiddenFolders = current.searchInHiddenFolders})
                .files);
        std::vector<std::string> settled;
        {
            std::lock_guard lock(mutex);
            if (generation != pollGeneration) {
                return;
            }
            settled =
                tracker.update(listing, wallClock(), nanoseconds(setup.modificationDateInterval));
        }
        // The settled files come in listing order: one walk finds each one's stamp.
        auto next = settled.begin();
        for (auto entry = listing.begin(); entry != listing.end() && next != settled.end();
             ++entry) {
            if (entry->first != *next) {
                continue;
            }
            if (isArrival(entry->first, entry->second)) {
                report(FileUrl::fromPath(entry->first));
            }
            ++next;
        }
    }

    // Hands one settled file to the callback installed now, unless it is filtered out or
    // watching has stopped meanwhile. The callback runs without the lock.
    void report(const FileUrl& file) {
        NewFileCallback current;
        {
            std::lock_guard lock(mutex);
            if (stopped || !setup.active || !setup.conditions.accepts(file.lastPathComponent())) {
                return;
            }
            current = callback;
        }
        if (current) {
            current(file);
        }
    }

    mutable std::mutex mutex;
    Setup setup;
    NewFileCallback callback;
    const WallClock wallClock;
    bool started = false;
    bool stopped = false;
    std::uint64_t generation = 0;
    Clock::time_point nextPollAt;
    NewFileTracker tracker;
    std::atomic<std::uint64_t> polls{0};
};

KZWatchFolder::KZWatchFolder(Setup setup, NewFileCallback newFileCallback, WallClock wallClock)
    : state_(std::make_shared<State>(setup, std::move(newFileCallback), std::move(wallClock))) {}

std::int64_t KZWatchFolder::systemWallClock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

KZWatchFolder::~KZWatchFolder() {
    std::lock_guard lock(state_->mutex);
    state_->stopped = true;
}

void KZWatchFolder::polling() {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->started) {
            return;
        }
        state_->started = true;
        state_->startOverLocked(StartOver::forgettingSeenFiles);
    }
    PollScheduler::instance().add(state_);
}

std::optional<FileUrl> KZWatchFolder::url() const {
    return state_->get(&Setup::url);
}

void KZWatchFolder::setUrl(std::optional<FileUrl> url) {
    state_->set(&Setup::url, std::move(url), StartOver::forgettingSeenFiles);
}

double KZWatchFolder::pollingInterval() const {
    return state_->get(&Setup::pollingInterval);
}

void KZWatchFolder::setPollingInterval(double seconds) {
    state_->set(&Setup::pollingInterval, boundedSeconds(seconds, minimumPollingInterval),
                StartOver::no);
}

bool KZWatchFolder::searchInSubfolders() const {
    return state_->get(&Setup::searchInSubfolders);
}

void KZWatchFolder::setSearchInSubfolders(bool value) {
    state_->set(&Setup::searchInSubfolders, value, StartOver::keepingSeenFiles);
}

bool KZWatchFolder::searchInHiddenFolders() const {
    return state_->get(&Setup::searchInHiddenFolders);
}

void KZWatchFolder::setSearchInHiddenFolders(bool value) {
    state_->set(&Setup::searchInHiddenFolders, value, StartOver::keepingSeenFiles);
}

KZWatchFolder::Conditions KZWatchFolder::conditions() const {
    return state_->get(&Setup::conditions);
}

void KZWatchFolder::setConditions(Conditions conditions) {
    state_->set(&Setup::conditions, std::move(conditions), StartOver::no);
}

double KZWatchFolder::modificationDateInterval() const {
    return state_->get(&Setup::modificationDateInterval);
}

void KZWatchFolder::setModificationDateInterval(double seconds) {
    state_->set(&Setup::modificationDateInterval, boundedSeconds(seconds, 0), StartOver::no);
}

bool KZWatchFolder::active() const {
    return state_->get(&Setup::active);
}

void KZWatchFolder::setActive(bool active) {
    state_->set(&Setup::active, active, active ? StartOver::keepingSeenFiles : StartOver::no);
}

bool KZWatchFolder::ignoreFilesAtLaunch() const {
    return state_->get(&Setup::ignoreFilesAtLaunch);
}

void KZWatchFolder::setIgnoreFilesAtLaunch(bool value) {
    state_->set(&Setup::ignoreFilesAtLaunch, value, StartOver::no);
}

void KZWatchFolder::setNewFileCallback(NewFileCallback callback) {
    std::lock_guard lock(state_->mutex);
    state_->callback = std::move(callback);
}

std::uint64_t KZWatchFolder::pollCount() const {
    return state_->polls.load();
}

KZWatchFolder::Setup KZWatchFolder::setup() const {
    return state_->snapshot();
}

void KZWatchFolder::follow(const Setup& wanted) {
    // Each setter changes nothing when its value is the same.
    setUrl(wanted.url);
    setPollingInterval(wanted.pollingInterval);
    setSearchInSubfolders(wanted.searchInSubfolders);
    setSearchInHiddenFolders(wanted.searchInHiddenFolders);
    setConditions(wanted.conditions);
    setModificationDateInterval(wanted.modificationDateInterval);
    setIgnoreFilesAtLaunch(wanted.ignoreFilesAtLaunch);
    setActive(wanted.active);
}

}  // namespace corvella
