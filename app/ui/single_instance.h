#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "corvella/file_url.h"

class QLocalServer;

// One running Brevand per user. The first start listens on a local socket; a later start hands
// what it was asked (files and a workflow, or only to be seen) to the running one and ends, so
// that two processes never write the same preferences from two windows.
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

    // Hands `request` to the instance that listens at the socket and returns true; when none
    // does (nothing there, or a socket left by one that crashed), listens there as the one
    // instance and returns false. A lock beside the socket keeps two starts from both listening.
    [[nodiscard]] bool handOver(const Request& request);

    // Whether this process is the one instance.
    bool isListening() const;
    // Why listening failed, after handOver returned false without listening.
    QString errorString() const;

  signals:
    // A later start asked this: on the main thread.
    void requested(const SingleInstance::Request& request);

  private:
    void readConnections();

    QString socketPath_;
    QLocalServer* server_ = nullptr;
};
