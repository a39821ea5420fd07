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

    // The socket of this user's Brevand: in the user's runtime folder, which no other user can
    // enter ("$XDG_RUNTIME_DIR/brevand.socket").
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands `request` to the instance that listens at the socket and returns true; when none
    // does (nothing there, or a socket left by one that crashed), listens there as the one
    // instance and returns false. A lock beside the socket keeps two starts from both listening.
    [[nodiscard]] bool handOver(const Request& request);

    // Whether this process is the one instance.
    bool isListening() const;

  signals:
    // A later start asked this: on the main thread.
    void requested(const SingleInstance::Request& request);

  private:
    void readConnections();

    QString socketPath_;
    QLocalServer* server_ = nullptr;
};
