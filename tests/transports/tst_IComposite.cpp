/*
 * Checks how a composite passes calls on to its member transports and joins their answers. The
 * members are fakes that return a fixed answer and count the calls reaching them, so a test
 * compares the composite's result with what each member saw. Further tests cover the empty
 * composite, duplicate and null members, and clearing with and without deleting the members.
 */
#include <QtTest>

#include "IComposite.h"

namespace {

// A member that answers open and close as told and counts what reached it.
class FakeTransport : public IInterface
{
public:
    explicit FakeTransport(bool answer = true, bool connected = false)
        : m_answer(answer)
    {
        // Sets the base class's flag directly, since the fake's open() only counts and leaves the
        // connection state as it was.
        m_bConnected = connected;
    }
    bool open() override
    {
        ++opens;
        return m_answer;
    }
    // Logged so that a test can tell whether close came before deletion.
    ~FakeTransport() override
    {
        if (pLog)
            pLog->append(QStringLiteral("delete"));
    }
    bool close() override
    {
        ++closes;
        if (pLog)
            pLog->append(QStringLiteral("close"));
        return m_answer;
    }
    void ensureOpen() override { ++ensures; }
    void forceClose() override { ++forces; }
    void notifyProtocol() override { ++notices; }

    int opens = 0;
    int closes = 0;
    int ensures = 0;
    int forces = 0;
    int notices = 0;
    // Not owned. The list must outlive the transport, because the destructor still writes to it.
    QStringList *pLog = nullptr;

private:
    bool m_answer;
};

} // namespace

class tst_IComposite : public QObject
{
    Q_OBJECT
private slots:
    void emptyCompositeOpensAndCloses();
    void resultNeedsEveryMember_data();
    void resultNeedsEveryMember();
    void addKeepsOneEntryAndSkipsNull();
    void operationsReachEveryMember();
    void clearWithDeleteClosesAndDeletes();
    void clearWithoutDeleteKeepsMembers();
};

void tst_IComposite::emptyCompositeOpensAndCloses()
{
    // With no member to fail, open and close both answer true, while send reports 0 bytes.
    IComposite composite;
    QVERIFY(composite.open());
    QVERIFY(composite.close());
    QCOMPARE(composite.count(), 0);
    QCOMPARE(composite.connectedCount(), 0);
    QCOMPARE(composite.typeName(), QStringLiteral("Null Interface"));
    QCOMPARE(composite.send("x", 1, WaitAck, "", 200), 0);
}

void tst_IComposite::resultNeedsEveryMember_data()
{
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("second");
    QTest::newRow("both answer true") << true << true;
    QTest::newRow("first fails") << false << true;
    QTest::newRow("last fails") << true << false;
}

void tst_IComposite::resultNeedsEveryMember()
{
    QFETCH(bool, first);
    QFETCH(bool, second);
    // Declared before the composite, so the members are destroyed after it and it holds no
    // dangling pointer.
    FakeTransport a(first), b(second);
    IComposite composite;
    composite.add(&a);
    composite.add(&b);
    // In the row "first fails" this is false && true, so false is expected, yet the sum of opens
    // below must still be 1 + 1 = 2.
    QCOMPARE(composite.open(), first && second);
    QCOMPARE(composite.close(), first && second);
    // A failing member does not keep the others from being asked.
    QCOMPARE(a.opens + b.opens, 2);
    QCOMPARE(a.closes + b.closes, 2);
}

void tst_IComposite::addKeepsOneEntryAndSkipsNull()
{
    FakeTransport connected(true, true), idle;
    IComposite composite;
    composite.add(&connected);
    composite.add(&connected);
    composite.add(nullptr);
    composite.add(&idle);
    // Four calls to add leave two entries: the repeated pointer and the null are skipped.
    QCOMPARE(composite.count(), 2);
    QCOMPARE(composite.connectedCount(), 1);
    QVERIFY(composite.open());
    // One open shows that the repeated member is not asked twice.
    QCOMPARE(connected.opens, 1);
}

void tst_IComposite::operationsReachEveryMember()
{
    FakeTransport a(true, true), b;
    IComposite composite;
    composite.add(&a);
    composite.add(&b);
    // The spies listen to the members, not to the composite: emitState makes each member announce
    // its own state.
    QSignalSpy stateA(&a, &IInterface::interfaceStateChanged);
    QSignalSpy stateB(&b, &IInterface::interfaceStateChanged);

    composite.emitState();
    composite.ensureOpen();
    composite.forceClose();
    composite.notifyProtocol();

    QCOMPARE(stateA.count(), 1);
    QCOMPARE(stateA.first().first().toBool(), true);
    QCOMPARE(stateB.count(), 1);
    QCOMPARE(stateB.first().first().toBool(), false);
    for (const FakeTransport *member : {&a, &b}) {
        QCOMPARE(member->ensures, 1);
        QCOMPARE(member->forces, 1);
        QCOMPARE(member->notices, 1);
    }
}

void tst_IComposite::clearWithDeleteClosesAndDeletes()
{
    QStringList log;
    // On the heap, because clear(true) deletes the members.
    auto *a = new FakeTransport;
    auto *b = new FakeTransport;
    a->pLog = &log;
    QSignalSpy goneA(a, &QObject::destroyed);
    QSignalSpy goneB(b, &QObject::destroyed);

    IComposite composite;
    composite.add(a);
    composite.add(b);
    composite.clear(true);
    QCOMPARE(composite.count(), 0);
    QCOMPARE(goneA.count(), 1);
    QCOMPARE(goneB.count(), 1);
    // Only the first member has the log, so the list must hold exactly one close followed by its
    // deletion.
    QCOMPARE(log, (QStringList{"close", "delete"}));
}

void tst_IComposite::clearWithoutDeleteKeepsMembers()
{
    FakeTransport a;
    QSignalSpy gone(&a, &QObject::destroyed);
    IComposite composite;
    composite.add(&a);
    composite.clear(false);
    QCOMPARE(composite.count(), 0);
    // clear(false) just forgets the member: it is neither closed nor destroyed.
    QCOMPARE(a.closes, 0);
    QCOMPARE(gone.count(), 0);
}

QTEST_GUILESS_MAIN(tst_IComposite)
#include "tst_IComposite.moc"
