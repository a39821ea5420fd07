#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvella {

// Work off the main thread, on the process-wide thread pool.
class Queue {
  public:
    enum class Priority { normal, high };

    // Runs `work` on a background thread, ahead of waiting normal work when `priority` is high.
    static void execute(std::function<void()> work, Priority priority = Priority::normal);
};

// Work on the main thread: queued into the event loop of the QCoreApplication. Without one (before
// it is made or after it is gone, as at exit) the work cannot run: it is dropped with a line on
// standard error.
class XMain {
  public:
    static void execute(std::function<void()> work);
};

// Repeats a closure on the main thread's event loop. Use it from the main thread.
class KZTimer {
  public:
    explicit KZTimer(std::optional<double> tolerance = std::nullopt);
    ~KZTimer();
    KZTimer(const KZTimer&) = delete;
    KZTimer& operator=(const KZTimer&) = delete;

    // When the first call of a loop comes.
    enum class FirstCall { afterInterval, atOnce };

    // Calls `action` every `interval` seconds, replacing any loop started before; with
    // FirstCall::atOnce also once before returning. `name` only labels the loop.
    // Example: timer.loop("refresh", 5, KZTimer::FirstCall::afterInterval, refresh).
    void loop(const std::string& name, double interval, FirstCall firstCall,
              std::function<void()> action);
    void stop();

  private:
    struct Loop;
    std::optional<double> tolerance_;
    std::unique_ptr<Loop> loop_;
};

// A modal alert with an OK button, or a question with a button that goes on and one that
// cancels. Without a presenter (no window, as in a command-line tool or a test) the alert is
// written as one line to standard error, and so is the question, which nobody can answer there:
// it is cancelled.
class KZAlert {
  public:
    using Presenter =
        std::function<void(const std::string& message, const std::string& informativeText)>;
    static void ok(const std::string& message, const std::string& informativeText);
    // The application installs its dialog here; an empty presenter restores the default.
    static void setPresenter(Presenter presenter);

    // A question that must be answered before something goes ahead. Example:
    //   {.message = "Search the Whole Folder?", .informativeText = why, .goButton = "Replace"}
    struct Confirmation {
        std::string message{};
        std::string informativeText{};
        std::string goButton{};
        std::string cancelButton = "Cancel";
    };
    enum class Choice { go, cancel };
    // Receives the choice, once.
    using Answer = std::function<void(Choice choice)>;
    using ConfirmationPresenter =
        std::function<void(const Confirmation& confirmation, Answer answer)>;
    // Asks `confirmation` without blocking; `answer` gets the choice once it is made (at once,
    // Choice::cancel, without a presenter).
    static void confirm(const Confirmation& confirmation, Answer answer);
    // The application installs its question box here; an empty presenter restores the default.
    static void setConfirmationPresenter(ConfirmationPresenter presenter);
};

}  // namespace corvella
