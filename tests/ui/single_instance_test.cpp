// One Brevand per user: a later start hands its files to the running one over a local socket.
#include <QTest>

#include "support/temp_tree.h"
#include "ui/single_instance.h"
#include "ui_test_support.h"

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
        SingleInstance second(socket);
        QVERIFY(second.handOver(files));
        QVERIFY(!second.isListening());
        SingleInstance third(socket);
        QVERIFY(third.handOver({}));
        SingleInstance atLogin(socket);
        QVERIFY(atLogin.handOver({.show = false}));
        QTRY_COMPARE(received.size(), std::size_t{3});
        QCOMPARE(received[0], files);
        QCOMPARE(received[1], SingleInstance::Request{});
        QCOMPARE(received[2], SingleInstance::Request{.show = false});
    }

    // A socket left behind by a Brevand that crashed is taken over.
    void aSocketNobodyAnswersIsTakenOver() {
        testsupport::TempTree tree;
        const std::string socket = tree.write("brevand.socket", "left behind");
        SingleInstance start(QString::fromStdString(socket));
        QVERIFY(!start.handOver({}));
        QVERIFY(start.isListening());
    }
};

BREVAND_UI_TEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
