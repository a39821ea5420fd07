#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QJsonValue>

#include "corvella/file_url.h"

namespace corvella {

// A folder polled for new files. Every `pollingInterval` seconds, while `active` and polling
// has been started, the folder is listed off the main thread; a file is new once it was not
// seen before and its modification time has been still for `modificationDateInterval` seconds,
// as confirmed by a later listing. Each new file is reported once to `newFileCallback`, on a
// background thread; a file removed and added again is new again. Files present when polling
// starts (or when switched active, or pointed at another folder) are not reported when
// `ignoreFilesAtLaunch`: those whose status last changed before that moment. Intervals are kept
// within [0.05 s, 1e6 s] for polling and [0, 1e6 s] for settling. Shared between all copies of
// a workflow through std::shared_ptr; every member is safe to use from any thread.
class KZWatchFolder {
  public:
    // Which files count: a file is reported only when its name passes every condition.
    struct Conditions {
        // Extensions without the dot, compared without regard to case; empty means any.
        std::vector<std::string> extensions;
        // Text the name must contain, compared without regard to case; empty means any.
        std::string nameContains;

        friend bool operator==(const Conditions&, const Conditions&) = default;
        QJsonValue toJson() const;
        static std::optional<Conditions> fromJson(const QJsonValue& json);
        // True when a file of this name passes.
        bool accepts(const std::string& fileName) const;
    };

    using NewFileCallback = std::function<void(const FileUrl&)>;

    KZWatchFolder(std::optional<FileUrl> url, double pollingInterval, bool searchInSubfolders,
                  bool searchInHiddenFolders, Conditions conditions,
                  double modificationDateInterval, bool active, bool ignoreFilesAtLaunch,
                  NewFileCallback newFileCallback);
    ~KZWatchFolder();
    KZWatchFolder(const KZWatchFolder&) = delete;
    KZWatchFolder& operator=(const KZWatchFolder&) = delete;

    // Whether watch folders of this process poll at all (default true). A program that only
    // reads or edits the stored workflows while another process may watch them turns it off
    // before loading them, so no file is handled twice.
    static void setPollingAllowed(bool allowed);

    // Starts polling (once; later calls do nothing) unless polling is not allowed in this
    // process. Polling stops when the object goes away; a report already being delivered at that
    // moment may still finish.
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

    // Url, intervals, flags, conditions and active state; the callback is not stored.
    QJsonValue toJson() const;
    // A new, not yet polling watch folder from JSON; none when the JSON is not a watch folder.
    static std::shared_ptr<KZWatchFolder> fromJson(const QJsonValue& json);

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace corvella
