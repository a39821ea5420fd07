#include "corvella/internal/parallel_walk.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <queue>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "corvella/dir_reader.h"
#include "corvella/file_list.h"
#include "corvella/internal/walk_steps.h"
#include "corvella/process_memory.h"
#include "corvella/unique_fd.h"

namespace corvella::internal {
namespace {

struct Folder;

// One thing found in a folder, in the order of the folder's entries.
struct Found {
    enum class Kind { file, leftover, excluded, unsearched, folder, subtree };
    Kind kind = Kind::file;
    // Why a folder could not be searched.
    int error = 0;
    // The name of a file or of a subfolder; the path of a leftover, of an excluded file or of a
    // folder that could not be searched.
    std::string text{};
    // A subfolder, once a thread has taken it to read (under the walk's lock).
    std::unique_ptr<Folder> folder{};
    // The files of the whole folder, walked by one thread: its top folder is the folder's own.
    std::unique_ptr<FileList> subtree{};
};

// A folder taken to read and, once read, what was found in it. A subfolder waiting to be read is
// only its name among what its folder holds and two indices in its folder's `subfolders`, so a
// tree of wide folders costs little before its subfolders are read.
struct Folder {
    // The folder it is in (none for the top one), which lives as long as it does.
    const Folder* parent = nullptr;
    // Its name in its parent; for the top folder, its path as withoutTrailingSlash makes it.
    std::string name{};
    // Its place in the listing: the index among its parent's entries of each folder from the top
    // one's child down to itself. The smaller in lexicographic order comes first in the listing.
    std::vector<std::uint32_t> place{};
    std::vector<Found> found{};
    // Its descriptor, kept (under the walk's lock) while subfolders in it wait to be opened.
    std::shared_ptr<const UniqueFd> fd{};
    // A subfolder to read: its index in `found` and among the folder's entries.
    struct Subfolder {
        std::uint32_t found = 0;
        std::uint32_t entry = 0;
    };
    // Its subfolders to read, in order, and how many of them threads have taken (under the
    // walk's lock once it is in the queue).
    std::vector<Subfolder> subfolders{};
    std::size_t taken = 0;
    // Set, under the walk's lock, once `found` is complete.
    bool read = false;
};

// The path of `folder`, as withoutTrailingSlash makes it.
std::string pathOf(const Folder& folder) {
    return folder.parent == nullptr ? folder.name : entryPath(pathOf(*folder.parent), folder.name);
}

// True when the next subfolder to read in folder `a` comes after the one in `b` in the listing:
// its place (its folder's, then its entry) is the greater in lexicographic order.
struct LaterInListing {
    bool operator()(const Folder* a, const Folder* b) const {
        const std::vector<std::uint32_t>& placeA = a->place;
        const std::vector<std::uint32_t>& placeB = b->place;
        const std::size_t common = std::min(placeA.size(), placeB.size());
        for (std::size_t i = 0; i < common; ++i) {
            if (placeA[i] != placeB[i]) {
                return placeA[i] > placeB[i];
            }
        }
        // One folder holds (or is) the other: compare the entry with the other's next place.
        const std::uint32_t nextA =
            placeA.size() > common ? placeA[common] : a->subfolders[a->taken].entry;
        const std::uint32_t nextB =
            placeB.size() > common ? placeB[common] : b->subfolders[b->taken].entry;
        if (nextA != nextB) {
            return nextA > nextB;
        }
        // Equal so far: the one that goes deeper comes after.
        return placeA.size() > placeB.size();
    }
};

// The means of one thread that reads folders.
struct Reader {
    DirReader entries{};
    FolderOpener opener{};
};

class ParallelWalk {
  public:
    explicit ParallelWalk(const WalkSetup& setup) : setup_(setup), progress_(setup.progress) {}

    ~ParallelWalk() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        workReady_.notify_all();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }

    ParallelWalk(const ParallelWalk&) = delete;
    ParallelWalk& operator=(const ParallelWalk&) = delete;

    FUList::Listing walk(const std::string& folder) {
        Reader reader;
        root_.name = withoutTrailingSlash(folder);
        listing_.files = FileList(root_.name);
        OpenedFolder top = reader.opener.openTop(folder);
        if (!top.fd.valid()) {
            if (top.error != 0) {
                listing_.unsearched.push_back({shownFolderPath(root_.name), top.error});
            }
            return std::move(listing_);
        }
        readOpened(root_, std::move(top.fd), reader);
        root_.read = true;
        unmerged_ = heldBy(root_);
        if (!root_.subfolders.empty()) {
            start();
        }
        merge();
        return std::move(listing_);
    }

  private:
    // Starts the threads on the top folder's subfolders. Where the system lets no thread start,
    // the caller's thread reads every folder before the merge.
    void start() {
        try {
            for (std::size_t i = 0; i < setup_.threads; ++i) {
                threads_.emplace_back([this] { work(); });
            }
        } catch (const std::system_error&) {
            if (threads_.empty()) {
                readAllHere();
            }
        }
    }

    void readAllHere() {
        Reader reader;
        while (!queue_.empty()) {
            Taken taken = take();
            read(*taken.folder, std::move(taken.parentFd), reader);
            markRead(*taken.folder, heldBy(*taken.folder));
        }
    }

    // A subfolder taken to read, and its folder's descriptor to open it with.
    struct Taken {
        Folder* folder = nullptr;
        std::shared_ptr<const UniqueFd> parentFd{};
    };

    // Takes the earliest subfolder waiting (under the walk's lock): makes its Folder and lets
    // its folder's descriptor go once no other subfolder there waits. The queue holds each
    // folder with subfolders waiting once, ordered by the next of them, so its size is that of
    // the walk's front, not of the subfolders waiting.
    Taken take() {
        Folder& parent = *queue_.top();
        queue_.pop();
        const Folder::Subfolder next = parent.subfolders[parent.taken++];
        Found& entry = parent.found[next.found];
        entry.folder = std::make_unique<Folder>(
            Folder{.parent = &parent, .name = std::move(entry.text), .place = parent.place});
        entry.folder->place.push_back(next.entry);
        Taken taken{.folder = entry.folder.get(), .parentFd = parent.fd};
        if (parent.taken < parent.subfolders.size()) {
            queue_.push(&parent);
        } else {
            parent.fd.reset();
            parent.subfolders = {};
        }
        mergeAwaitsUntaken_ = false;
        ++reading_;
        return taken;
    }

    // What the bound on unmerged entries counts of a read folder: its entries but its subfolders.
    // Those are few beside the files, and a wide folder read early (the top folder's subfolders
    // are all read at the start) would otherwise count against the bound until the merge
    // reaches it.
    static std::size_t heldBy(const Folder& folder) {
        return static_cast<std::size_t>(
            std::count_if(folder.found.begin(), folder.found.end(),
                          [](const Found& found) { return found.kind != Found::Kind::folder; }));
    }

    // Marks a folder taken read (under the walk's lock): the `held` entries heldBy counts in it
    // now wait to be merged.
    void markRead(Folder& folder, std::size_t held) {
        folder.read = true;
        unmerged_ += held;
        --reading_;
    }

    // True (under the walk's lock) when a thread may take a folder to read: one waits, and what
    // waits to be merged is below the bound, or no thread is reading, or the merge waits for
    // that very folder. So when the merge falls behind (the readers outrun it on a warm cache),
    // one thread reads on beside it instead of all, and they no longer take the CPU it needs.
    bool mayTake() const {
        return !queue_.empty() &&
               (unmerged_ < setup_.unmergedLimit || reading_ == 0 || mergeAwaitsUntaken_);
    }

    // Tells the merge has put `entries` more entries in the listing; wakes the readers held back
    // by the bound once what waits to be merged falls to half of it.
    void merged(std::size_t entries) {
        const std::size_t low = setup_.unmergedLimit / 2;
        const std::size_t before = unmerged_.fetch_sub(entries);
        if (before > low && before - entries <= low) {
            { std::lock_guard lock(mutex_); }
            workReady_.notify_all();
        }
    }

    // One thread's loop: reads the earliest subfolder waiting, and puts its own in the queue.
    void work() {
        Reader reader;
        for (;;) {
            Taken taken;
            {
                std::unique_lock lock(mutex_);
                workReady_.wait(lock, [this] { return stop_ || mayTake(); });
                if (stop_) {
                    return;
                }
                taken = take();
            }
            std::size_t waiting = 0;
            try {
                waiting = read(*taken.folder, std::move(taken.parentFd), reader);
            } catch (...) {
                fail(std::current_exception());
                return;
            }
            const std::size_t held = heldBy(*taken.folder);
            {
                std::lock_guard lock(mutex_);
                markRead(*taken.folder, held);
            }
            folderRead_.notify_all();
            if (waiting == 1) {
                workReady_.notify_one();
            } else if (waiting > 1) {
                workReady_.notify_all();
            }
        }
    }

    void fail(std::exception_ptr failure) {
        {
            std::lock_guard lock(mutex_);
            if (!failure_) {
                failure_ = std::move(failure);
            }
            stop_ = true;
        }
        workReady_.notify_all();
        folderRead_.notify_all();
    }

    // Opens `folder` in its parent, open as `parentFd`, and reads it. Returns how many of its
    // subfolders now wait to be read.
    std::size_t read(Folder& folder, std::shared_ptr<const UniqueFd> parentFd, Reader& reader) {
        OpenedFolder opened = reader.opener.openSubfolder(parentFd->get(), folder.name);
        parentFd.reset();
        if (!opened.fd.valid()) {
            if (opened.error != 0 && !isGone(opened.error)) {
                folder.found.push_back({.kind = Found::Kind::unsearched,
                                        .error = opened.error,
                                        .text = shownFolderPath(pathOf(folder))});
            }
            return 0;
        }
        if (folder.place.size() >= setup_.openFolderLimit) {
            walkDeeper(folder, std::move(opened.fd));
            return 0;
        }
        return readOpened(folder, std::move(opened.fd), reader);
    }

    // Reads the folder open as `fd`: what is found in it, its subfolders put in the queue (under
    // the walk's lock, once all are found). Returns how many subfolders wait.
    std::size_t readOpened(Folder& folder, UniqueFd fd, Reader& reader) {
        if (setup_.onFolderEntered) {
            setup_.onFolderEntered(shownFolderPath(pathOf(folder)));
        }
        std::vector<DirEntry> entries;
        if (const int error = readWalkableEntries(fd.get(), reader.entries, entries); error != 0) {
            folder.found.push_back({.kind = Found::Kind::unsearched,
                                    .error = error,
                                    .text = shownFolderPath(pathOf(folder))});
            return 0;
        }
        folder.found.reserve(entries.size());
        // Only exclusions read a folder's path inside the listed one.
        const std::string folderPath =
            setup_.query.excludePatterns.empty() ? std::string() : pathOf(folder);
        const std::string_view relativeFolder = relativeFolderOf(folderPath, root_.name.size());
        for (std::size_t index = 0; index < entries.size(); ++index) {
            DirEntry& entry = entries[index];
            switch (listedAs(fd.get(), entry, setup_.query, relativeFolder)) {
                case Listed::file:
                    folder.found.push_back({.text = std::move(entry.name)});
                    break;
                case Listed::leftover:
                    folder.found.push_back({.kind = Found::Kind::leftover,
                                            .text = entryPath(pathOf(folder), entry.name)});
                    break;
                case Listed::excluded:
                    folder.found.push_back(
                        {.kind = Found::Kind::excluded, .text = entryPath(folderPath, entry.name)});
                    break;
                case Listed::folder:
                    folder.subfolders.push_back(
                        {.found = static_cast<std::uint32_t>(folder.found.size()),
                         .entry = static_cast<std::uint32_t>(index)});
                    folder.found.push_back(
                        {.kind = Found::Kind::folder, .text = std::move(entry.name)});
                    break;
                case Listed::nothing:
                    break;
            }
        }
        const std::size_t waiting = folder.subfolders.size();
        if (waiting != 0) {
            std::lock_guard lock(mutex_);
            folder.fd = std::make_shared<const UniqueFd>(std::move(fd));
            queue_.push(&folder);
        }
        return waiting;
    }

    // Walks the folder open as `fd` and everything in it on this thread.
    void walkDeeper(Folder& folder, UniqueFd fd) const {
        WalkSetup oneThread = setup_;
        oneThread.progress = nullptr;
        oneThread.topPathLength = root_.name.size();
        FUList::Listing deeper = walkOpenedFolder(std::move(fd), pathOf(folder), oneThread);
        folder.found.push_back({.kind = Found::Kind::subtree,
                                .subtree = std::make_unique<FileList>(std::move(deeper.files))});
        for (std::string& path : deeper.copyLeftovers) {
            folder.found.push_back({.kind = Found::Kind::leftover, .text = std::move(path)});
        }
        for (std::string& path : deeper.excludedFiles) {
            folder.found.push_back({.kind = Found::Kind::excluded, .text = std::move(path)});
        }
        for (FUList::Unsearched& unsearched : deeper.unsearched) {
            folder.found.push_back({.kind = Found::Kind::unsearched,
                                    .error = unsearched.error,
                                    .text = std::move(unsearched.path)});
        }
    }

    // Waits until the subfolder found as `entry` is taken and read; returns it. Rethrows what
    // stopped the walk, if anything did.
    Folder& awaitRead(const Found& entry) {
        std::unique_lock lock(mutex_);
        if (!entry.folder) {
            // Not taken yet, so it is the earliest waiting: a reader held back by the bound
            // must take it.
            mergeAwaitsUntaken_ = true;
            workReady_.notify_one();
        }
        folderRead_.wait(lock, [&] { return (entry.folder && entry.folder->read) || failure_; });
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        return *entry.folder;
    }

    // Puts what every folder holds in the listing, in depth-first order, letting each folder go
    // once it is done. Folders are added to the listing's files in that order too.
    void merge() {
        struct Cursor {
            Folder* folder;
            std::size_t next;
            // Where the folder is owned: its entry in its parent's `found` (none for the top).
            std::unique_ptr<Folder>* owner;
            FileList::FolderIndex listed;
        };
        // Entries heldBy counts merged since the readers were last told; told before the merge
        // waits, and as it leaves each folder.
        std::size_t untold = 0;
        const auto tell = [this, &untold] {
            merged(untold);
            untold = 0;
        };
        std::vector<Cursor> stack{
            {.folder = &root_, .next = 0, .owner = nullptr, .listed = FileList::kTop}};
        while (!stack.empty()) {
            Cursor& cursor = stack.back();
            reportProgress(stack);
            if (cursor.next == cursor.folder->found.size()) {
                tell();
                if (cursor.owner != nullptr) {
                    cursor.owner->reset();
                }
                stack.pop_back();
                continue;
            }
            Found& found = cursor.folder->found[cursor.next++];
            switch (found.kind) {
                case Found::Kind::file:
                    listing_.files.addFile(cursor.listed, found.text);
                    ++untold;
                    break;
                case Found::Kind::leftover:
                    listing_.copyLeftovers.push_back(std::move(found.text));
                    ++untold;
                    break;
                case Found::Kind::excluded:
                    listing_.excludedFiles.push_back(std::move(found.text));
                    ++untold;
                    break;
                case Found::Kind::unsearched:
                    listing_.unsearched.push_back({std::move(found.text), found.error});
                    ++untold;
                    break;
                case Found::Kind::folder: {
                    tell();
                    Folder& subfolder = awaitRead(found);
                    const FileList::FolderIndex listed =
                        listing_.files.addFolder(cursor.listed, subfolder.name);
                    stack.push_back({.folder = &subfolder,
                                     .next = 0,
                                     .owner = &found.folder,
                                     .listed = listed});
                    break;
                }
                case Found::Kind::subtree:
                    listing_.files.append(cursor.listed, *found.subtree);
                    found.subtree.reset();
                    ++untold;
                    break;
            }
        }
    }

    // Tells the progress from the places of the merge in the top folder and the subfolder of it
    // being merged, both read.
    template <typename Cursors>
    void reportProgress(const Cursors& stack) {
        if (stack.size() == 1) {
            progress_.update(stack.front().next, stack.front().folder->found.size());
        } else if (stack.size() == 2) {
            progress_.update(stack.front().next, stack.front().folder->found.size(),
                             stack.back().next, stack.back().folder->found.size());
        }
    }

    const WalkSetup& setup_;
    WalkProgress progress_;
    Folder root_{};
    FUList::Listing listing_{};

    std::mutex mutex_;
    // Told when folders wait to be read, and when the walk stops.
    std::condition_variable workReady_;
    // Told when a folder has been read, and when the walk failed.
    std::condition_variable folderRead_;
    // The folders with subfolders waiting to be read.
    std::priority_queue<Folder*, std::vector<Folder*>, LaterInListing> queue_;
    // The entries heldBy counts of read folders that the merge has not yet put in the listing;
    // added to under the walk's lock.
    std::atomic<std::size_t> unmerged_ = 0;
    // Threads reading a folder they took.
    std::size_t reading_ = 0;
    // Set while the merge waits for a folder no thread has taken.
    bool mergeAwaitsUntaken_ = false;
    bool stop_ = false;
    std::exception_ptr failure_{};
    std::vector<std::thread> threads_;
};

}  // namespace

FUList::Listing walkInParallel(const std::string& folder, const WalkSetup& setup) {
    FUList::Listing listing = ParallelWalk(setup).walk(folder);
    // What the readers held for the merge is free now, mostly in their own pools.
    returnFreedMemoryNow();
    return listing;
}

}  // namespace corvella::internal
