// One Brevand per user: a later start hands its files to the running one over a local socket, in
// a folder no other user can enter.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>

#include "corvella/execution.h"
#include "support/temp_tree.h"
#include "support/test_wait.h"
#include "ui/brv_main_vew.h"
#include "ui/single_instance.h"
#include "ui_test_support.h"
#include "vistrel/kz_alert_presenter.h"

namespace {

using namespace std::chrono_literals;

// The user that owns what the tests hand to another.
constexpr uid_t nobody = 65534;

vistrel::KZConfig& config() {
    static vistrel::KZConfig shared(vistrel::KZConfig::defaultFileName(),
                                    vistrel::KZConfig::MissingNumbers::unreported);
    return shared;
}

// The informative texts of the message boxes on screen, sorted.
std::vector<std::string> openAlerts() {
    std::vector<std::string> texts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
            texts.push_back(box->informativeText().toStdString());
        }
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

void closeAlerts() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
            box->close();
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string noSuchWorkflow(const std::string& name) {
    return "No workflow is named \"" + name + "\": the files were left as they are.";
}

// The permission bits of `path` and whether this user owns it.
struct FolderFacts {
    unsigned mode = 0;
    bool mine = false;
    friend bool operator==(const FolderFacts&, const FolderFacts&) = default;
};

FolderFacts factsOf(const QString& path) {
    struct stat facts {};
    if (lstat(path.toStdString().c_str(), &facts) != 0) {
        return {};
    }
    return {.mode = facts.st_mode & 07777u, .mine = facts.st_uid == geteuid()};
}

char* toString(const FolderFacts& facts) {
    return QTest::toString(QStringLiteral("mode %1, %2")
                               .arg(facts.mode, 4, 8, QLatin1Char('0'))
                               .arg(facts.mine ? "mine" : "not mine"));
}

bool folderWithMode(const std::string& path, mode_t mode) {
    return mkdir(path.c_str(), 0700) == 0 && chmod(path.c_str(), mode) == 0;
}

// A later start at `socket` handing over `request`, on a thread of its own as in a process of its
// own, while this thread's event loop lets the first one answer; its answer (none when it came to
// listen itself).
std::optional<SingleInstance::Answer> handOverLater(const QString& socket,
                                                    const SingleInstance::Request& request) {
    std::optional<SingleInstance::Answer> answer;
    std::atomic<bool> done = false;
    std::thread later([&] {
        SingleInstance start(socket);
        answer = start.handOver(request);
        done = true;
    });
    const bool answered = testsupport::waitUntil([&] { return done.load(); }, 30s);
    later.join();
    return answered ? answer : std::optional(SingleInstance::Answer{.status = -1});
}

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

  private slots:
    void laterStartsHandTheirRequestsToTheFirst() {
        testsupport::TempTree tree;
        const QString socket = QString::fromStdString(tree.path("brevand.socket"));
        SingleInstance first(socket);
        std::vector<SingleInstance::Request> received;
        connect(
            &first, &SingleInstance::requested,
            [&received](const SingleInstance::Request& request) { received.push_back(request); });
        QVERIFY(!first.handOver({}));
        QVERIFY(first.isListening());

        // A file whose name is not UTF-8 keeps its bytes on the way.
        const SingleInstance::Request files{
            .files = {corvella::url("/d/logo.png"), corvella::url("/d/Lat\xe9in.png")},
            .workflow = "Site Assets"};
        QCOMPARE(handOverLater(socket, files), std::optional(SingleInstance::Answer{}));
        QCOMPARE(handOverLater(socket, {}), std::optional(SingleInstance::Answer{}));
        QCOMPARE(handOverLater(socket, {.show = false}), std::optional(SingleInstance::Answer{}));
        QTRY_COMPARE(received.size(), std::size_t{3});
        QCOMPARE(received[0], files);
        QCOMPARE(received[1], SingleInstance::Request{});
        QCOMPARE(received[2], SingleInstance::Request{.show = false});
    }

    // A later start ends with the first one's answer, given when the first is done with the
    // request (later, as a batch ends); a request left unanswered is answered as done, and a
    // first one that ends before it answers is told as such.
    void aLaterStartWaitsForTheAnswer() {
        testsupport::TempTree tree;
        const QString socket = QString::fromStdString(tree.path("brevand.socket"));
        auto first = std::make_unique<SingleInstance>(socket);
        std::optional<SingleInstance::Reply> kept;
        connect(
            first.get(), &SingleInstance::requested,
            [&kept](const SingleInstance::Request& request, const SingleInstance::Reply& reply) {
                if (request.workflow == std::optional<std::string>("Later")) {
                    kept = reply;
                } else if (request.workflow) {
                    reply({.status = 2,
                           .text = "No workflow is named \"" + *request.workflow + "\""});
                }
            });
        QVERIFY(!first->handOver({}));

        QCOMPARE(handOverLater(socket, {.workflow = "No Such"}),
                 std::optional(SingleInstance::Answer{.status = 2,
                                                      .text = "No workflow is named \"No Such\""}));
        QCOMPARE(handOverLater(socket, {}), std::optional(SingleInstance::Answer{}));

        std::optional<SingleInstance::Answer> answer;
        std::atomic<bool> done = false;
        std::thread later([&] {
            SingleInstance start(socket);
            answer = start.handOver({.workflow = "Later"});
            done = true;
        });
        QVERIFY(testsupport::waitUntil([&] { return kept.has_value(); }));
        QVERIFY(!done);
        (*kept)({.status = 1, .text = "1 failure"});
        (*kept)({.status = 0});
        QVERIFY(testsupport::waitUntil([&] { return done.load(); }));
        later.join();
        QCOMPARE(answer, std::optional(SingleInstance::Answer{.status = 1, .text = "1 failure"}));

        kept.reset();
        done = false;
        std::thread abandoned([&] {
            SingleInstance start(socket);
            answer = start.handOver({.workflow = "Later"});
            done = true;
        });
        QVERIFY(testsupport::waitUntil([&] { return kept.has_value(); }));
        first.reset();
        QVERIFY(testsupport::waitUntil([&] { return done.load(); }));
        abandoned.join();
        QCOMPARE(answer->status, 1);
        QCOMPARE(answer->text, std::string("the running Brevand ended before it answered"));
        kept.reset();
    }

    // A socket left behind by a Brevand that crashed is taken over.
    void aSocketNobodyAnswersIsTakenOver() {
        testsupport::TempTree tree;
        const std::string socket = tree.write("brevand.socket", "left behind");
        SingleInstance start(QString::fromStdString(socket));
        QVERIFY(!start.handOver({}));
        QVERIFY(start.isListening());
    }

    // The runtime folder is used when it is the user's own and closed to others.
    void aPrivateRuntimeFolderHoldsTheSocket() {
        testsupport::TempTree tree;
        const std::string runtime = tree.mkdir("run/user/1000");
        QVERIFY(chmod(runtime.c_str(), 0700) == 0);
        const SingleInstance::SocketPlace place = SingleInstance::socketPlace(
            {.runtimeFolder = QString::fromStdString(runtime),
             .fallbackFolder = QString::fromStdString(tree.path("brevand-1000"))});
        QCOMPARE(place.path, QString::fromStdString(runtime + "/brevand.socket"));
        QVERIFY(!tree.exists("brevand-1000"));
    }

    // With no runtime folder (XDG_RUNTIME_DIR unset, or refused by Qt), or one others may enter,
    // the socket goes in a fallback folder made for the user alone: never in the working
    // folder, where another user could listen first and take what a start hands over.
    void aRuntimeFolderUnsetOrRefusedFallsBackToAPrivateFolder() {
        const struct {
            const char* name;
            // Makes the runtime folder in the tree; its path.
            std::function<std::string(testsupport::TempTree&)> runtime;
        } cases[] = {
            {"unset", [](testsupport::TempTree&) { return std::string(); }},
            {"open to others",
             [](testsupport::TempTree& tree) {
                 return folderWithMode(tree.path("run"), 0755) ? tree.path("run") : "";
             }},
            {"a link",
             [](testsupport::TempTree& tree) {
                 return folderWithMode(tree.path("private"), 0700) &&
                                symlink(tree.path("private").c_str(), tree.path("run").c_str()) == 0
                            ? tree.path("run")
                            : "";
             }},
        };
        const QString workingFolder = QDir::currentPath();
        const auto restore = qScopeGuard([&] { QDir::setCurrent(workingFolder); });
        for (const auto& c : cases) {
            testsupport::TempTree tree;
            QVERIFY(QDir::setCurrent(QString::fromStdString(tree.mkdir("working"))));
            const QString fallback = QString::fromStdString(tree.path("tmp/brevand-1000"));
            QVERIFY(!tree.mkdir("tmp").empty());
            const SingleInstance::SocketPlace place = SingleInstance::socketPlace(
                {.runtimeFolder = QString::fromStdString(c.runtime(tree)),
                 .fallbackFolder = fallback});
            QVERIFY2(place.path == fallback + "/brevand.socket", c.name);
            QCOMPARE(factsOf(fallback), (FolderFacts{.mode = 0700, .mine = true}));

            SingleInstance first(place.path);
            QVERIFY(!first.handOver({}));
            QVERIFY(first.isListening());
            QVERIFY(handOverLater(place.path, {}).has_value());
            QVERIFY(!tree.exists("working/brevand.socket"));
        }
    }

    // A fallback folder others may enter is refused as it is, and a start with no private
    // folder is told why: it has no socket at all.
    void aFallbackFolderOpenToOthersIsRefused() {
        testsupport::TempTree tree;
        const std::string fallback = tree.path("brevand-1000");
        QVERIFY(folderWithMode(fallback, 0755));
        const SingleInstance::SocketPlace place =
            SingleInstance::socketPlace({.fallbackFolder = QString::fromStdString(fallback)});
        QCOMPARE(place.path, QString());
        QCOMPARE(place.refusal,
                 "no folder of this user's own for the socket of the one Brevand: \"" + fallback +
                     "\" is open to other users (mode 0755)");
        QCOMPARE(factsOf(QString::fromStdString(fallback)),
                 (FolderFacts{.mode = 0755, .mine = true}));

        const std::string runtime = tree.path("run");
        QVERIFY(folderWithMode(runtime, 0750));
        QCOMPARE(SingleInstance::socketPlace({.runtimeFolder = QString::fromStdString(runtime),
                                              .fallbackFolder = QString::fromStdString(fallback)})
                     .refusal,
                 "no folder of this user's own for the socket of the one Brevand: \"" + runtime +
                     "\" is open to other users (mode 0750); \"" + fallback +
                     "\" is open to other users (mode 0755)");
        QCOMPARE(SingleInstance::socketPlace({}).refusal,
                 std::string("no folder of this user's own for the socket of the one Brevand: "
                             "none was given"));
    }

    // Another user who made the fallback folder first gets nothing handed over.
    void aFallbackFolderOfAnotherUserIsRefused() {
        if (geteuid() != 0) {
            QSKIP("only root can hand a folder to another user");
        }
        testsupport::TempTree tree;
        const std::string fallback = tree.path("brevand-0");
        QVERIFY(folderWithMode(fallback, 0700));
        QVERIFY(chown(fallback.c_str(), nobody, nobody) == 0);
        const SingleInstance::SocketPlace place =
            SingleInstance::socketPlace({.fallbackFolder = QString::fromStdString(fallback)});
        QCOMPARE(place.path, QString());
        QCOMPARE(place.refusal,
                 "no folder of this user's own for the socket of the one Brevand: \"" + fallback +
                     "\" belongs to another user (uid 65534)");
        QCOMPARE(factsOf(QString::fromStdString(fallback)),
                 (FolderFacts{.mode = 0700, .mine = false}));
    }

    // A script that starts Brevand thousands of times for workflows that are not there opens one
    // alert per message while the first is open, not one per start.
    void aFloodOfRequestsForMissingWorkflowsOpensOneAlertEach() {
        uitest::clearStoredState();
        testsupport::TempTree tree;
        BRVStore store;
        uitest::addWorkflow(store, "Site", tree.mkdir("search"));
        BRVMainVew window(store, config());
        window.show();
        vistrel::installAlertPresenter(&window);
        const auto resetPresenter = qScopeGuard([] { corvella::KZAlert::setPresenter({}); });
        const QString socket = QString::fromStdString(tree.path("brevand.socket"));
        SingleInstance first(socket);
        std::size_t received = 0;
        connect(&first, &SingleInstance::requested, &window,
                [&](const SingleInstance::Request& request) {
                    ++received;
                    static_cast<void>(window.runWorkflowNamed(*request.workflow, request.files));
                });
        QVERIFY(!first.handOver({}));
        const corvella::FileUrl dropped = corvella::url(tree.write("drop/logo.png", "new"));

        constexpr int starts = 2000;
        std::atomic<int> handedOver = 0;
        std::thread script([&] {
            for (int i = 0; i < starts; ++i) {
                SingleInstance later(socket);
                const SingleInstance::Request request{
                    .files = {dropped}, .workflow = i % 2 == 0 ? "Missing" : "Nothing"};
                if (later.handOver(request)) {
                    ++handedOver;
                }
            }
        });
        const bool allReceived =
            testsupport::waitUntil([&] { return received == std::size_t{starts}; }, 120s);
        script.join();
        QVERIFY(allReceived);
        QCOMPARE(handedOver.load(), starts);
        QCOMPARE(openAlerts(), (std::vector{noSuchWorkflow("Missing"), noSuchWorkflow("Nothing")}));

        // Once closed, the alert comes again.
        closeAlerts();
        QVERIFY(handOverLater(socket, {.files = {dropped}, .workflow = "Missing"}));
        QVERIFY(testsupport::waitUntil([&] { return received == std::size_t{starts} + 1; }));
        QCOMPARE(openAlerts(), std::vector{noSuchWorkflow("Missing")});
        closeAlerts();
    }
};

BREVAND_UI_TEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
