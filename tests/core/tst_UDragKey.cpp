/*
 * Tests the keys that stand for live objects as text, such as a drag payload. Each test asks
 * keyFor for a key, then hands that key or an invented string to find, which gives back a pointer
 * and, if asked, a Match telling Live, NoObject and Nothing apart. The keys sit in a registry
 * shared by the whole process, so cleanup empties it between tests. Object lifetime drives most
 * cases: a key must hold while its object lives and name nothing afterwards.
 */
#include <QtTest>

#include "UDragKey.h"

#include <memory>
#include <vector>

class tst_UDragKey : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this after every test function and every data row, so no key registered by one
    // case can be found by the next.
    void cleanup() { UDragKey::clear(); }
    void liveObjectKeepsItsKey();
    void payloadsNamingNothing_data();
    void payloadsNamingNothing();
    void destroyedObjectNamesNothing();
    void kindsDoNotCross();
    void zeroNamesNoObject();
    void reusedAddressGetsNewKeyWhileManyLive();
};

void tst_UDragKey::liveObjectKeepsItsKey()
{
    QObject node;
    const QString key = UDragKey::keyFor(UDragKey::Node, &node);
    QVERIFY(key.startsWith(QStringLiteral("node:")));
    QCOMPARE(UDragKey::keyFor(UDragKey::Node, &node), key);
    UDragKey::Match match = UDragKey::Nothing;
    QCOMPARE(UDragKey::find<QObject>(UDragKey::Node, key, &match), &node);
    QCOMPARE(match, UDragKey::Live);

    QObject other;
    QVERIFY(UDragKey::keyFor(UDragKey::Node, &other) != key);
}

void tst_UDragKey::payloadsNamingNothing_data()
{
    QTest::addColumn<QString>("payload");
    QObject node;
    // The bare address of an object is not a key, even if the node made later in the test lands on
    // the same address.
    QTest::newRow("decimal address") << QString::number(quintptr(&node));
    QTest::newRow("another process") << QStringLiteral("node:1234abcd:1");
    QTest::newRow("unknown serial") << QStringLiteral("node:%1:999999").arg(QStringLiteral("x"));
    QTest::newRow("garbage") << QStringLiteral("node:%%:;DROP");
    QTest::newRow("empty") << QString();
    QTest::newRow("minus one") << QStringLiteral("-1");
}

void tst_UDragKey::payloadsNamingNothing()
{
    QFETCH(QString, payload);
    QObject node;
    // Registers a live node, so each payload is refused while the registry has something to find,
    // not because it is empty.
    UDragKey::keyFor(UDragKey::Node, &node);
    // Starts at the opposite of the expected value, so the comparison below passes only if find
    // writes the result on failure too.
    UDragKey::Match match = UDragKey::Live;
    QVERIFY(!UDragKey::find<QObject>(UDragKey::Node, payload, &match));
    QCOMPARE(match, UDragKey::Nothing);
}

void tst_UDragKey::destroyedObjectNamesNothing()
{
    auto *node = new QObject;
    const QString key = UDragKey::keyFor(UDragKey::Node, node);
    delete node;
    UDragKey::Match match = UDragKey::Live;
    QVERIFY(!UDragKey::find<QObject>(UDragKey::Node, key, &match));
    QCOMPARE(match, UDragKey::Nothing);

    // A new object, even at the same address, gets a key of its own.
    QObject again;
    QVERIFY(UDragKey::keyFor(UDragKey::Node, &again) != key);
}

void tst_UDragKey::kindsDoNotCross()
{
    QObject panel;
    const QString key = UDragKey::keyFor(UDragKey::Panel, &panel);
    QVERIFY(key.startsWith(QStringLiteral("panel:")));
    QVERIFY(!UDragKey::find<QObject>(UDragKey::Node, key));
    QCOMPARE(UDragKey::find<QObject>(UDragKey::Panel, key), &panel);
}

void tst_UDragKey::zeroNamesNoObject()
{
    UDragKey::Match match = UDragKey::Live;
    // The pointer is null here just as for an unknown key; only match tells a deliberate "no
    // object" from a payload that names nothing.
    QVERIFY(!UDragKey::find<QObject>(UDragKey::Node, UDragKey::noObjectKey(), &match));
    QCOMPARE(match, UDragKey::NoObject);
    QCOMPARE(UDragKey::keyFor<QObject>(UDragKey::Node, nullptr), QStringLiteral("0"));
}

void tst_UDragKey::reusedAddressGetsNewKeyWhileManyLive()
{
    // Many live keys, so the registry is not pruned at every key; an object
    // made at the very address of a dead one must still get a key of its own,
    // and the dead one's key must name nothing.
    std::vector<std::unique_ptr<QObject>> live(300);
    QStringList liveKeys;
    for (auto &object : live) {
        object = std::make_unique<QObject>();
        liveKeys << UDragKey::keyFor(UDragKey::Node, object.get());
    }
    // Placement new into one buffer forces the address reuse that the heap would give only by
    // chance. The objects must be ended by explicit destructor calls, since delete may not be used
    // on this storage.
    alignas(QObject) unsigned char storage[sizeof(QObject)];
    auto *first = new (storage) QObject;
    const QString firstKey = UDragKey::keyFor(UDragKey::Node, first);
    first->~QObject();
    auto *second = new (storage) QObject;
    QCOMPARE(static_cast<void *>(second), static_cast<void *>(first));
    const QString secondKey = UDragKey::keyFor(UDragKey::Node, second);
    QVERIFY(secondKey != firstKey);
    QVERIFY(!UDragKey::find<QObject>(UDragKey::Node, firstKey));
    QCOMPARE(UDragKey::find<QObject>(UDragKey::Node, secondKey), second);
    second->~QObject();

    // Dying in bulk drops no live key.
    std::vector<std::unique_ptr<QObject>> dying(1000);
    for (auto &object : dying) {
        object = std::make_unique<QObject>();
        UDragKey::keyFor(UDragKey::Node, object.get());
    }
    dying.clear();
    // Each transient dies at the end of its pass, leaving a thousand more dead entries, one at a
    // time instead of in bulk.
    for (int i = 0; i < 1000; ++i) {
        QObject transient;
        UDragKey::keyFor(UDragKey::Node, &transient);
    }
    // Checks both directions for all 300 survivors: the object still yields its first key, and
    // that key still finds the object.
    for (size_t i = 0; i < live.size(); ++i) {
        QCOMPARE(UDragKey::keyFor(UDragKey::Node, live[i].get()), liveKeys.at(int(i)));
        QCOMPARE(UDragKey::find<QObject>(UDragKey::Node, liveKeys.at(int(i))), live[i].get());
    }
}

QTEST_GUILESS_MAIN(tst_UDragKey)
#include "tst_UDragKey.moc"
