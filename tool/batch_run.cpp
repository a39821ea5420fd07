#include "tool/batch_run.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tool/batch_lines.h"
#include "tool/extract_waveform.h"

namespace tenvik {
namespace {

// Names waiting or in work, for each job: enough that a slow file does not idle the others.
constexpr std::size_t windowPerJob = 4;

// The batch result of the file `name`. With several jobs the other processors decode other
// files: a decoder's own threads would only add the cost of handing work between them.
BatchResult readOne(const std::string& name, const BatchSetup& setup) {
    const std::int64_t sampleCount = setup.sampleCount;
    const DecoderThreads threads =
        setup.jobs > 1 ? DecoderThreads::one : DecoderThreads::asManyAsUseful;
    std::ostringstream messages;
    try {
        Extraction extraction =
            extractWaveform(name, sampleCount, messages, setup.envelope, threads);
        return batchResult(std::move(extraction), messages.view());
    } catch (const std::bad_alloc&) {
        return {
            std::nullopt, {}, "not enough memory for " + std::to_string(sampleCount) + " points"};
    }
}

// One name of the list and, once a job has read its file, its line.
struct Slot {
    std::string name;
    std::optional<std::string> line;
    bool succeeded = false;
};

// The names in work, in the list's order, shared by the jobs and the writer.
class Window {
  public:
    explicit Window(std::size_t capacity) : capacity_(capacity) {}

    // For a job: the next slot no job has taken, waiting for one; nothing once the list is done.
    Slot* take() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return untaken() > 0 || listEnded_; });
        if (untaken() == 0) {
            return nullptr;
        }
        Slot& slot = slots_[slots_.size() - untaken()];
        ++taken_;
        return &slot;
    }

    // For a job: the slot's line is ready.
    void finish(Slot& slot, std::string line, bool succeeded) {
        {
            const std::lock_guard lock(mutex_);
            slot.line = std::move(line);
            slot.succeeded = succeeded;
        }
        changed_.notify_all();
    }

    // For the writer: waits until the first slot is finished (then gives it up and returns it),
    // or there is room for another name (then returns nothing, with `room` set), or everything
    // was written (nothing, `room` not set).
    std::optional<Slot> nextDone(bool& room) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] {
            return (!slots_.empty() && slots_.front().line) ||
                   (!listEnded_ && slots_.size() < capacity_) || (listEnded_ && slots_.empty());
        });
        room = false;
        if (!slots_.empty() && slots_.front().line) {
            Slot done = std::move(slots_.front());
            slots_.pop_front();
            --taken_;
            return done;
        }
        room = !listEnded_;
        return std::nullopt;
    }

    // For the writer: the next name of the list, or its end.
    void add(std::optional<std::string> name) {
        {
            const std::lock_guard lock(mutex_);
            if (name) {
                slots_.push_back(Slot{std::move(*name), std::nullopt, false});
            } else {
                listEnded_ = true;
            }
        }
        changed_.notify_all();
    }

  private:
    std::size_t untaken() const { return slots_.size() - taken_; }

    std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Slots are taken from the front in order, so the taken ones are the first taken_.
    std::deque<Slot> slots_;
    std::size_t taken_ = 0;
    bool listEnded_ = false;
};

}  // namespace

int runBatch(NameList& names, const BatchSetup& setup, std::ostream& out, std::ostream& err) {
    const auto jobs = static_cast<std::size_t>(std::max(setup.jobs, 1));
    Window window(jobs * windowPerJob);
    std::vector<std::jthread> workers;
    workers.reserve(jobs);
    for (std::size_t i = 0; i < jobs; ++i) {
        workers.emplace_back([&window, &setup] {
            while (Slot* slot = window.take()) {
                const BatchResult result = readOne(slot->name, setup);
                window.finish(*slot, batchLine(slot->name, result, setup.info),
                              result.bytes.has_value());
            }
        });
    }
    int status = 0;
    std::string listFailure;
    for (;;) {
        bool room = false;
        if (std::optional<Slot> done = window.nextDone(room)) {
            out << *done->line;
            status = done->succeeded ? status : 1;
            continue;
        }
        if (!room) {
            break;
        }
        NameList::Next next = names.next();
        listFailure = next.failure;
        window.add(std::move(next.name));
    }
    if (!listFailure.empty()) {
        err << "Tenvik: --files-from: " << listFailure << '\n';
        status = 1;
    }
    return status;
}

}  // namespace tenvik
