/*
 * Passes equal and differing strings, lists and maps through one UTextShare per test and checks
 * which of them end up on the same data. Sharing is told from mere equality by comparing data
 * addresses. The strings under test are therefore built as separate copies first, since Qt's
 * implicit sharing could otherwise make the addresses match beforehand.
 */
#include <QtTest>

#include "UTextShare.h"

class tst_UTextShare : public QObject
{
    Q_OBJECT

private slots:
    void equalTextsShareOneCopy_data();
    void equalTextsShareOneCopy();
    void listsShareWholeOrByEntry();
    void mapsShareOnlyWhenEqual();
};

namespace {

// A copy with data of its own, as a reader makes one per element.
QString own(const QString &text)
{
    // Building from pointer and length allocates a new buffer; returning the text itself would
    // only add a reference to the old one.
    return QString(text.constData(), text.size());
}

} // namespace

void tst_UTextShare::equalTextsShareOneCopy_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("shared");
    QTest::newRow("equal") << "Gain"
                           << "Gain" << true;
    QTest::newRow("case differs") << "Gain"
                                  << "gain" << false;
    QTest::newRow("prefix") << "Tone EQ"
                            << "Tone" << false;
    QTest::newRow("non-Latin") << QStringLiteral("Salle \u00e9t\u00e9")
                               << QStringLiteral("Salle \u00e9t\u00e9") << true;
}

void tst_UTextShare::equalTextsShareOneCopy()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, shared);
    UTextShare texts;
    QString a = own(first);
    QString b = own(second);
    // Taken before any sharing, to show later that the first text kept its own buffer.
    const QChar *pFirstData = a.constData();
    texts.share(a);
    texts.share(b);
    QCOMPARE(a, first);
    QCOMPARE(b, second);
    QCOMPARE(a.constData(), pFirstData); // the first met is the one kept
    QCOMPARE(b.constData() == a.constData(), shared);

    // A shared text changed later changes alone.
    b.append(QLatin1Char('!'));
    QCOMPARE(a, first);
    QCOMPARE(b, second + QLatin1Char('!'));
}

void tst_UTextShare::listsShareWholeOrByEntry()
{
    UTextShare texts;
    QString title = own(QStringLiteral("Mic 1"));
    // Sharing the single text first lets the list's first entry find it, although no equal list
    // has been met yet.
    texts.share(title);
    QStringList first{own("Mic 1"), own("Mic 2")};
    texts.share(first);
    QCOMPARE(first, QStringList({"Mic 1", "Mic 2"}));
    QCOMPARE(first.at(0).constData(), title.constData());

    QStringList equal{own("Mic 1"), own("Mic 2")};
    texts.share(equal);
    QCOMPARE(equal, first);
    // Equal addresses here mean that the whole list is shared, not just its entries.
    QCOMPARE(equal.constData(), first.constData());

    QStringList other{own("Mic 2"), own("Mic 1")};
    texts.share(other);
    QCOMPARE(other, QStringList({"Mic 2", "Mic 1"}));
    // The same entries in another order make a different list, yet its "Mic 2" still shares the
    // text of entry 1 in the first list.
    QVERIFY(other.constData() != first.constData());
    QCOMPARE(other.at(0).constData(), first.at(1).constData());
}

void tst_UTextShare::mapsShareOnlyWhenEqual()
{
    using Map = QMap<QString, QString>;
    UTextShare texts;
    Map first{{"low", "12,-12"}, {"mid", "12,-12"}};
    Map equal{{"low", "12,-12"}, {"mid", "12,-12"}};
    // Differs from the first map in one value only, and the next map in one key only, so both
    // parts must take part in the comparison.
    Map value{{"low", "12,-12"}, {"mid", "6,-12"}};
    Map key{{"low", "12,-12"}, {"high", "12,-12"}};
    texts.share(first);
    texts.share(equal);
    texts.share(value);
    texts.share(key);
    QVERIFY(equal.isSharedWith(first));
    QVERIFY(!value.isSharedWith(first));
    QVERIFY(!key.isSharedWith(first));
    QCOMPARE(value.value("mid"), "6,-12");
    // QMap sorts its keys, hence "high" before "low".
    QCOMPARE(key.keys(), QStringList({"high", "low"}));
}

QTEST_GUILESS_MAIN(tst_UTextShare)
#include "tst_UTextShare.moc"
