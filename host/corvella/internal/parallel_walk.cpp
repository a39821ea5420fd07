#include "corvella/internal/parallel_walk.h"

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
#include "corvella/unique_fd.h"

namespace corvella::internal {
namespace {

struct Folder;

// One thing found in a folder, in the order of the folder's entries.
struct Found {
    enum class Kind { file, leftover, unsearched, folder, subtree };
    Kind kind = Kind::file;
    // The name of a file; the path of a leftover or of a folder that could not be searched.
    std::string text{};
    // Why a folder could not be searched.
    int error = 0;
    // A subfolder to walk.
    std::unique_ptr<Folder> folder{};
    // The files of the whole folder, walked by one thread: its top folder is the folder's own.
    std::unique_ptr<FileList> subtree{};
};

// A folder to read and, once read, what was found in it.
struct Folder {
    // Its path, as withoutTrailingSlash makes it.
    std::string path{};
    // Its name in its parent, whose descriptor is shared by every subfolder until it is open.
    std::string name{};
    std::shared_ptr<const UniqueFd> parentFd{};
    // Its place in the listing: the index among its parent's entries of each folder from the top
    // one's child down to itself. The smaller in lexicographic order comes first in the listing.
    std::vector<std::uint32_t> place{};
    std::vector<Found> found{};
    // Set, under the walk's lock, once `found` is complete.
    bool read = false;
};

struct LaterInListing {
    bool operator()(const Folder* a, const Folder* b) const { return a->place > b->place; }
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
        root_.path = withoutTrailingSlash(folder);
        listing_.files = FileList(root_.path);
        OpenedFolder top = reader.opener.openTop(folder);
        if (!top.fd.valid()) {
            if (top.error != 0) {
                listing_.unsearched.push_back({shownFolderPath(root_.path), top.error});
            }
            return std::move(listing_);
        }
        std::vector<Folder*> subfolders = readOpened(root_, std::move(top.fd), reader);
        root_.read = true;
        if (!subfolders.empty()) {
            start(std::move(subfolders));
        }
        merge();
        return std::move(listing_);
    }

  private:
    // Starts the threads with the top folder's subfolders to read. Where the system lets no
    // thread start, the caller's thread reads every folder before the merge.
    void start(std::vector<Folder*> subfolders) {
        for (Folder* subfolder : subfolders) {
            queue_.push(subfolder);
        }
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
            Folder* folder = queue_.top();
            queue_.pop();
            for (Folder* subfolder : read(*folder, reader)) {
                queue_.push(subfolder);
            }
            folder->read = true;
        }
    }

    // One thread's loop: reads the earliest folder waiting, hands its subfolders to the pool.
    void work() {
        Reader reader;
        for (;;) {
            Folder* folder = nullptr;
            {
                std::unique_lock lock(mutex_);
                workReady_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (stop_) {
                    return;
                }
                folder = queue_.top();
                queue_.pop();
            }
            std::vector<Folder*> subfolders;
            try {
                subfolders = read(*folder, reader);
            } catch (...) {
                fail(std::current_exception());
                return;
            }
            {
                std::lock_guard lock(mutex_);
                folder->read = true;
                for (Folder* subfolder : subfolders) {
                    queue_.push(subfolder);
                }
            }
            folderRead_.notify_all();
            if (subfolders.size() == 1) {
                workReady_.notify_one();
            } else if (!subfolders.empty()) {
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

    // Opens `folder` relative to its parent and reads it. Returns its subfolders to read.
    std::vector<Folder*> read(Folder& folder, Reader& reader) {
        OpenedFolder opened = reader.opener.openSubfolder(folder.parentFd->get(), folder.name);
        folder.parentFd.reset();
        if (!opened.fd.valid()) {
            if (opened.error != 0 && !isGone(opened.error)) {
                folder.found.push_back({.kind = Found::Kind::unsearched,
                                        .text = shownFolderPath(folder.path),
                                        .error = opened.error});
            }
            return {};
        }
        if (folder.place.size() >= setup_.openFolderLimit) {
            walkDeeper(folder, std::move(opened.fd));
            return {};
        }
        return readOpened(folder, std::move(opened.fd), reader);
    }

    // Reads the folder open as `fd`: what is found in it, and its subfolders to read.
    std::vector<Folder*> readOpened(Folder& folder, UniqueFd fd, Reader& reader) {
        if (setup_.onFolderEntered) {
            setup_.onFolderEntered(shownFolderPath(folder.path));
        }
        std::vector<DirEntry> entries;
        if (const int error = readWalkableEntries(fd.get(), reader.entries, entries); error != 0) {
            folder.found.push_back({.kind = Found::Kind::unsearched,
                                    .text = shownFolderPath(folder.path),
                                    .error = error});
            return {};
        }
        const auto shared = std::make_shared<const UniqueFd>(std::move(fd));
        std::vector<Folder*> subfolders;
        for (std::size_t index = 0; index < entries.size(); ++index) {
            DirEntry& entry = entries[index];
            switch (listedAs(shared->get(), entry, setup_.query)) {
                case Listed::file:
                    folder.found.push_back({.text = std::move(entry.name)});
                    break;
                case Listed::leftover:
                    folder.found.push_back({.kind = Found::Kind::leftover,
                                            .text = entryPath(folder.path, entry.name)});
                    break;
                case Listed::folder: {
                    auto subfolder = std::make_unique<Folder>(Folder{
                        .path = entryPath(folder.path, entry.name),
                        .name = entry.name,
                        .parentFd = shared,
                        .place = folder.place,
                    });
                    subfolder->place.push_back(static_cast<std::uint32_t>(index));
                    subfolders.push_back(subfolder.get());
                    folder.found.push_back(
                        {.kind = Found::Kind::folder, .folder = std::move(subfolder)});
                    break;
                }
                case Listed::nothing:
                    break;
            }
        }
        return subfolders;
    }

    // Walks the folder open as `fd` and everything in it on this thread.
    void walkDeeper(Folder& folder, UniqueFd fd) const {
        WalkSetup oneThread = setup_;
        oneThread.progress = nullptr;
        FUList::Listing deeper = walkOpenedFolder(std::move(fd), folder.path, oneThread);
        folder.found.push_back({.kind = Found::Kind::subtree,
                                .subtree = std::make_unique<FileList>(std::move(deeper.files))});
        for (std::string& path : deeper.copyLeftovers) {
            folder.found.push_back({.kind = Found::Kind::leftover, .text = std::move(path)});
        }
        for (FUList::Unsearched& unsearched : deeper.unsearched) {
            folder.found.push_back({.kind = Found::Kind::unsearched,
                                    .text = std::move(unsearched.path),
                                    .error = unsearched.error});
        }
    }

    // Waits until `folder` is read; rethrows what stopped the walk, if anything did.
    void awaitRead(const Folder& folder) {
        std::unique_lock lock(mutex_);
        folderRead_.wait(lock, [&] { return folder.read || failure_; });
        if (failure_) {
            std::rethrow_exception(failure_);
        }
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
        std::vector<Cursor> stack{
            {.folder = &root_, .next = 0, .owner = nullptr, .listed = FileList::kTop}};
        while (!stack.empty()) {
            Cursor& cursor = stack.back();
            awaitRead(*cursor.folder);
            reportProgress(stack);
            if (cursor.next == cursor.folder->found.size()) {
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
                    break;
                case Found::Kind::leftover:
                    listing_.copyLeftovers.push_back(std::move(found.text));
                    break;
                case Found::Kind::unsearched:
                    listing_.unsearched.push_back({std::move(found.text), found.error});
                    break;
                case Found::Kind::folder: {
                    const FileList::FolderIndex listed =
                        listing_.files.addFolder(cursor.listed, found.folder->name);
                    stack.push_back({.folder = found.folder.get(),
                                     .next = 0,
                                     .owner = &found.folder,
                                     .listed = listed});
                    break;
                }
                case Found::Kind::subtree:
                    listing_.files.append(cursor.listed, *found.subtree);
                    found.subtree.reset();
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
    std::priority_queue<Folder*, std::vector<Folder*>, LaterInListing> queue_;
    bool stop_ = false;
    std::exception_ptr failure_{};
    std::vector<std::thread> threads_;
};

}  // namespace

FUList::Listing walkInParallel(const std::string& folder, const WalkSetup& setup) {
    return ParallelWalk(setup).walk(folder);
}

}  // namespace corvella::internal
