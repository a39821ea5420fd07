#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "corvella/file_url.h"
#include "corvella/watch_folder_conditions.h"

namespace corvella {

// A folder polled for new files. Every `pollingInterval` seconds, while `active` and polling
// has been started, the folder is listed off the main thread; a file is new once it was not
// seen before and its modification time has been still for `modificationDateInterval` seconds,
// as confirmed by a later listing. Each new file is reported once to `newFileCallback`, on a
// background thread; a file removed and added again is new again, and so is a file whose size or
// modification time changed after it was reported (a new version saved under the same name), once
// it has settled in the same way (NewFileTracker). Files present when polling starts (or when
// switched active, or pointed at another folder) are not reported when `ignoreFilesAtLaunch`:
// those whose status last changed before that moment, until a new version of them settles.
//
// What Brevand itself puts into the folder is never a new file there, so a workflow never runs
// on its own output: the used-file and backup folders of its batches are marked and never listed
// (backup_mark.h), nor are a copy's temporary files (FUList::Listing::copyLeftovers), a backup zip
// is passed over (isMarkedBackupZip), and so is a file a batch of this process wrote there (a
// replaced match, a destination copy) for as long as nobody else changes it (OwnWrites).
//
// Intervals are kept within [0.05 s, 1e6 s] for polling and [0, 1e6 s] for settling
// (Setup::bounded). Every member is safe to use from any thread. A folder that cannot be searched
// is passed over without a word: its files count as gone until it can be searched again, and are
// then new again.
class KZWatchFolder {
  public:
    using Conditions = WatchFolderConditions;

    // What a watch folder watches, and everything its JSON form holds. The defaults are those of
    // a new workflow's watch folder: no folder yet, switched off.
    // Example: KZWatchFolder(Setup{.url = url("/srv/in"), .active = true}, onNewFile).
    struct Setup {
        std::optional<FileUrl> url{};
        // Seconds between listings.
        double pollingInterval = 60;
        bool searchInSubfolders = false;
        bool searchInHiddenFolders = false;
        Conditions conditions{};
        // Seconds a file's modification time must stay still before it is reported.
        double modificationDateInterval = 60;
        bool active = false;
        bool ignoreFilesAtLaunch = true;

        friend bool operator==(const Setup&, const Setup&) = default;
        // Whether it watches anything: switched on, with a folder.
        bool watches() const { return active && url.has_value(); }
        // This setup with its intervals within the bounds a watch folder keeps (a value that is
        // no number taken as 60 s): what a watch folder and the JSON form hold of it.
        //   Setup{.pollingInterval = 0}.bounded().pollingInterval == 0.05
        [[nodiscard]] Setup bounded() const;
    };

    using NewFileCallback = std::function<void(const FileUrl&)>;
    // The wall clock a file's times are held against, in nanoseconds since 1970 (as file times
    // are): how long a file has been still, and which files were there at the start.
    using WallClock = std::function<std::int64_t()>;

    // The system's wall clock. Files written within one tick of the file system's clock after a
    // reading may carry a time just before it.
    static std::int64_t systemWallClock();

    // Not polling until polling() is called; the intervals are bounded as told above. Polls are
    // timed by the PollScheduler; what has settled is judged by `wallClock`.
    explicit KZWatchFolder(Setup setup, NewFileCallback newFileCallback = nullptr,
                           WallClock wallClock = systemWallClock);
    ~KZWatchFolder();
    KZWatchFolder(const KZWatchFolder&) = delete;
    KZWatchFolder& operator=(const KZWatchFolder&) = delete;

    // Starts polling (once; later calls do nothing). Polling stops when the object goes away; a
    // report already being delivered at that moment may still finish.
    void polling();

    std::optional<FileUrl> url() const;
    void setUrl(std::optional<FileUrl> url);
    double pollingInterval() const;
    void setPollingInterval(double seconds);
    bool searchInSubfolders() const;
    void setSearchInSubfolders(bool value);
    bool searchInHiddenFolders() const;
    void setSearchInHiddenFolders(bool value);
    Conditions conditions() const;
    void setConditions(Conditions conditions);
    double modificationDateInterval() const;
    void setModificationDateInterval(double seconds);
    bool active() const;
    // Switching on starts from the folder's present contents when `ignoreFilesAtLaunch`.
    void setActive(bool active);
    bool ignoreFilesAtLaunch() const;
    void setIgnoreFilesAtLaunch(bool value);
    void setNewFileCallback(NewFileCallback callback);
    // Every setting at one moment (the intervals as bounded).
    Setup setup() const;
    // Takes each setting of `wanted` that differs from this folder's, as its setter does (a new
    // folder, or switching on, starts over; active is taken last): a folder whose settings did not
    // change goes on watching as it was.
    void follow(const Setup& wanted);
    // How many polls have ended so far, each with its reports made: a caller that must know the
    // folder has been looked at again since some moment waits for this to grow, not for a time.
    //   const auto seen = folder.pollCount(); ... wait until folder.pollCount() >= seen + 2
    std::uint64_t pollCount() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace corvella
