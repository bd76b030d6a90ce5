/*
 * Checks how a canvas record is read from one tab-separated line of name, diagonal, aspect and
 * aspect text, and how a lone aspect text is brought into ratio form. Each _data function fills a
 * table, and Qt Test runs the function of the same base name once per row, with a fresh record
 * each time.
 */
#include <QtTest>

#include "CCanvasRecord.h"

class tst_CCanvasRecord : public QObject
{
    Q_OBJECT
private slots:
    void parsesTabSeparatedLine_data();
    void parsesTabSeparatedLine();
    void aspectTextGetsRatioForm_data();
    void aspectTextGetsRatioForm();
};

void tst_CCanvasRecord::parsesTabSeparatedLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<float>("diagonal");
    QTest::addColumn<float>("aspect");
    QTest::addColumn<QString>("aspectText");
    QTest::newRow("complete line")
        << QByteArray("Tablet\t10.1\t1.6\t16:10\n") << "Tablet" << 10.1f << 1.6f << "16:10";
    // The last field counts only once a line feed ends it: the aspect 1.6 is still read, but the
    // aspect text stays empty.
    QTest::newRow("no final line feed")
        << QByteArray("Tablet\t10.1\t1.6\t16:10") << "Tablet" << 10.1f << 1.6f << "";
    QTest::newRow("utf-8 name") << QByteArray("Ph\xc3\xb6ne\t6\t2\t2:1\n")
                                << QString::fromUtf8("Ph\xc3\xb6ne") << 6.0f << 2.0f << "2:1";
    // A missing field leaves the rest for the next step.
    QTest::newRow("empty name") << QByteArray("\t7\t1.778\t16:9\n") << "" << 0.0f << 0.0f
                                << "\t7\t1.778\t16:9";
}

void tst_CCanvasRecord::parsesTabSeparatedLine()
{
    QFETCH(QByteArray, line);
    CCanvasRecord record;
    record.parseLine(line);
    QTEST(record.name(), "name");
    QTEST(record.diagonal(), "diagonal");
    QTEST(record.aspect(), "aspect");
    QTEST(record.aspectText(), "aspectText");
}

void tst_CCanvasRecord::aspectTextGetsRatioForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("aspectText");
    QTest::newRow("ratio kept") << "4:3"
                                << "4:3";
    // Text without a colon gets :1 appended, so 1.6 becomes 1.6:1, while 4:3 above already has one
    // and passes unchanged.
    QTest::newRow("number gets :1") << "1.6"
                                    << "1.6:1";
}

void tst_CCanvasRecord::aspectTextGetsRatioForm()
{
    QFETCH(QString, text);
    CCanvasRecord record;
    record.setAspectText(text);
    QTEST(record.aspectText(), "aspectText");
}

QTEST_GUILESS_MAIN(tst_CCanvasRecord)
#include "tst_CCanvasRecord.moc"
