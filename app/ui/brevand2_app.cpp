/*
 * Starts the application and joins a later start to the one already running. A start first offers
 * its files over a socket; if another instance answers, it prints that answer and exits with its
 * status. Otherwise it builds the store, the window and the background runner, in that order as
 * each needs the one before, and enters the event loop. Its own files and those handed over later
 * take the same path through one lambda.
 */
#include "ui/brevand2_app.h"

#include <iostream>

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include "store/app_identity.h"
#include "ui/background_runner.h"
#include "ui/brevand_icon.h"
#include "ui/brv_main_vew.h"
#include "ui/hand_over_answer.h"
#include "ui/single_instance.h"
#include "vistrel/kz_alert_presenter.h"

namespace {

// Ends the line that says why this start has no single-instance socket.
constexpr const char* runsAlone =
    ". This Brevand runs on its own: a later start opens a window of its own instead of handing "
    "its files to this one.";

}  // namespace

Brevand2App::Brevand2App(int& argc, char** argv) : application_(argc, argv) {
    useBrevandIdentity();
    QGuiApplication::setApplicationDisplayName("Brevand");
    QGuiApplication::setDesktopFileName(desktopFileName);
    QIcon icon;
    // Pixmaps need a running QGuiApplication, which the member application_ already is here. The
    // icon is set now because BackgroundRunner reads windowIcon() for its tray icon when it is
    // built.
    for (const int side : {48, 128, 256}) {
        icon.addPixmap(QPixmap::fromImage(brevandIcon(side)));
    }
    QApplication::setWindowIcon(icon);
    kzConfig_ = std::make_unique<vistrel::KZConfig>(vistrel::KZConfig::defaultFileName(),
                                                    vistrel::KZConfig::MissingNumbers::reported);
}

Brevand2App::~Brevand2App() = default;

BRVStore& Brevand2App::brvStore() {
    // Made late on purpose: a start that hands its files over returns from run before asking for
    // the store, so it never watches the folders alongside the running instance.
    if (!brvStore_) {
        // The window works the watch folders.
        brvStore_ = std::make_unique<BRVStore>(BatchEnvironment{}, BRVStore::Watching::on);
    }
    return *brvStore_;
}

int Brevand2App::run(const LaunchOptions& options) {
    SingleInstance::Request request;
    for (const std::string& file : options.files) {
        request.files.push_back(corvella::FileUrl::fromPath(file));
    }
    request.workflow = options.workflow;
    request.show = !options.background;
    const SingleInstance::SocketPlace socket =
        SingleInstance::socketPlace(SingleInstance::desktopFolders());
    // Without a socket path instance_ stays null and the start goes on alone, which is why it is
    // tested again before connecting.
    if (socket.path.isEmpty()) {
        std::cerr << "brevand: " << socket.refusal << runsAlone << std::endl;
    } else {
        instance_ = std::make_unique<SingleInstance>(socket.path);
        // An answer means another instance took the request: its text goes to the error stream and
        // its status becomes this process's exit status. No answer means this start carries on as
        // the running one.
        if (const std::optional<SingleInstance::Answer> answer = instance_->handOver(request)) {
            if (!answer->text.empty()) {
                std::cerr << "brevand: " << answer->text << std::endl;
            }
            return answer->status;
        }
        // Failing to listen is reported but not fatal: the window still opens.
        if (!instance_->isListening()) {
            std::cerr << "brevand: cannot listen at " << socket.path.toStdString() << ": "
                      << instance_->errorString().toStdString() << runsAlone << std::endl;
        }
    }

    window_ = std::make_unique<BRVMainVew>(brvStore(), kzConfig());
    vistrel::installAlertPresenter(window_.get());
    // Opens where it was last, or else at a comfortable size within the window's limits rather
    // than at its minimum.
    window_->placeWindow(QSize(700, 440));
    // The window closing quits, unless the watch folders keep running behind the tray icon.
    QApplication::setQuitOnLastWindowClosed(false);
    // Holds a reference to the window, so it is built after it and, being declared after it in the
    // class, destroyed before it.
    background_ =
        std::make_unique<BackgroundRunner>(brvStore(), *window_, BackgroundRunner::desktopSetup());
    // This may still show the window: with no active watch folder, for example, keepsRunning is
    // false and toBackground brings the window forward instead.
    if (options.background) {
        background_->toBackground();
    } else {
        window_->show();
    }
    // A later start waits for the answer: how the batch of its files ended.
    const auto take = [this](const SingleInstance::Request& asked,
                             const std::optional<SingleInstance::Reply>& reply) {
        // A start with --background has show false, so when it reaches a running instance the
        // window stays as it is.
        if (!asked.show) {
            return;
        }
        background_->bringForward();
        if (asked.files.empty()) {
            return;
        }
        // The reply is captured by copy, since the batch may end after this call has returned.
        auto answer = [reply](const BRVStore::BatchAnswer& ended) {
            if (reply) {
                (*reply)(handOverAnswer(ended));
            }
        };
        if (asked.workflow) {
            window_->runWorkflowNamed(*asked.workflow, asked.files, std::move(answer));
        } else {
            window_->chooseWorkflowFor(asked.files, std::move(answer));
        }
    };
    if (instance_ != nullptr) {
        // Connected once the window and the runner exist, as the lambda uses both, and before
        // exec() delivers requests. With the window as context, the connection ends when the
        // window is destroyed.
        QObject::connect(instance_.get(), &SingleInstance::requested, window_.get(),
                         [take](const SingleInstance::Request& asked,
                                const SingleInstance::Reply& reply) { take(asked, reply); });
    }
    // This start's own files have nobody waiting for an answer, hence no reply.
    if (!options.files.empty()) {
        take(request, std::nullopt);
    }
    return QApplication::exec();
}
