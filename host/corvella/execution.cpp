/*
 * Runs closures on the thread pool, in the main event loop or on a repeating timer, and routes
 * alerts to the presenters the application installs. Queue and XMain keep no state of their own, a
 * KZTimer owns at most one Loop, and the KZAlert functions share one slot guarded by a mutex.
 */
#include "corvella/execution.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <mutex>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <QTimer>

namespace corvella {

namespace {

// A timer faster than this would only keep the main thread busy.
constexpr double minimumTimerInterval = 0.01;
// QTimer takes its interval as an int of milliseconds.
constexpr double maximumTimerInterval = 2'000'000.0;

// Keeps the result within an int: an infinite interval becomes 2,000,000 s, or 2,000,000,000 ms,
// below the limit of 2,147,483,647. At the other end 0.001 s is raised to 10 ms.
int timerMilliseconds(double seconds) {
    if (!std::isfinite(seconds)) {
        seconds = maximumTimerInterval;
    }
    seconds = std::clamp(seconds, minimumTimerInterval, maximumTimerInterval);
    return static_cast<int>(std::lround(seconds * 1000));
}

// No tolerance asks for precision; a tolerance of a second or more lets the system batch wakeups.
Qt::TimerType timerType(const std::optional<double>& tolerance) {
    if (!tolerance || *tolerance <= 0) {
        return Qt::PreciseTimer;
    }
    return *tolerance >= 1.0 ? Qt::VeryCoarseTimer : Qt::CoarseTimer;
}

struct AlertSlot {
    std::mutex mutex;
    KZAlert::Presenter presenter;
    KZAlert::ConfirmationPresenter confirmationPresenter;
};

AlertSlot& alertSlot() {
    // Built on first use, so a presenter can be installed even while other static objects are
    // being initialised.
    static AlertSlot slot;
    return slot;
}

}  // namespace

void Queue::execute(std::function<void()> work, Priority priority) {
    // The pool takes higher numbers first; this orders only waiting work and does not interrupt
    // what is running.
    QThreadPool::globalInstance()->start(std::move(work), priority == Priority::high ? 1 : 0);
}

void XMain::execute(std::function<void()> work) {
    QCoreApplication* const application = QCoreApplication::instance();
    if (application == nullptr) {
        std::cerr << "XMain::execute: no application object, the work is dropped" << std::endl;
        return;
    }
    // Queued even when called from the main thread, so the work does not run inside this call.
    QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

// One running loop. The action may stop or replace its own loop while it runs: the timer is
// released with deleteLater and the action is shared with the connection that calls it.
struct KZTimer::Loop {
    Loop() : timer(new QTimer) {}
    ~Loop() {
        // Stopped at once, because the timer object lives on until the event loop deletes it and
        // must not fire in between.
        timer->stop();
        timer->deleteLater();
    }
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    QTimer* timer;
};

KZTimer::KZTimer(std::optional<double> tolerance) : tolerance_(tolerance) {}

// Defined here, where Loop is complete, as unique_ptr needs to delete it.
KZTimer::~KZTimer() = default;

void KZTimer::loop(const std::string& name, double interval, FirstCall firstCall,
                   std::function<void()> action) {
    stop();
    loop_ = std::make_unique<Loop>();
    // This local share also keeps the closure alive during the immediate call below, should the
    // action stop the loop.
    const auto shared = std::make_shared<const std::function<void()>>(std::move(action));
    QTimer* const timer = loop_->timer;
    timer->setObjectName(QString::fromStdString(name));
    timer->setTimerType(timerType(tolerance_));
    timer->setInterval(timerMilliseconds(interval));
    QObject::connect(timer, &QTimer::timeout, [shared] { (*shared)(); });
    // Started before the immediate call, so that an action calling stop() there ends the loop for
    // good; in the other order the timer would be started after its stop.
    timer->start();
    if (firstCall == FirstCall::atOnce) {
        (*shared)();
    }
}

void KZTimer::stop() {
    loop_.reset();
}

void KZAlert::ok(const std::string& message, const std::string& informativeText) {
    Presenter presenter;
    {
        // The presenter is copied under the lock and called after it is released. It may therefore
        // show another alert or install a new presenter without deadlocking on the mutex; confirm
        // does the same.
        std::lock_guard lock(alertSlot().mutex);
        presenter = alertSlot().presenter;
    }
    if (presenter) {
        presenter(message, informativeText);
        return;
    }
    std::cerr << message << ": " << informativeText << std::endl;
}

void KZAlert::setPresenter(Presenter presenter) {
    std::lock_guard lock(alertSlot().mutex);
    alertSlot().presenter = std::move(presenter);
}

void KZAlert::confirm(const Confirmation& confirmation, Answer answer) {
    ConfirmationPresenter presenter;
    {
        std::lock_guard lock(alertSlot().mutex);
        presenter = alertSlot().confirmationPresenter;
    }
    if (presenter) {
        // From here the presenter holds the answer and has to call it.
        presenter(confirmation, std::move(answer));
        return;
    }
    std::cerr << confirmation.message << ": " << confirmation.informativeText << std::endl;
    // The answer runs before confirm returns here, so callers must be ready for it by then, and it
    // must hold a callable function.
    answer(Choice::cancel);
}

void KZAlert::setConfirmationPresenter(ConfirmationPresenter presenter) {
    std::lock_guard lock(alertSlot().mutex);
    alertSlot().confirmationPresenter = std::move(presenter);
}

}  // namespace corvella
