// The online session on its own: a document of two simulated processors and
// no window goes online, polls its shown panel, puts the next poll off after a
// write and goes offline.
#include <QtTest>

#include "CComposite.h"
#include "HChassis.h"
#include "HRoot.h"
#include "IComposite.h"
#include "MOnlineSession.h"
#include "PProtocol.h"

#include "support/FakeDocument.h"
#include "support/OnlineDesign.h"
#include "support/SceneFixture.h"
#include "support/TestTransform.h"

namespace {

const QString BothRunning =
    QStringLiteral("Rack 1 - Online - Running\n\nRack 2 - Online - Running\n\n");

// The design loaded into a document showing one panel, and the session on it.
struct Session
{
    Session()
    {
        const QString design = dir.filePath(QStringLiteral("plan.tkw"));
        ready = OnlineDesign::listenAll({&first, &second}, 77, 1)
                && OnlineDesign::writeDesign(design, {&first, &second})
                && document.loadDesign(design);
        SceneFixture::build(document, {{QStringLiteral("A"), 1}});
        document.setCurrentPanel(SceneFixture::panel(document, QStringLiteral("A1")));
        document.refreshPageState();
        // As controls bound to both would mark them.
        for (int n : {1, 2}) {
            HChassis *used = chassis(n);
            ready = ready && used;
            if (used)
                used->setFlags(NodeHasUsedChild);
        }
        session.initialize();
    }
    ~Session()
    {
        if (session.isOnline())
            session.setOnline(false);
    }
    // Processor n, from 1.
    HChassis *chassis(int number) const
    {
        QList<HNode *> nodes;
        document.rootNode()->collectByCategory(QStringLiteral("Chassis"), &nodes);
        return qobject_cast<HChassis *>(nodes.value(number - 1));
    }
    QString indicator() const { return document.properties.value("connectInd").toString(); }
    // As Go Online does it.
    bool goOnline()
    {
        session.setOnline(true);
        session.updateInterfaces();
        return QTest::qWaitFor(
            [this] { return first.openConnections() == 1 && second.openConnections() == 1; });
    }

    QTemporaryDir dir;
    ProcessorPeer first;
    ProcessorPeer second;
    FakeDocument document;
    MOnlineSession session{document};
    bool ready = false;
};

} // namespace

class tst_MOnlineSession : public QObject
{
    Q_OBJECT
private slots:
    void goesOnlineAndOffline();
    void pollsTheShownPanelEachTick();
    void writeDefersTheNextPoll();
};

void tst_MOnlineSession::goesOnlineAndOffline()
{
    Session s;
    QVERIFY(s.ready);
    QVERIFY(s.document.currentPanel());
    QCOMPARE(s.session.pollingTimer().parent(), &s.document);
    QCOMPARE(s.session.pollingTimer().objectName(), QStringLiteral("polling"));
    QVERIFY(!s.session.pollingTimer().isActive());
    QSignalSpy indicator(&s.session, &MOnlineSession::indicatorChanged);

    QVERIFY(s.goOnline());
    QCOMPARE(s.session.interfaces()->count(), 2);
    QVERIFY(s.session.isOnline());
    QVERIFY(s.session.isPolling());
    QVERIFY(s.document.currentPanel()->polling());
    QVERIFY(s.session.pollingTimer().isActive());
    QCOMPARE(s.session.pollingTimer().interval(), MOnlineSession::PollingPeriodMs);
    QTRY_COMPARE(s.session.networkStatusText(), BothRunning);
    // Both transports up: the indicator turns green, on the view and by signal.
    QTRY_VERIFY(s.indicator().endsWith(QStringLiteral("/indicator_grn.png")));
    QCOMPARE(indicator.last().at(0).toString(), s.indicator());
    // Each protocol hears its writes' effect on the session's document.
    QCOMPARE(s.chassis(1)->protocol()->model(), &s.document);
    QCOMPARE(s.chassis(2)->protocol()->model(), &s.document);

    s.session.setOnline(false);
    QVERIFY(!s.session.isOnline());
    QVERIFY(!s.session.isPolling());
    QVERIFY(!s.document.currentPanel()->polling());
    QVERIFY(!s.session.pollingTimer().isActive());
    QTRY_COMPARE(s.first.openConnections(), 0);
    QTRY_COMPARE(s.second.openConnections(), 0);
    QTRY_VERIFY(s.indicator().endsWith(QStringLiteral("/indicator_red.png")));
}

void tst_MOnlineSession::pollsTheShownPanelEachTick()
{
    Session s;
    QVERIFY(s.ready);
    s.session.setPollingPeriodMs(50);
    QVERIFY(s.goOnline());
    QSignalSpy ticks(&s.session.pollingTimer(), &QTimer::timeout);
    // A cleared flag is set again by the next tick.
    s.session.setPollingFlag(false);
    QVERIFY(!s.document.currentPanel()->polling());
    QTRY_VERIFY(ticks.size() >= 2);
    QVERIFY(s.session.isPolling());
    QVERIFY(s.document.currentPanel()->polling());
    QCOMPARE(s.session.pollingTimer().interval(), 50);
}

void tst_MOnlineSession::writeDefersTheNextPoll()
{
    Session s;
    QVERIFY(s.ready);
    QVERIFY(s.goOnline());
    QTRY_COMPARE(s.session.networkStatusText(), BothRunning);
    PProtocol *protocol = s.chassis(1)->protocol();
    QVERIFY(protocol);

    // Let part of the period run out, then write: a full period lies ahead again.
    QTRY_VERIFY(s.session.pollingTimer().remainingTime() < MOnlineSession::PollingPeriodMs - 100);
    TestTransform gain(s.document.rootNode()->findByNumber(101));
    gain.bind(0, 3, 0);
    gain.setValueText(QStringLiteral("1"));
    // The next tick's time from before the write, which restarts the timer.
    QElapsedTimer sinceWrite;
    qint64 tickAt = -1;
    QObject ticks;
    connect(&s.session.pollingTimer(), &QTimer::timeout, &ticks, [&] {
        if (tickAt < 0)
            tickAt = sinceWrite.elapsed();
    });
    sinceWrite.start();
    QVERIFY(protocol->sendValue(&gain));
    QVERIFY(!s.session.isPolling());
    QVERIFY(!s.document.currentPanel()->polling());
    QVERIFY(s.session.pollingTimer().isActive());
    QTRY_COMPARE(s.first.attribute(QStringLiteral("\"Gain 1\">3")), QStringLiteral("1"));
    QTRY_VERIFY_WITH_TIMEOUT(tickAt >= 0, 30000);
    // A period after the write, 250 ms; a timer it did not restart ticks
    // within 150 ms. Halfway, on the wall clock, which the timer follows.
    QVERIFY2(tickAt >= 200, qPrintable(QString::number(tickAt)));
    // That tick polls again.
    QVERIFY(s.session.isPolling());

    // Offline a write starts no timer.
    s.session.setOnline(false);
    s.session.deferPolling();
    QVERIFY(!s.session.pollingTimer().isActive());
}

QTEST_MAIN(tst_MOnlineSession)
#include "tst_MOnlineSession.moc"
