#include "cli/interrupt_stop.h"

#include <atomic>
#include <csignal>
#include <utility>

#include <unistd.h>

namespace {

// The signal the handler requests; lock-free, so the handler may use it.
std::atomic<StopSignal*> current{nullptr};
static_assert(std::atomic<StopSignal*>::is_always_lock_free);

void onInterrupt(int) {
    if (StopSignal* signal = current.load()) {
        signal->request();
    }
    static constexpr char kSaid[] =
        "brevand-cli: stopping after the files under way; Ctrl-C again quits at once\n";
    // Nothing more can be done about a failed write in a signal handler.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kSaid, sizeof kSaid - 1);
}

struct sigaction actionOf(void (*handler)(int), int flags) {
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    return action;
}

}  // namespace

InterruptStop::InterruptStop(std::shared_ptr<StopSignal> signal) : signal_(std::move(signal)) {
    current.store(signal_.get());
    // After the first, Ctrl-C is Ctrl-C again (SA_RESETHAND); calls it breaks go on.
    const struct sigaction action = actionOf(onInterrupt, SA_RESETHAND | SA_RESTART);
    sigaction(SIGINT, &action, nullptr);
}

InterruptStop::~InterruptStop() {
    const struct sigaction action = actionOf(SIG_DFL, 0);
    sigaction(SIGINT, &action, nullptr);
    current.store(nullptr);
}
