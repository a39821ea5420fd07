/*
 * Passes a start's request to the process already listening on the socket, or makes this process
 * the listener. handOver tries to connect first, under a lock file; once its request is written it
 * drops the lock and blocks in waitForAnswer, otherwise it opens server_, and readConnections then
 * serves later starts from the event loop. Both directions carry one JSON object per line. A
 * request leaves readConnections as the requested signal together with a Reply, whose copies share
 * one Line, so that a request gets a single answer.
 */
#include "ui/single_instance.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>

#include <unistd.h>

#include "corvella/private_folder.h"

namespace {

// Milliseconds for one wait: for the lock, the connection, the write, or one turn of the loop in
// waitForAnswer. That loop repeats, so this does not limit how long an answer may take.
constexpr int kWaitMs = 3000;

// The text of the running instance's answer when it ended before giving one.
constexpr const char* endedUnanswered = "the running Brevand ended before it answered";

// Compact JSON has no raw line breaks, as those inside strings are escaped, so the closing newline
// can mark the end of the message. A request without files or workflow becomes
// {"files":[],"show":true}.
QByteArray encode(const SingleInstance::Request& request) {
    QJsonArray files;
    for (const corvella::FileUrl& file : request.files) {
        files.append(QString::fromStdString(file.toString()));
    }
    QJsonObject object{{"files", files}, {"show", request.show}};
    if (request.workflow) {
        object.insert("workflow", QString::fromStdString(*request.workflow));
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// Only a line that is no JSON object is refused. Files that do not parse as URLs are left out, and
// a missing "show" counts as true, so {} decodes to a request that just brings the window forward.
std::optional<SingleInstance::Request> decode(const QByteArray& line) {
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject()) {
        return std::nullopt;
    }
    SingleInstance::Request request;
    for (const QJsonValue& file : document.object().value("files").toArray()) {
        if (auto url = corvella::FileUrl::fromString(file.toString().toStdString())) {
            request.files.push_back(std::move(*url));
        }
    }
    request.show = document.object().value("show").toBool(true);
    if (const QJsonValue workflow = document.object().value("workflow"); workflow.isString()) {
        request.workflow = workflow.toString().toStdString();
    }
    return request;
}

QByteArray encode(const SingleInstance::Answer& answer) {
    const QJsonObject object{{"status", answer.status},
                             {"text", QString::fromStdString(answer.text)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<SingleInstance::Answer> decodeAnswer(const QByteArray& line) {
    const QJsonDocument document = QJsonDocument::fromJson(line);
    // A missing status would otherwise read as 0, and the later start would end as if its request
    // had succeeded.
    if (!document.isObject() || !document.object().value("status").isDouble()) {
        return std::nullopt;
    }
    return SingleInstance::Answer{.status = document.object().value("status").toInt(),
                                  .text = document.object().value("text").toString().toStdString()};
}

}  // namespace

// The one answer line of a request, written to its connection while that is open.
struct SingleInstance::Reply::Line {
    QPointer<QLocalSocket> connection;
    bool sent = false;

    void send(const Answer& answer) {
        if (sent) {
            return;
        }
        sent = true;
        // A later start that went away meanwhile is asked nothing.
        if (QLocalSocket* open = connection.data();
            open != nullptr && open->state() == QLocalSocket::ConnectedState) {
            open->write(encode(answer));
            // Pushes the bytes out now instead of at the next turn of the event loop.
            open->flush();
        }
    }
    // Runs when the last copy of the Reply goes; after an explicit answer, `sent` makes it do
    // nothing.
    ~Line() { send({}); }
};

SingleInstance::Reply::Reply(QLocalSocket* connection) : line_(std::make_shared<Line>()) {
    line_->connection = connection;
}

void SingleInstance::Reply::operator()(const Answer& answer) const {
    line_->send(answer);
}

SingleInstance::SocketFolders SingleInstance::desktopFolders() {
    return {.runtimeFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
            .fallbackFolder =
                QDir(QDir::tempPath()).filePath(QStringLiteral("brevand-%1").arg(geteuid()))};
}

SingleInstance::SocketPlace SingleInstance::socketPlace(const SocketFolders& folders) {
    std::string refusal;
    for (const QString& folder : {folders.runtimeFolder, folders.fallbackFolder}) {
        // QDir takes an empty path as the working folder, so an unset folder has to be passed over
        // here.
        if (folder.isEmpty()) {
            continue;
        }
        const corvella::FileResult privateFolder = corvella::fu_privateFolder(folder.toStdString());
        if (privateFolder) {
            return {.path = QDir(folder).filePath(QStringLiteral("brevand.socket"))};
        }
        refusal += (refusal.empty() ? "" : "; ") + privateFolder.error();
    }
    return {.refusal = "no folder of this user's own for the socket of the one Brevand: " +
                       (refusal.empty() ? std::string("none was given") : refusal)};
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isListening() const {
    return server_ != nullptr && server_->isListening();
}

QString SingleInstance::errorString() const {
    return server_ != nullptr ? server_->errorString() : QString();
}

std::optional<SingleInstance::Answer> SingleInstance::handOver(const Request& request) {
    // Held until this start listens or has handed over; a holder stuck for longer is not
    // waited for.
    QLockFile lock(socketPath_ + QStringLiteral(".lock"));
    static_cast<void>(lock.tryLock(kWaitMs));
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (socket.waitForConnected(kWaitMs)) {
        socket.write(encode(request));
        if (socket.waitForBytesWritten(kWaitMs)) {
            // Other starts need not wait while this one waits for its answer.
            lock.unlock();
            return waitForAnswer(socket);
        }
    }
    // Nobody answers: a socket file left behind is taken over.
    QLocalServer::removeServer(socketPath_);
    server_ = new QLocalServer(this);
    // Must be set before listen, which creates the socket with these access rights.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is still held here and goes when this method returns, so the next start to get it
    // finds a listening socket. A failed listen also returns none; isListening tells the two
    // apart.
    server_->listen(socketPath_);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::readConnections);
    return std::nullopt;
}

SingleInstance::Answer SingleInstance::waitForAnswer(QLocalSocket& socket) {
    // A whole line is looked for before the connection state, so an answer that arrives just
    // before the other side closes is still read.
    while (!socket.canReadLine()) {
        if (socket.state() != QLocalSocket::ConnectedState) {
            return {.status = 1, .text = endedUnanswered};
        }
        // Waits while the running instance works (a batch may take its time); it ends or
        // answers.
        socket.waitForReadyRead(kWaitMs);
    }
    const std::optional<Answer> answer = decodeAnswer(socket.readLine());
    socket.disconnectFromServer();
    return answer.value_or(Answer{.status = 1, .text = endedUnanswered});
}

void SingleInstance::readConnections() {
    while (QLocalSocket* connection = server_->nextPendingConnection()) {
        // A line that has arrived only in part stays buffered until a later readyRead completes
        // it.
        const auto readLines = [this, connection] {
            while (connection->canReadLine()) {
                if (const auto request = decode(connection->readLine())) {
                    // This Reply is a temporary: unless a slot copies it, it is gone once the
                    // signal returns and the later start is told status 0. A slot that answers
                    // later has to keep a copy.
                    emit requested(*request, Reply(connection));
                }
            }
        };
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        connect(connection, &QLocalSocket::readyRead, this, readLines);
        // Lines that came with the connection.
        readLines();
    }
}
