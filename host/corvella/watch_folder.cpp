#include "corvella/watch_folder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <mutex>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <sys/stat.h>

#include "corvella/fu_list.h"
#include "corvella/json.h"
#include "corvella/new_file_tracker.h"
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

// The wall clock that file times are taken from. Files written within one tick of the file
// system's clock after a reading may carry a time just before it.
std::int64_t wallClock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

// The folder's files with their stamps; files gone between listing and stat are left out.
NewFileTracker::Listing stampedListing(const std::vector<std::string>& paths) {
    NewFileTracker::Listing listing;
    listing.reserve(paths.size());
    for (const std::string& path : paths) {
        struct stat status {};
        if (stat(path.c_str(), &status) != 0) {
            continue;
        }
        listing.emplace_back(path, FileStamp{nanoseconds(status.st_mtim),
                                             nanoseconds(status.st_ctim), status.st_size});
    }
    return listing;
}

QString withoutLeadingDot(const std::string& extension) {
    QString text = QString::fromStdString(extension);
    return text.startsWith('.') ? text.mid(1) : text;
}

template <class T>
T valueOr(const std::optional<T>& value, T fallback) {
    return value ? *value : std::move(fallback);
}

}  // namespace

// What a watch folder is set to watch; everything its JSON form holds.
struct WatchSetup {
    std::optional<FileUrl> url;
    double pollingInterval = defaultInterval;
    bool searchInSubfolders = false;
    bool searchInHiddenFolders = false;
    KZWatchFolder::Conditions conditions;
    double modificationDateInterval = defaultInterval;
    bool active = false;
    bool ignoreFilesAtLaunch = true;
};

struct KZWatchFolder::State final : PollTarget {
    explicit State(WatchSetup initial, NewFileCallback newFileCallback)
        : setup(std::move(initial)), callback(std::move(newFileCallback)) {
        setup.pollingInterval = boundedSeconds(setup.pollingInterval, minimumPollingInterval);
        setup.modificationDateInterval = boundedSeconds(setup.modificationDateInterval, 0);
    }

    WatchSetup snapshot() const {
        std::lock_guard lock(mutex);
        return setup;
    }

    template <class T>
    T get(T WatchSetup::*field) const {
        std::lock_guard lock(mutex);
        return setup.*field;
    }

    // Sets a field; when the value changed and `scopeChange`, polling starts over from the
    // folder's present contents (forgetting what was seen when `forget`).
    template <class T>
    void set(T WatchSetup::*field, T value, bool scopeChange, bool forget) {
        {
            std::lock_guard lock(mutex);
            if (setup.*field == value) {
                return;
            }
            setup.*field = std::move(value);
            if (scopeChange) {
                startOverLocked(forget);
            }
            if (!started) {
                return;
            }
        }
        PollScheduler::instance().wake();
    }

    // The next listing is taken as the starting point: files already there are not new when
    // `ignoreFilesAtLaunch`. A listing under way is discarded.
    void startOverLocked(bool forget) {
        if (forget) {
            tracker.reset();
        }
        if (setup.ignoreFilesAtLaunch) {
            tracker.ignoreChangedUpTo(wallClock());
        }
        ++generation;
        nextPollAt = Clock::now();
    }

    std::optional<Clock::time_point> nextPoll() const override {
        std::lock_guard lock(mutex);
        if (!started || stopped || !setup.active || !setup.url) {
            return std::nullopt;
        }
        return nextPollAt;
    }

    void poll() override {
        WatchSetup current;
        std::uint64_t pollGeneration = 0;
        {
            std::lock_guard lock(mutex);
            current = setup;
            pollGeneration = generation;
            nextPollAt = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(setup.pollingInterval));
        }
        if (!current.url || !FUList::isFolder(current.url->path())) {
            return;
        }
        const NewFileTracker::Listing listing = stampedListing(FUList::getFiles(
            current.url->path(), current.searchInSubfolders, {}, current.searchInHiddenFolders));
        std::vector<std::string> settled;
        {
            std::lock_guard lock(mutex);
            if (generation != pollGeneration) {
                return;
            }
            settled =
                tracker.update(listing, wallClock(), nanoseconds(setup.modificationDateInterval));
        }
        for (const std::string& path : settled) {
            report(FileUrl::fromPath(path));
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
    WatchSetup setup;
    NewFileCallback callback;
    bool started = false;
    bool stopped = false;
    std::uint64_t generation = 0;
    Clock::time_point nextPollAt;
    NewFileTracker tracker;
};

QJsonValue KZWatchFolder::Conditions::toJson() const {
    QJsonArray extensionList;
    for (const std::string& extension : extensions) {
        extensionList.append(QString::fromStdString(extension));
    }
    return QJsonObject{{"extensions", extensionList},
                       {"nameContains", QString::fromStdString(nameContains)}};
}

std::optional<KZWatchFolder::Conditions> KZWatchFolder::Conditions::fromJson(
    const QJsonValue& json) {
    if (!json.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    Conditions conditions;
    for (const QJsonValue& extension : object.value("extensions").toArray()) {
        if (extension.isString()) {
            conditions.extensions.push_back(extension.toString().toStdString());
        }
    }
    conditions.nameContains = valueOr(stringFromJson(object.value("nameContains")), {});
    return conditions;
}

bool KZWatchFolder::Conditions::accepts(const std::string& fileName) const {
    const QString name = QString::fromStdString(fileName);
    if (!name.contains(QString::fromStdString(nameContains), Qt::CaseInsensitive)) {
        return false;
    }
    if (extensions.empty()) {
        return true;
    }
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0) {
        return false;
    }
    const QString suffix = name.mid(dot + 1);
    return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& extension) {
        return suffix.compare(withoutLeadingDot(extension), Qt::CaseInsensitive) == 0;
    });
}

KZWatchFolder::KZWatchFolder(std::optional<FileUrl> url, double pollingInterval,
                             bool searchInSubfolders, bool searchInHiddenFolders,
                             Conditions conditions, double modificationDateInterval, bool active,
                             bool ignoreFilesAtLaunch, NewFileCallback newFileCallback)
    : state_(std::make_shared<State>(
          WatchSetup{std::move(url), pollingInterval, searchInSubfolders, searchInHiddenFolders,
                     std::move(conditions), modificationDateInterval, active, ignoreFilesAtLaunch},
          std::move(newFileCallback))) {}

KZWatchFolder::~KZWatchFolder() {
    std::lock_guard lock(state_->mutex);
    state_->stopped = true;
}

namespace {

std::atomic<bool> pollingAllowed{true};

}  // namespace

void KZWatchFolder::setPollingAllowed(bool allowed) {
    pollingAllowed = allowed;
}

void KZWatchFolder::polling() {
    if (!pollingAllowed) {
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        if (state_->started) {
            return;
        }
        state_->started = true;
        state_->startOverLocked(true);
    }
    PollScheduler::instance().add(state_);
}

std::optional<FileUrl> KZWatchFolder::url() const {
    return state_->get(&WatchSetup::url);
}

void KZWatchFolder::setUrl(std::optional<FileUrl> url) {
    state_->set(&WatchSetup::url, std::move(url), true, true);
}

double KZWatchFolder::pollingInterval() const {
    return state_->get(&WatchSetup::pollingInterval);
}

void KZWatchFolder::setPollingInterval(double seconds) {
    state_->set(&WatchSetup::pollingInterval, boundedSeconds(seconds, minimumPollingInterval),
                false, false);
}

bool KZWatchFolder::searchInSubfolders() const {
    return state_->get(&WatchSetup::searchInSubfolders);
}

void KZWatchFolder::setSearchInSubfolders(bool value) {
    state_->set(&WatchSetup::searchInSubfolders, value, true, false);
}

bool KZWatchFolder::searchInHiddenFolders() const {
    return state_->get(&WatchSetup::searchInHiddenFolders);
}

void KZWatchFolder::setSearchInHiddenFolders(bool value) {
    state_->set(&WatchSetup::searchInHiddenFolders, value, true, false);
}

KZWatchFolder::Conditions KZWatchFolder::conditions() const {
    return state_->get(&WatchSetup::conditions);
}

void KZWatchFolder::setConditions(Conditions conditions) {
    state_->set(&WatchSetup::conditions, std::move(conditions), false, false);
}

double KZWatchFolder::modificationDateInterval() const {
    return state_->get(&WatchSetup::modificationDateInterval);
}

void KZWatchFolder::setModificationDateInterval(double seconds) {
    state_->set(&WatchSetup::modificationDateInterval, boundedSeconds(seconds, 0), false, false);
}

bool KZWatchFolder::active() const {
    return state_->get(&WatchSetup::active);
}

void KZWatchFolder::setActive(bool active) {
    state_->set(&WatchSetup::active, active, active, false);
}

bool KZWatchFolder::ignoreFilesAtLaunch() const {
    return state_->get(&WatchSetup::ignoreFilesAtLaunch);
}

void KZWatchFolder::setIgnoreFilesAtLaunch(bool value) {
    state_->set(&WatchSetup::ignoreFilesAtLaunch, value, false, false);
}

void KZWatchFolder::setNewFileCallback(NewFileCallback callback) {
    std::lock_guard lock(state_->mutex);
    state_->callback = std::move(callback);
}

QJsonValue KZWatchFolder::toJson() const {
    const WatchSetup setup = state_->snapshot();
    QJsonObject object;
    if (setup.url) {
        object.insert("url", jsonFromUrl(*setup.url));
    }
    object.insert("pollingInterval", setup.pollingInterval);
    object.insert("searchInSubfolders", setup.searchInSubfolders);
    object.insert("searchInHiddenFolders", setup.searchInHiddenFolders);
    object.insert("conditions", setup.conditions.toJson());
    object.insert("modificationDateInterval", setup.modificationDateInterval);
    object.insert("active", setup.active);
    object.insert("ignoreFilesAtLaunch", setup.ignoreFilesAtLaunch);
    return object;
}

std::shared_ptr<KZWatchFolder> KZWatchFolder::fromJson(const QJsonValue& json) {
    if (!json.isObject()) {
        return nullptr;
    }
    const QJsonObject object = json.toObject();
    const WatchSetup defaults;
    return std::make_shared<KZWatchFolder>(
        urlFromJson(object.value("url")),
        valueOr(doubleFromJson(object.value("pollingInterval")), defaults.pollingInterval),
        valueOr(boolFromJson(object.value("searchInSubfolders")), defaults.searchInSubfolders),
        valueOr(boolFromJson(object.value("searchInHiddenFolders")),
                defaults.searchInHiddenFolders),
        valueOr(Conditions::fromJson(object.value("conditions")), defaults.conditions),
        valueOr(doubleFromJson(object.value("modificationDateInterval")),
                defaults.modificationDateInterval),
        valueOr(boolFromJson(object.value("active")), defaults.active),
        valueOr(boolFromJson(object.value("ignoreFilesAtLaunch")), defaults.ignoreFilesAtLaunch),
        nullptr);
}

}  // namespace corvella
