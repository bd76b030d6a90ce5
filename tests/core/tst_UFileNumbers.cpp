#include <QtTest>

#include "UFileNumbers.h"

#include <limits>

class tst_UFileNumbers : public QObject
{
    Q_OBJECT
private slots:
    void readsEachKind_data();
    void readsEachKind();
};

void tst_UFileNumbers::readsEachKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected"); // invalid: refused
    const QVariant refused;
    // Spaces around the number are accepted.
    QTest::newRow("finite") << "finite"
                            << " 4.2 " << QVariant(4.2);
    QTest::newRow("finite inf") << "finite"
                                << "inf" << refused;
    QTest::newRow("finite nan") << "finite"
                                << "nan" << refused;
    QTest::newRow("finite 1e308") << "finite"
                                  << "1e308" << QVariant(1e308);
    QTest::newRow("finite word") << "finite"
                                 << "4.2.1" << refused;
    // Plain decimals take a shorter path that must agree with the general one.
    for (const char *plain : {"-0.5", ".5", "1.", "0012.250", "-0", "0.1", "123456789.123456789",
                              "99999999999999999999999"})
        QTest::newRow(plain) << "finite" << plain
                             << QVariant(QString::fromLatin1(plain).toDouble());
    // A point or a minus alone is built from characters a number may contain, yet has no digit, so
    // it must be refused and not read as 0.
    QTest::newRow("finite lone point") << "finite"
                                       << "." << refused;
    QTest::newRow("finite lone minus") << "finite"
                                       << "-" << refused;
    QTest::newRow("finite minus inside") << "finite"
                                         << "1-2" << refused;
    // Fits a double but lies far above the largest float, about 3.4e38; narrowing it must end in
    // refusal, not infinity.
    QTest::newRow("float 1e308") << "float"
                                 << "1e308" << refused;
    QTest::newRow("float -3.5") << "float"
                                << "-3.5" << QVariant(-3.5f);
    QTest::newRow("coordinate -5") << "coordinate"
                                   << "-5" << QVariant(-5.0f);
    QTest::newRow("coordinate -inf") << "coordinate"
                                     << "-inf" << refused;
    // No control stands further off than the largest panel is wide.
    QTest::newRow("coordinate 1e30") << "coordinate"
                                     << "1e30" << refused;
    QTest::newRow("coordinate past the extent") << "coordinate"
                                                << "-1048577" << refused;
    // The limit itself is allowed. 1048576 is 2 to the 20th, and both it and 1048577 are exact in
    // a float, so the row above is refused by the range and not through rounding.
    QTest::newRow("coordinate at the extent") << "coordinate"
                                              << "-1048576" << QVariant(-1048576.0f);
    // Zero is the lowest size; negative values, which a coordinate may have, are refused here.
    QTest::newRow("size 0") << "size"
                            << "0" << QVariant(0.0f);
    QTest::newRow("size -5") << "size"
                             << "-5" << refused;
    QTest::newRow("size 1e39") << "size"
                               << "1e39" << refused;
    // No panel is larger: a label of height 1e30 overflowed its font size.
    QTest::newRow("size 1e30") << "size"
                               << "1e30" << refused;
    QTest::newRow("size at the extent") << "size"
                                        << "1048576" << QVariant(1048576.0f);
    // The range 0 to 8 is set in readsEachKind, for the integer and clamped rows as well. Both 8
    // here and the integer 8 below show that the upper end is included.
    QTest::newRow("bounded top") << "bounded"
                                 << "8" << QVariant(8.0f);
    QTest::newRow("bounded above") << "bounded"
                                   << "8.5" << refused;
    // Every ordered comparison with nan is false, so a check for "below low or above high" alone
    // would accept it.
    QTest::newRow("bounded nan") << "bounded"
                                 << "nan" << refused;
    QTest::newRow("integer in range") << "integer"
                                      << "8" << QVariant(qint64(8));
    QTest::newRow("integer above") << "integer"
                                   << "9" << refused;
    QTest::newRow("integer beyond 64 bits") << "integer"
                                            << "99999999999999999999" << refused;
    QTest::newRow("clamped low") << "clamped"
                                 << "-2147483648" << QVariant(0);
    // Larger than a 32-bit int can hold, yet it must give the upper bound 8: the value has to be
    // read in a wider type before it is clamped.
    QTest::newRow("clamped high") << "clamped"
                                  << "99999999999" << QVariant(8);
    // Clamping applies to numbers only; text that is no number is refused, not turned into a
    // bound.
    QTest::newRow("clamped word") << "clamped"
                                  << "eight" << refused;
    QTest::newRow("id largest") << "id"
                                << "4294967295" << QVariant(quint32(4294967295u));
    // One past the largest quint32. Cut to 32 bits it would become 0, and -1 in the next row would
    // become 4294967295, so both must be refused before narrowing.
    QTest::newRow("id overflow") << "id"
                                 << "4294967296" << refused;
    QTest::newRow("id negative") << "id"
                                 << "-1" << refused;
    QTest::newRow("id zero") << "id"
                             << "0" << refused;
}

void tst_UFileNumbers::readsEachKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    // Works for any result that can be tested as a bool and dereferenced; an empty one becomes an
    // invalid QVariant, the table's mark for refusal.
    auto wrap = [](const auto &value) { return value ? QVariant::fromValue(*value) : QVariant(); };
    // Stays invalid when no branch matches, which equals a refusal, so the kind of a new row must
    // be spelled exactly as in one of the branches.
    QVariant actual;
    if (kind == QLatin1String("finite"))
        actual = wrap(UFileNumbers::finite(text));
    else if (kind == QLatin1String("float"))
        actual = wrap(UFileNumbers::finiteFloat(text));
    else if (kind == QLatin1String("coordinate"))
        actual = wrap(UFileNumbers::coordinate(text));
    else if (kind == QLatin1String("size"))
        actual = wrap(UFileNumbers::size(text));
    else if (kind == QLatin1String("bounded"))
        actual = wrap(UFileNumbers::boundedFloat(text, 0.0f, 8.0f));
    else if (kind == QLatin1String("integer"))
        actual = wrap(UFileNumbers::integer(text, 0, 8));
    else if (kind == QLatin1String("clamped"))
        actual = wrap(UFileNumbers::clampedInt(text, 0, 8));
    else if (kind == QLatin1String("id"))
        actual = wrap(UFileNumbers::id(text));
    QCOMPARE(actual, expected);
}

QTEST_APPLESS_MAIN(tst_UFileNumbers)
#include "tst_UFileNumbers.moc"
