/*
 * Checks that UWords::at() returns, index by index, the same pieces as splitting the text at every
 * whitespace character.
 */
#include <QtTest>

#include "UWords.h"

#include <QRegularExpression>

class tst_UWords : public QObject
{
    Q_OBJECT

private slots:
    void piecesAsASplitGivesThem_data();
    void piecesAsASplitGivesThem();
};

void tst_UWords::piecesAsASplitGivesThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("one word") << "GL";
    QTest::newRow("meter line") << "GL 1a 50 -12.5 -60";
    QTest::newRow("two blanks") << "GL  1a";
    QTest::newRow("tab and line feed") << "Input\t3\n4";
    QTest::newRow("leading and trailing blanks") << " Output 2 ";
    QTest::newRow("no-break space") << QStringLiteral("Card\u00a07");
}

void tst_UWords::piecesAsASplitGivesThem()
{
    QFETCH(QString, text);
    // The split keeps empty pieces: "GL  1a" gives "GL", "" and "1a", and an empty text gives one
    // empty piece.
    const QStringList pieces = text.split(QRegularExpression(QStringLiteral("\\s")));
    for (int i = 0; i < pieces.size(); ++i) {
        const QStringView piece = UWords::at(text, i);
        // An empty piece must still be non-null, because a null view is how an index past the end
        // is told apart.
        QVERIFY(!piece.isNull());
        QCOMPARE(piece.toString(), pieces.at(i));
    }
    QVERIFY(UWords::at(text, int(pieces.size())).isNull());
    QVERIFY(UWords::at(text, int(pieces.size()) + 3).isNull());
}

QTEST_APPLESS_MAIN(tst_UWords)
#include "tst_UWords.moc"
