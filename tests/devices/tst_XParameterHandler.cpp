/*
 * Parses XML through an XParameterHandler installed on a QXmlSimpleReader and checks which
 * CParameter entries it appends to a list that the caller owns. Most cases read a data file
 * through parseFile and compare the resulting text and type pairs in document order. The failure
 * cases also require the exact kind of warning that the parse prints. The last case runs XmlWriter
 * output back through the same handler, so writer and reader are checked against each other.
 */
#include <QtTest>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include "CParameter.h"
#include "XParameterHandler.h"
#include "XmlWriter.h"

namespace {

using Pair = QPair<QString, QString>;

// Owns the parameters that a parse appends and frees them at the end of the test, including those
// left behind by a parse that failed.
class ParameterList
{
public:
    ~ParameterList() { qDeleteAll(items); }
    QList<Pair> pairs() const
    {
        QList<Pair> out;
        for (const CParameter *p : items)
            out.append({p->text(), p->type()});
        return out;
    }
    QList<CParameter *> items;
};

// Returns false both when the file cannot be opened and when the parse fails. The tests that
// expect false also announce a fatal error line with ignoreMessage, and QtTest fails them if it
// never comes, so a missing data file cannot pass for a refused one.
bool parseFile(const QString &path, QList<CParameter *> *pTarget)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QXmlSimpleReader reader;
    QXmlInputSource source(&file);
    XParameterHandler handler;
    handler.setTarget(pTarget);
    handler.install(&reader);
    return reader.parse(&source);
}

} // namespace

class tst_XParameterHandler : public QObject
{
    Q_OBJECT
private slots:
    void readsParametersInOrder();
    void readsOnlyDirectChildren();
    void appendsOnEveryRead();
    void keepsWhatWasReadBeforeAnError();
    void refusesDocumentType_data();
    void refusesDocumentType();
    void writtenControlCharactersReadBack();
};

void tst_XParameterHandler::readsParametersInOrder()
{
    ParameterList list;
    QVERIFY(parseFile(QFINDTESTDATA("data/parameters.xml"), &list.items));
    const QList<Pair> expected = {{"Level", "Slider"}, {"Mute", "Button"}};
    QCOMPARE(list.pairs(), expected);
}

void tst_XParameterHandler::readsOnlyDirectChildren()
{
    ParameterList list;
    QVERIFY(parseFile(QFINDTESTDATA("data/parameters-odd-placement.xml"), &list.items));
    // Outside "Parameters" too; whitespace simplified; deeper "text" ignored;
    // an empty "parameter" still gives an entry.
    const QList<Pair> expected = {
        {"Level", "Slider"}, {"Mute All", "Button"}, {"", "Meter"}, {"", ""}};
    QCOMPARE(list.pairs(), expected);
}

void tst_XParameterHandler::appendsOnEveryRead()
{
    ParameterList list;
    const QString path = QFINDTESTDATA("data/parameters.xml");
    QVERIFY(parseFile(path, &list.items));
    QVERIFY(parseFile(path, &list.items));
    // The file holds two parameters, so two reads give 2 + 2 = 4 entries, and index 2 is the first
    // entry of the second read.
    QCOMPARE(list.items.size(), 4);
    QCOMPARE(list.items.at(2)->text(), QStringLiteral("Level"));
}

void tst_XParameterHandler::keepsWhatWasReadBeforeAnError()
{
    ParameterList list;
    // The expected message must be announced before the parse that prints it.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Fatal error on line \\d+ , column \\d+ : "));
    QVERIFY(!parseFile(QFINDTESTDATA("data/truncated-in-parameter.xml"), &list.items));
    const QList<Pair> expected = {{"Level", "Slider"}};
    QCOMPARE(list.pairs(), expected);
}

void tst_XParameterHandler::refusesDocumentType_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("entity expansion bomb") << "data/doctype-entity-bomb.xml";
    QTest::newRow("external entity") << "data/doctype-external-entity.xml";
}

void tst_XParameterHandler::refusesDocumentType()
{
    QFETCH(QString, file);
    ParameterList list;
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression("^Fatal error on line \\d+ , column \\d+ : \"document type "
                           "declarations are not accepted\"$"));
    // Turns a warning other than the one announced above into a failure, so the refusal has to be
    // the sole complaint.
    QTest::failOnWarning(QRegularExpression(".*"));
    QVERIFY(!parseFile(QFINDTESTDATA(file), &list.items));
    // The refusal comes before a parameter is stored; unlike the truncated file, nothing is left
    // in the list.
    QVERIFY(list.items.isEmpty());
}

void tst_XParameterHandler::writtenControlCharactersReadBack()
{
    // Mixes characters that XML 1.0 forbids (two control characters and a lone surrogate) with
    // markup characters that only need escaping. After the round trip the forbidden ones are gone
    // and the rest is intact.
    const QString label =
        QString::fromUtf8("Mic\x01 Level\x0c") + QChar(0xD800) + QStringLiteral(" <1> & \"2\"");
    QByteArray bytes;
    {
        // The block ends the writer's life before the bytes it wrote are read.
        XmlWriter writer;
        writer.setByteArray(&bytes);
        writer.setEncoding(2);
        QVERIFY(writer.writeStartDocument());
        QVERIFY(writer.writeStartElement("QVX"));
        QVERIFY(writer.writeStartElement("parameter"));
        QVERIFY(writer.writeTextElement("text", label));
        QVERIFY(writer.writeTextElement("type", QString::fromUtf8("Slider\x1b")));
        QVERIFY(writer.writeEndElement("parameter"));
        QVERIFY(writer.writeEndElement("QVX"));
        writer.flush();
    }
    ParameterList list;
    QXmlSimpleReader reader;
    QXmlInputSource source;
    source.setData(bytes);
    XParameterHandler handler;
    handler.setTarget(&list.items);
    handler.install(&reader);
    QVERIFY(reader.parse(&source));
    const QList<Pair> expected = {{"Mic Level <1> & \"2\"", "Slider"}};
    QCOMPARE(list.pairs(), expected);
}

QTEST_GUILESS_MAIN(tst_XParameterHandler)
#include "tst_XParameterHandler.moc"
