#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "corvella/file_url.h"

class QLocalServer;
class QLocalSocket;

// One running Brevand per user. The first start listens on a local socket; a later start hands
// what it was asked (files and a workflow, or only to be seen) to the running one, waits for its
// answer and ends with it, so that two processes never write the same preferences from two
// windows and a script still learns whether its files were taken.
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // What a later start asks of the running one.
    struct Request {
        std::vector<corvella::FileUrl> files{};
        std::optional<std::string> workflow{};
        // Whether the window comes forward: not for a start in the background (at login).
        bool show = true;
        friend bool operator==(const Request&, const Request&) = default;
    };

    // What the running instance answered a request: the exit status the later start ends with,
    // and the line it then prints on standard error (none when empty).
    struct Answer {
        int status = 0;
        std::string text{};
        friend bool operator==(const Answer&, const Answer&) = default;
    };
    // What the running instance answers one request with, once, now or later (a batch that
    // ends). Dropped unused (every copy gone), it answers Answer{}: done.
    class Reply {
      public:
        void operator()(const Answer& answer) const;

      private:
        friend class SingleInstance;
        struct Line;
        explicit Reply(QLocalSocket* connection);
        std::shared_ptr<Line> line_;
    };

    // The folders the socket may go in: the user's runtime folder as Qt finds it (empty when
    // there is none: XDG_RUNTIME_DIR unset, or one Qt refused) and the folder made in its stead.
    struct SocketFolders {
        QString runtimeFolder{};
        QString fallbackFolder{};
    };
    // Where the socket goes, or why it can go nowhere.
    struct SocketPlace {
        // Empty when there is no place.
        QString path{};
        std::string refusal{};
    };

    // This process's folders: Qt's runtime location, and "brevand-UID" in the temporary folder.
    static SocketFolders desktopFolders();
    // "brevand.socket" in the runtime folder when that is the user's own and closed to others
    // (corvella::fu_privateFolder), else in the fallback folder, made 0700 when missing and taken
    // on the same terms; never in the working folder, where another user could listen first.
    //   socketPlace({.runtimeFolder = "/run/user/1000"}).path == "/run/user/1000/brevand.socket"
    //   socketPlace({.fallbackFolder = "/tmp/brevand-1000"}).path
    //       == "/tmp/brevand-1000/brevand.socket"
    //   socketPlace({.fallbackFolder = "/tmp"}).refusal
    //       == "no folder of this user's own for the socket of the one Brevand: ..."
    [[nodiscard]] static SocketPlace socketPlace(const SocketFolders& folders);

    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands `request` to the instance that listens at the socket and returns its answer, waiting
    // for it as long as that instance runs (one that ends first answers status 1); when none
    // listens (nothing there, or a socket left by one that crashed), listens there as the one
    // instance and returns none. A lock beside the socket keeps two starts from both listening.
    [[nodiscard]] std::optional<Answer> handOver(const Request& request);

    // Whether this process is the one instance.
    bool isListening() const;
    // Why listening failed, after handOver returned false without listening.
    QString errorString() const;

  signals:
    // A later start asked this, on the main thread; `reply` answers it (see Reply).
    void requested(const SingleInstance::Request& request, const SingleInstance::Reply& reply);

  private:
    void readConnections();
    // The answer line the running instance writes on `socket`.
    static Answer waitForAnswer(QLocalSocket& socket);

    QString socketPath_;
    QLocalServer* server_ = nullptr;
};
