// Property links: reads and writes by position in a list of names, straight
// or converted, across objects of different types, and the connections
// that stand in for bindings.
#include <QtTest>

#include "WPropertyLinks.h"

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>

namespace {

// The scale has no change signal, which the test of follow() needs. The starting values are what
// the reading tests expect.
class Source : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int size MEMBER m_size NOTIFY sizeChanged)
    Q_PROPERTY(QColor colour MEMBER m_colour NOTIFY colourChanged)
    Q_PROPERTY(double scale MEMBER m_scale)

public:
    int m_size = 14;
    QColor m_colour = Qt::red;
    double m_scale = 1.5;

signals:
    void sizeChanged();
    void colourChanged();
};

// The same names in another order, with other types.
class Other : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double scale MEMBER m_scale)
    Q_PROPERTY(QColor colour MEMBER m_colour)
    Q_PROPERTY(double size MEMBER m_size)

public:
    // With the order turned round, a property index kept from Source would find the scale of 0.25
    // where the size of 2.5 is meant. No value here equals its namesake in Source, so such a
    // mix-up shows.
    double m_scale = 0.25;
    QColor m_colour = Qt::blue;
    double m_size = 2.5;
};

// Enumerations of an int's size and of another size.
class Aligned : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Side side MEMBER m_side NOTIFY sideChanged)
    Q_PROPERTY(Wide wide MEMBER m_wide)

public:
    enum Side { Left = 1, Right = 2 };
    Q_ENUM(Side)
    enum class Wide : qint64 { Near = 1, Far = Q_INT64_C(0x100000000) };
    // Q_ENUM makes the enumeration known to the meta-object system, so that the property is seen
    // as an enumeration with a size of its own.
    Q_ENUM(Wide)

    Side m_side = Left;
    // Starts with a bit set above the low 32. If a write of Near changed only the low four bytes,
    // the result would be 0x100000001 and not 1, and the comparison would fail.
    Wide m_wide = Wide::Far;

signals:
    void sideChanged();
};

// The tests look the slot up by its signature, so changed() has to stay a declared slot without
// arguments.
class Receiver : public QObject
{
    Q_OBJECT

public:
    int calls = 0;

public slots:
    void changed() { ++calls; }
};

// Positions in the list of names that links() builds. The two must keep the same order.
enum Name { Size, Colour, Scale, Missing };

const WPropertyLinks &links()
{
    // Built on the first call and then shared by the tests that use links(), so one object meets
    // both Source and Other.
    static const WPropertyLinks names{"size", "colour", "scale", "missing"};
    return names;
}

} // namespace

class tst_WPropertyLinks : public QObject
{
    Q_OBJECT

private slots:
    void readsStraightOrConverted();
    void writesStraightOrConverted();
    void intsGoIntoEnumerations();
    void typesTakenInTurnKeepTheirOwnNames();
    void missingNamesReadNothingAndWriteNothing();
    void followsOnlyWhatSignalsItsChanges();
    void findsAnyNameOnceWhateverItsAddress();
    void typesOfFreedEnginesAreNotTakenForNewOnes();
};

void tst_WPropertyLinks::readsStraightOrConverted()
{
    Source source;
    QCOMPARE(links().read<int>(&source, Size), 14);
    // An int asked for as a double goes through a variant, never as raw bytes.
    QCOMPARE(links().read<double>(&source, Size), 14.0);
    QCOMPARE(links().read<QColor>(&source, Colour), QColor(Qt::red));
    QCOMPARE(links().read<double>(&source, Scale), 1.5);
}

void tst_WPropertyLinks::writesStraightOrConverted()
{
    Source source;
    QSignalSpy sized(&source, &Source::sizeChanged);
    links().write(&source, Size, 20);
    QCOMPARE(source.m_size, 20);
    // A double written to an int property is converted: 7.0 is stored as 7.
    links().write(&source, Size, 7.0);
    QCOMPARE(source.m_size, 7);
    // The size went from 14 to 20 to 7. Both the straight and the converted write must go through
    // the property, or the change signal would be missing.
    QCOMPARE(sized.count(), 2);
    links().write(&source, Colour, QColor(Qt::green));
    QCOMPARE(source.m_colour, QColor(Qt::green));
}

void tst_WPropertyLinks::intsGoIntoEnumerations()
{
    // Positions count from 0 in this list: side is 0 and wide is 1.
    static const WPropertyLinks names{"side", "wide"};
    Aligned aligned;
    QSignalSpy changed(&aligned, &Aligned::sideChanged);
    names.write(&aligned, 0, int(Aligned::Right));
    QCOMPARE(aligned.m_side, Aligned::Right);
    QCOMPARE(changed.count(), 1);
    // An enumeration wider than an int takes the value whole.
    names.write(&aligned, 1, int(Aligned::Wide::Near));
    QCOMPARE(aligned.m_wide, Aligned::Wide::Near);
}

void tst_WPropertyLinks::typesTakenInTurnKeepTheirOwnNames()
{
    Source source;
    Other other;
    // Three turns, so that each type is met again after the other has been in between. The first
    // turn alone would show only first lookups.
    for (int turn = 0; turn < 3; ++turn) {
        QCOMPARE(links().read<double>(&source, Scale), 1.5);
        QCOMPARE(links().read<double>(&other, Scale), 0.25);
        // Same position as the size in Source, but a double and declared last here.
        QCOMPARE(links().read<double>(&other, Size), 2.5);
        QCOMPARE(links().read<int>(&source, Size), 14);
        QCOMPARE(links().read<QColor>(&other, Colour), QColor(Qt::blue));
    }
}

void tst_WPropertyLinks::missingNamesReadNothingAndWriteNothing()
{
    Source source;
    QVERIFY(links().has(&source, Size));
    QVERIFY(!links().has(&source, Missing));
    QVERIFY(!links().has(nullptr, Size));
    // A missing name or a null object reads as a default value, which is 0 for an int.
    QCOMPARE(links().read<int>(&source, Missing), 0);
    QCOMPARE(links().read<int>(nullptr, Size), 0);
    links().write(&source, Missing, 5);
    QCOMPARE(source.property("missing"), QVariant());
    // QObject::setProperty() would add a dynamic property for an unknown name. The write must
    // leave no such trace.
    QVERIFY(source.dynamicPropertyNames().isEmpty());
}

void tst_WPropertyLinks::followsOnlyWhatSignalsItsChanges()
{
    Source source;
    Receiver receiver;
    // follow() takes the slot as a method index. indexOfSlot() gives -1 for an unknown signature,
    // the value tried below as a missing slot.
    const int slot = receiver.metaObject()->indexOfSlot("changed()");
    QVERIFY(links().follow(&source, Size, &receiver, slot));
    QVERIFY(links().follow(&source, Colour, &receiver, slot));
    // Without a change signal, a missing name or a missing slot: nothing.
    QVERIFY(!links().follow(&source, Scale, &receiver, slot));
    QVERIFY(!links().follow(&source, Missing, &receiver, slot));
    QVERIFY(!links().follow(&source, Size, &receiver, -1));
    QVERIFY(!links().follow(nullptr, Size, &receiver, slot));

    links().write(&source, Size, 30);
    links().write(&source, Colour, QColor(Qt::black));
    links().write(&source, Scale, 3.0);
    // Three writes but two calls, because the scale signals nothing. A connection left behind by
    // the refused follow() of the size would make it three.
    QCOMPARE(receiver.calls, 2);
}

void tst_WPropertyLinks::findsAnyNameOnceWhateverItsAddress()
{
    Source source;
    Other other;
    const QMetaProperty literal = WPropertyLinks::property(&source, "scale");
    QVERIFY(literal.isValid());
    // The same text from buffers that come and go finds the same property.
    for (int i = 0; i < 3; ++i) {
        // Put together anew in each turn and freed at its end, so the name may have a different
        // address each time, or the same one again. Only the text may count.
        const QByteArray name = QByteArray("sca") + "le";
        QCOMPARE(WPropertyLinks::property(&source, name.constData()).propertyIndex(),
                 literal.propertyIndex());
        QCOMPARE(WPropertyLinks::property(&other, name.constData()).read(&other).toDouble(), 0.25);
    }
    // An unknown name and a null object both give an invalid property, so a caller can test the
    // result without a check beforehand.
    QVERIFY(!WPropertyLinks::property(&source, "missing").isValid());
    QVERIFY(!WPropertyLinks::property(nullptr, "scale").isValid());
}

void tst_WPropertyLinks::typesOfFreedEnginesAreNotTakenForNewOnes()
{
    // Each engine's QML types are freed with it, and the next engine's often
    // get the same addresses: names found for the old type must not serve.
    const QByteArrayList sources = {
        "import QtQuick\nText { property bool selEnable: true; property real scale2: 0.5 }",
        "import QtQuick\nRectangle { property real scale2: 0.5; property bool selEnable: true }",
        "import QtQuick\nItem { property real scale2: 0.5 }",
    };
    // Made outside the loop so that it lives through all the engines and meets every new type with
    // whatever it kept from the earlier ones.
    const WPropertyLinks names{"selEnable", "scale2"};
    // Sixty rounds over three sources give each one 20 turns. Neighbouring rounds differ in the
    // order of the properties or in having selEnable at all, so a stale lookup gives a wrong
    // answer.
    for (int round = 0; round < 60; ++round) {
        const QByteArray &source = sources.at(round % sources.size());
        // Declared before the component and the item, so it is destroyed after them at the end of
        // each round.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(source, QUrl());
        std::unique_ptr<QObject> item(component.create());
        QVERIFY2(item, qPrintable(component.errorString()));
        // The expected answer comes from the source text: true for Text and Rectangle, false for
        // the plain Item.
        const bool hasSel = source.contains("selEnable");
        // Reading through an invalid QMetaProperty gives an empty QVariant, which is what the Item
        // round expects.
        QCOMPARE(WPropertyLinks::property(item.get(), "selEnable").read(item.get()),
                 hasSel ? QVariant(true) : QVariant());
        QCOMPARE(WPropertyLinks::property(item.get(), "scale2").read(item.get()).toDouble(), 0.5);
        QCOMPARE(names.has(item.get(), 0), hasSel);
        // A missing bool reads as false, so the same comparison serves the rounds with and without
        // the property.
        QCOMPARE(names.read<bool>(item.get(), 0), hasSel);
        QCOMPARE(names.read<double>(item.get(), 1), 0.5);
    }
}

QTEST_MAIN(tst_WPropertyLinks)
#include "tst_WPropertyLinks.moc"
