/*
 * Feeds requests into a subscription registry through subscribe(), whose answer "POLL", "SUB" or
 * an empty string tells the transform what to do next, and hands reply lines to dispatchReply(),
 * which returns the registrations they belong to. The cases depend on both directions arriving at
 * the same key, so replyKey() is checked on its own with a table of lines. Most cases work without
 * a client. The reset case exchanges lines with the peer of a ProcessorLink and therefore needs a
 * running event loop and checks that wait.
 */
#include <QtTest>

#include "RoutingInfo.h"
#include "SMSubscriptionManager.h"
#include "support/ProcessorLink.h"
#include "support/RecordingTransform.h"

namespace {
const QString Request = QStringLiteral("GA\"g\">1\r");

// Reduces registrations to their transforms, keeping the order of dispatch, so that a test can
// compare whole lists by pointer. Neither the registrations nor the transforms are owned here, and
// the transforms are not dereferenced.
QList<TTransform *> targets(const QList<RoutingInfo *> &infos)
{
    QList<TTransform *> out;
    for (const RoutingInfo *pInfo : infos)
        out.append(pInfo->m_pTarget);
    return out;
}
} // namespace

class tst_SMSubscriptionManager : public QObject
{
    Q_OBJECT
private slots:
    void firstRequestFilesTheProbe();
    void newestOfTwoTransformsPolls();
    void subscriptionModeSubscribesOnce();
    void replyKeys_data();
    void replyKeys();
    void meterReplyInLowerCaseFindsUpperCase();
    void resetSendsOneUnsubscribe();
    void attachingOtherTransportSendsNoProbe();
    void destroyedTransformLeavesTheRegistry();
    void zoneChangeEmptiesTheRegistry();
};

void tst_SMSubscriptionManager::firstRequestFilesTheProbe()
{
    SMSubscriptionManager registry;
    RecordingTransform a;
    QCOMPARE(registry.subscribe(Request, 0, &a, QString()), QStringLiteral("POLL"));
    QVERIFY(registry.isFiled(QStringLiteral("SUB")));
    QVERIFY(registry.isFiled(QStringLiteral("GA\"g\">1")));
    // The two registrations are the probe "SUB", which the registry files by itself, and the
    // request, whose key is the command without its closing carriage return.
    QCOMPARE(registry.registrationCount(), 2);
    // Raw commands are keyed with a comma.
    registry.subscribe(QStringLiteral("GRC 5\r"), 9, &a, QString());
    QVERIFY(registry.isFiled(QStringLiteral("GRC 5,")));
}

void tst_SMSubscriptionManager::newestOfTwoTransformsPolls()
{
    SMSubscriptionManager registry;
    RecordingTransform a, b;
    QCOMPARE(registry.subscribe(Request, 0, &a, QString()), QStringLiteral("POLL"));
    // From here b is the newest registration and takes over the polling. Its first call still gets
    // an empty answer, a gets one from now on as well, and b's second call gets "POLL". Two
    // transforms on one key thus cause one poll per round, not two.
    QCOMPARE(registry.subscribe(Request, 0, &b, QString()), QString());
    QCOMPARE(registry.subscribe(Request, 0, &a, QString()), QString());
    QCOMPARE(registry.subscribe(Request, 0, &b, QString()), QStringLiteral("POLL"));
    // One reply serves both transforms, the newest first. The order of this list is part of the
    // check.
    QCOMPARE(targets(registry.dispatchReply(QStringLiteral("GA\"g\">1=5"))),
             (QList<TTransform *>{&b, &a}));
}

void tst_SMSubscriptionManager::subscriptionModeSubscribesOnce()
{
    SMSubscriptionManager registry;
    registry.setMode(true);
    RecordingTransform a;
    QCOMPARE(registry.subscribe(Request, 0, &a, QString()), QStringLiteral("SUB"));
    QCOMPARE(registry.subscribe(Request, 0, &a, QString()),
             QStringLiteral("SUB")); // not yet subscribed
    // Registering the SUB command itself, with the key in quotes, is what marks the key as
    // subscribed. Until then the plain request is answered with "SUB" again and again; afterwards
    // the answer is empty, because the processor is expected to report changes unasked.
    QCOMPARE(registry.subscribe(QStringLiteral("SUB \"GA\"g\">1\""), 0, &a, QString()),
             QStringLiteral("SUB"));
    QCOMPARE(registry.subscribe(Request, 0, &a, QString()), QString());
    // Parameter sets subscribe under their own key.
    QCOMPARE(registry.subscribe(QStringLiteral("S"), 4, &a, QStringLiteral("GS \r")),
             QStringLiteral("SUB"));
    // The key comes from the fourth argument, "GS \r" without its trailing blank and carriage
    // return, and not from the command "S". That is why the SUB command for "GS" silences the next
    // request.
    registry.subscribe(QStringLiteral("SUB \"GS\""), 4, &a, QString());
    QCOMPARE(registry.subscribe(QStringLiteral("S"), 4, &a, QStringLiteral("GS \r")), QString());
}

void tst_SMSubscriptionManager::replyKeys_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    // A value line is cut at its equals sign. The blank inside the quoted name stays in the key,
    // so blanks cannot serve as a general separator.
    QTest::newRow("value") << "GA\"Gain 1\">3=-10.0"
                           << "GA\"Gain 1\">3";
    QTest::newRow("probe") << "SUB,yes"
                           << "SUB";
    QTest::newRow("group") << "GG 1a,-20"
                           << "GG 1a";
    QTest::newRow("parameter set") << "S 1f"
                                   << "S";
    QTest::newRow("meter") << "GL 1a [1,2,3,4]"
                           << "GL 1a";
    // The comma stays in this key, matching the "GRC 5," form used when a request is filed. The
    // further comma inside the brackets must not make the line unreadable, as it does for "a,b,c".
    QTest::newRow("room combining") << "GRC 2,[1,2]"
                                    << "GRC 2,";
    QTest::newRow("room combining without comma") << "GRC 2"
                                                  << "GRC 2,";
    QTest::newRow("subscription confirmed") << "SUB \"GA\"g\">1\",yes"
                                            << "SUB \"GA\"g\">1\"";
    QTest::newRow("two equals") << "a=b=c"
                                << "";
    QTest::newRow("three commas") << "a,b,c"
                                  << "";
    QTest::newRow("one word") << "word"
                              << "";
    QTest::newRow("meter without slot") << "GL"
                                        << "";
    QTest::newRow("meter slot alone") << "GL 1a"
                                      << "GL 1a";
    // Tabs separate like blanks, and the key is rebuilt with one blank: "GL", tab, "1a" gives "GL
    // 1a".
    QTest::newRow("meter after a tab") << "GL\t1a\t50 50"
                                       << "GL 1a";
    // Separators are not merged. The second blank ends an empty slot, so the key is "GL " and the
    // "1a" behind it is lost.
    QTest::newRow("meter with two blanks") << "GL  1a 50"
                                           << "GL ";
    QTest::newRow("meter with an equals") << "GL 1a=50"
                                          << "GL 1a";
}

void tst_SMSubscriptionManager::replyKeys()
{
    QFETCH(QString, line);
    QFETCH(QString, key);
    QCOMPARE(SMSubscriptionManager::replyKey(line), key);
}

void tst_SMSubscriptionManager::meterReplyInLowerCaseFindsUpperCase()
{
    SMSubscriptionManager registry;
    RecordingTransform meter;
    registry.subscribe(QStringLiteral("GL 1A\r"), 10, &meter, QString());
    // The request was filed with "1A". The reply has to reach the meter in either spelling of the
    // hexadecimal slot.
    QCOMPARE(targets(registry.dispatchReply(QStringLiteral("GL 1a [1,2,3,4]"))),
             QList<TTransform *>{&meter});
    QCOMPARE(targets(registry.dispatchReply(QStringLiteral("GL 1A [1,2,3,4]"))),
             QList<TTransform *>{&meter});
}

void tst_SMSubscriptionManager::resetSendsOneUnsubscribe()
{
    ProcessorLink link("127.0.19.81");
    // What goes over the wire is counted, not the reply time-out: no resends.
    link.client.replyTimeoutMs = PatientTcpClient::LongReplyWaitMs;
    link.peer.setSubscriptionsSupported(true);
    // The link must stand before the client is attached, since the probe goes out at once only on
    // a running client.
    QVERIFY(link.connect());
    SMSubscriptionManager registry;
    registry.attachClient(&link.client);
    // Attached to a running client whose mode is unknown: the probe goes.
    QTRY_COMPARE(link.peer.received(), QByteArrayList{"SUB"});
    RecordingTransform a;
    registry.setMode(true);
    registry.subscribe(Request, 0, &a, QString());
    // Registers the confirmed subscription. Without this call the registry would hold a plain
    // request and no subscription to cancel.
    registry.subscribe(QStringLiteral("SUB \"GA\"g\">1\""), 0, &a, QString());

    registry.unsubscribeAll(true);
    // The registry is empty as soon as the call returns, while the cancelling line may still be on
    // its way. What the peer saw is therefore looked at only after the waiting check below.
    QCOMPARE(registry.keyCount(), 0);
    QTRY_COMPARE(link.protocol.lines.size(), 2); // the probe's answer and the confirmation
    // Three keys were filed: the probe, the request and the SUB command. They lead to a single UNS
    // line, which carries the request's key in quotes.
    QCOMPARE(link.peer.received(), (QByteArrayList{"SUB", "UNS \"GA\"g\">1\""}));
    QCOMPARE(link.peer.bytesReceived(), 4 + 14);
    QCOMPARE(link.client.errorCount(), 0);
}

void tst_SMSubscriptionManager::attachingOtherTransportSendsNoProbe()
{
    SMSubscriptionManager registry;
    IInterface transport;
    registry.attachClient(&transport);
    QVERIFY(registry.isFiled(QStringLiteral("SUB")));
    // Attaching files the probe even though no request has been made yet.
    QCOMPARE(registry.registrationCount(), 1);
    registry.unsubscribeAll(true); // nothing to send through
    QCOMPARE(registry.keyCount(), 0);
}

void tst_SMSubscriptionManager::destroyedTransformLeavesTheRegistry()
{
    SMSubscriptionManager registry;
    RecordingTransform kept;
    auto *pGone = new RecordingTransform;
    registry.subscribe(Request, 0, &kept, QString());
    registry.subscribe(Request, 0, pGone, QString());
    registry.subscribe(QStringLiteral("GG 1\r"), 5, pGone, QString());
    // The transform is deleted without being taken out of the registry first. The registry has to
    // notice the destruction by itself, or later dispatches would hand out a dangling pointer.
    delete pGone;
    QCOMPARE(targets(registry.dispatchReply(QStringLiteral("GA\"g\">1=5"))),
             QList<TTransform *>{&kept});
    // A key disappears together with its last transform, while the key shared with the surviving
    // transform remains.
    QVERIFY(!registry.isFiled(QStringLiteral("GG 1")));
    QVERIFY(registry.dispatchReply(QStringLiteral("GG 1,5")).isEmpty());
}

void tst_SMSubscriptionManager::zoneChangeEmptiesTheRegistry()
{
    SMSubscriptionManager registry;
    RecordingTransform a;
    registry.subscribe(Request, 0, &a, QString());
    registry.onSelectedZoneChanged();
    // The probe's key goes too, not just the keys of the transforms.
    QCOMPARE(registry.keyCount(), 0);
    // The next registration files the probe again.
    registry.subscribe(Request, 0, &a, QString());
    QVERIFY(registry.isFiled(QStringLiteral("SUB")));
}

QTEST_GUILESS_MAIN(tst_SMSubscriptionManager)
#include "tst_SMSubscriptionManager.moc"
