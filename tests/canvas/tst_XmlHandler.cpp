/*
 * Drives XmlHandler and the readers built on it with small documents held in memory. parseText
 * connects a handler to a Qt SAX reader and runs it, after which the tests read the handler's
 * element stack, error text and error position. Refused documents also log a warning, so those
 * tests announce the expected message before they parse. The last test sends the same kind of
 * overly deep document through the design, panel and parameter readers and expects the same
 * refusal from each.
 */
#include <QtTest>
#include <QXmlAttributes>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include "CComposite.h"
#include "HRoot.h"
#include "XControlHandler.h"
#include "XParameterHandler.h"
#include "XTKWHandler.h"
#include "XmlHandler.h"

namespace {

// Records the element stack as the deepest element opens.
class StackProbe : public XmlHandler
{
public:
    // The base class runs first, so depth() already counts the element that is opening. Names are
    // taken again only when a new greatest depth is reached, which leaves the stack of the deepest
    // element in place while the closing tags unwind it.
    bool startElement(const QString &uri, const QString &localName, const QString &qName,
                      const QXmlAttributes &attributes) override
    {
        XmlHandler::startElement(uri, localName, qName, attributes);
        if (depth() > maxDepth) {
            maxDepth = depth();
            names.clear();
            for (int i = 0; i < depth(); ++i)
                names.append(elementName(i));
            // The current element sits at depth() - 1 and its parent one below. For the root this
            // asks for index -1, so elementName has to accept an index outside the stack.
            parentOfCurrent = elementName(depth() - 2);
        }
        return true;
    }

    int maxDepth = 0;
    QStringList names;
    QString parentOfCurrent;
};

// Returns false when the parser or the handler stops the document. Reader and source live only for
// this call; what a test wants to know afterwards has to be held by the handler.
bool parseText(XmlHandler &handler, const QByteArray &xml)
{
    QXmlSimpleReader reader;
    QXmlInputSource source;
    source.setData(xml);
    handler.install(&reader);
    return reader.parse(&source);
}

// Builds elements inside one another, numbered from the outside: nested(2) gives
// <e1><e2></e2></e1>. The closing loop counts down because XML must close the innermost element
// first.
QByteArray nested(int levels)
{
    QByteArray xml;
    for (int i = 1; i <= levels; ++i)
        xml += "<e" + QByteArray::number(i) + '>';
    for (int i = levels; i >= 1; --i)
        xml += "</e" + QByteArray::number(i) + '>';
    return xml;
}

} // namespace

class tst_XmlHandler : public QObject
{
    Q_OBJECT
private slots:
    void keepsTwelveLevelsAndCountsDeeper();
    void attributeLookup_data();
    void attributeLookup();
    void truncatedDocumentGivesOneWarning();
    void refusesDocumentTypeDeclaration();
    void errorTextNamesWhereItBroke_data();
    void errorTextNamesWhereItBroke();
    void keepsFirstErrorWithItsPosition();
    void everyReaderStopsPastTheNestingLimit_data();
    void everyReaderStopsPastTheNestingLimit();
};

// Names are kept for the first twelve levels, while depth goes on counting. With 14 levels,
// indexes 0 to 11 give e1 to e12 and indexes 12 and 13 give empty names. The parent of e14 is e13
// at index 12, so it is empty too. Depth must still return to 0, or the uncounted levels would
// shift everything that follows.
void tst_XmlHandler::keepsTwelveLevelsAndCountsDeeper()
{
    StackProbe probe;
    QVERIFY(parseText(probe, nested(14)));
    QCOMPARE(probe.maxDepth, 14);
    QCOMPARE(probe.names.size(), 14);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(probe.names.at(i), QStringLiteral("e%1").arg(i + 1));
    QCOMPARE(probe.names.at(12), QString());
    QCOMPARE(probe.names.at(13), QString());
    QCOMPARE(probe.parentOfCurrent, QString());
    QCOMPARE(probe.depth(), 0);
}

void tst_XmlHandler::attributeLookup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("present") << "type"
                             << "Slider";
    QTest::newRow("missing") << "label"
                             << "";
    QTest::newRow("twice gives the first") << "name"
                                           << "first";
    QTest::newRow("case-sensitive") << "Type"
                                    << "";
}

void tst_XmlHandler::attributeLookup()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QXmlAttributes attributes;
    // The qualified names differ, a:name and b:name, but the local name is the same. A lookup of
    // "name" therefore has two matches by local name, and the earlier one wins.
    attributes.append("a:name", "urn:a", "name", "first");
    attributes.append("type", QString(), "type", "Slider");
    attributes.append("b:name", "urn:b", "name", "second");
    QCOMPARE(XmlHandler::attributeValue(name, attributes), expected);
}

void tst_XmlHandler::truncatedDocumentGivesOneWarning()
{
    XmlHandler handler;
    // The announced message is consumed first, and the test fails if it never comes. The
    // failOnWarning call below then turns any further warning into a failure, so together they
    // demand exactly one.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Fatal error on line 3 , column \\d+ : \".+\"$"));
    QTest::failOnWarning(QRegularExpression(".*"));
    QVERIFY(!parseText(handler, "<QVX>\n\t<Controls>\n\t\t<Control name=\"a\""));
}

void tst_XmlHandler::refusesDocumentTypeDeclaration()
{
    XmlHandler handler;
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Fatal error on line 1 , column \\d+ : \"document "
                                            "type declarations are not accepted\"$"));
    QVERIFY(!parseText(handler, "<!DOCTYPE QVX><QVX/>"));
    QCOMPARE(handler.depth(), 0);
}

void tst_XmlHandler::errorTextNamesWhereItBroke_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("error");
    // Columns count from 1 and a tab is one column. The last line holds 2 tabs and 17 characters,
    // so the text ends after column 19 and the error is reported at column 20.
    QTest::newRow("truncated") << QByteArray("<QVX>\n\t<Controls>\n\t\t<Control name=\"a\"")
                               << "unexpected end of file at line 3, column 20";
    QTest::newRow("mismatched tag")
        << QByteArray("<QVX>\n  <a></b>\n</QVX>") << "tag mismatch at line 2, column 9";
    // The declaration is 14 characters long, so the refusal is placed at its closing bracket,
    // before the root element is read.
    QTest::newRow("refused by the handler")
        << QByteArray("<!DOCTYPE QVX><QVX/>")
        << "document type declarations are not accepted at line 1, column 14";
}

void tst_XmlHandler::errorTextNamesWhereItBroke()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, error);
    XmlHandler handler;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Fatal error on line"));
    QVERIFY(!parseText(handler, xml));
    QCOMPARE(handler.errorString(), error);
}

void tst_XmlHandler::keepsFirstErrorWithItsPosition()
{
    XmlHandler handler;
    QVERIFY(handler.errorText().isEmpty());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Fatal error on line 2 "));
    QVERIFY(!parseText(handler, "<QVX>\n  <a></b>\n</QVX>"));
    // errorText puts the position in front of the message, while errorString in the test above
    // puts it at the end.
    QVERIFY2(handler.errorText().startsWith("line 2, column "), qPrintable(handler.errorText()));
    QCOMPARE(handler.errorLine(), 2);
    QVERIFY(handler.errorColumn() > 0);
}

void tst_XmlHandler::everyReaderStopsPastTheNestingLimit_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<int>("levels");
    for (const char *reader : {"design", "panel", "parameters"}) {
        for (int levels : {20000, 100000})
            QTest::addRow("%s %d", reader, levels) << QString::fromLatin1(reader) << levels;
    }
}

// Far deeper than any real file, one element a line: the parser would
// overflow the stack; the readers stop at the first element past the limit.
void tst_XmlHandler::everyReaderStopsPastTheNestingLimit()
{
    QFETCH(QString, reader);
    QFETCH(int, levels);
    // The design reader gets a root with a version attribute. The closing tag further down uses
    // only the part before the space, since an end tag carries no attributes.
    const QByteArray root = reader == QLatin1String("design") ? "Project version=\"4.2\"" : "QVX";
    QByteArray xml = "<" + root + ">\n";
    xml.reserve(levels * 10);
    for (int i = 1; i < levels; ++i)
        xml += "<Nodes>\n";
    for (int i = 1; i < levels; ++i)
        xml += "</Nodes>";
    xml += "</" + root.left(root.indexOf(' ') < 0 ? root.size() : root.indexOf(' ')) + ">";

    const int line = XmlHandler::MaxNesting + 1;
    const QString expected =
        QStringLiteral("^line %1, column \\d+: elements nested deeper than %2 levels$")
            .arg(line)
            .arg(XmlHandler::MaxNesting);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Fatal error on line %1 ").arg(line)));
    QString errorText;
    if (reader == QLatin1String("design")) {
        HRoot tree;
        QVERIFY(!importDesignContent(&tree, xml, false, nullptr, &errorText));
        // A refused design must leave the tree without children, not with the part read before the
        // limit.
        QCOMPARE(tree.count(), 0);
    } else {
        CComposite target;
        XControlHandler panel;
        panel.setTarget(&target);
        XParameterHandler parameters;
        QList<CParameter *> read;
        parameters.setTarget(&read);
        // The two readers are different types, so both branches are cast to the shared base to
        // give the conditional one type.
        XmlHandler &handler = reader == QLatin1String("panel")
                                  ? static_cast<XmlHandler &>(panel)
                                  : static_cast<XmlHandler &>(parameters);
        QVERIFY(!parseText(handler, xml));
        errorText = handler.errorText();
        QVERIFY(read.isEmpty());
    }
    QVERIFY2(QRegularExpression(expected).match(errorText).hasMatch(), qPrintable(errorText));
}

QTEST_MAIN(tst_XmlHandler)
#include "tst_XmlHandler.moc"
