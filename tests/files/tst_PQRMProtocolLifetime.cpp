#include <QtTest>

#include "../support/OnlineDesign.h"
#include "AmplifierPeer.h"
#include "HChassis.h"
#include "HRoot.h"
#include "IHttpRequestBuilder.h"
#include "PQRMProtocol.h"
#include "ProcessorPeer.h"
#include "TText.h"
#include "XTKWHandler.h"

#include <QTemporaryDir>
#include <QTimer>

// A design reload that removes a network amplifier deletes its chassis, and
// with it the protocol, while a status read of the dashboard is under way.
// Every peer of this file lives on 127.0.53.x.
class tst_PQRMProtocolLifetime : public QObject
{
    Q_OBJECT
private slots:
    void reloadRemovingTheAmplifierDeliversNothing_data();
    void reloadRemovingTheAmplifierDeliversNothing();
};

namespace {
// The readings time-out shortened; still many readings ticks.
constexpr int ReadingsTimeoutMs = PQRMProtocol::ReadingsTimeoutMs / 5;

HChassis *amplifierOf(const HRoot &root)
{
    for (int i = 0; i < root.count(); ++i) {
        auto *pChassis = qobject_cast<HChassis *>(root.childAt(i));
        if (pChassis && pChassis->amplifierProtocol())
            return pChassis;
    }
    return nullptr;
}

bool readingsWaitRunning(const PQRMProtocol *pProtocol)
{
    const auto timers = pProtocol->findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
    return std::any_of(timers.begin(), timers.end(), [](const QTimer *pTimer) {
        return pTimer->isActive() && pTimer->interval() == PQRMProtocol::ReadingsTickMs;
    });
}
} // namespace

void tst_PQRMProtocolLifetime::reloadRemovingTheAmplifierDeliversNothing_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("silent");
    // Meters but no slows: the wait would run its whole time-out.
    QTest::newRow("during the readings wait") << 10 << false;
    // The amplifier never answers the first read: the post is still out.
    QTest::newRow("with a post out") << 11 << true;
}

void tst_PQRMProtocolLifetime::reloadRemovingTheAmplifierDeliversNothing()
{
    QFETCH(int, last);
    QFETCH(bool, silent);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ProcessorPeer processor;
    QVERIFY(OnlineDesign::listenAll({&processor}, 53, last + 10));
    const QString amplifierAddress = QStringLiteral("127.0.53.%1").arg(last);
    AmplifierPeer amplifier;
    QVERIFY(amplifier.listen(QHostAddress(amplifierAddress)));
    amplifier.setFrameRate(20);
    const QString with = dir.filePath(QStringLiteral("with-amplifier.tkw"));
    const QString without = dir.filePath(QStringLiteral("without-amplifier.tkw"));
    QVERIFY(OnlineDesign::writeDesign(with, {&processor}, amplifierAddress));
    QVERIFY(OnlineDesign::writeDesign(without, {&processor}));

    HRoot root;
    QVERIFY(importDesignFile(&root, with, false, nullptr));
    QPointer<HChassis> chassis = amplifierOf(root);
    QVERIFY(chassis);
    QPointer<PQRMProtocol> protocol = chassis->amplifierProtocol();
    protocol->setReadingsTimeoutMs(ReadingsTimeoutMs);
    chassis->setOnline(true);
    QTRY_COMPARE(amplifier.openStreams(), 1);
    const int framesBefore = amplifier.framesSent();
    QTRY_VERIFY(amplifier.framesSent() >= framesBefore + 2);
    if (silent)
        amplifier.setHttpMode(AmplifierPeer::HttpSilence);

    // As the dashboard asks: a new request object, handed over.
    int outcomes = 0;
    QPointer<TText> request = new TText;
    request->setRequestKind(1);
    connect(request, &TText::replyValueReady, this, [&outcomes] { ++outcomes; });
    QVERIFY(protocol->sendValue(request));
    if (silent) {
        QTRY_COMPARE(amplifier.statusAnswers().requests().size(), 1);
    } else {
        QTRY_COMPARE(amplifier.statusAnswers().requests().size(), 4);
        QTRY_VERIFY(readingsWaitRunning(protocol));
    }

    QVERIFY(importDesignFile(&root, without, true, nullptr));
    QVERIFY(chassis.isNull());
    QVERIFY(protocol.isNull());
    QVERIFY(!amplifierOf(root));

    // Past the time-out of what was under way: the readings wait, or the
    // builder's transfer time-out of the post out.
    QTest::qWait((silent ? IHttpRequestBuilder::TransferTimeoutMs : ReadingsTimeoutMs) + 500);
    QCOMPARE(outcomes, 0);
    // The chain's last share went with the protocol, and the request with it.
    QTRY_VERIFY(request.isNull());
    QCOMPARE(amplifier.statusAnswers().requests().size(), silent ? 1 : 4);
}

QTEST_GUILESS_MAIN(tst_PQRMProtocolLifetime)
#include "tst_PQRMProtocolLifetime.moc"
