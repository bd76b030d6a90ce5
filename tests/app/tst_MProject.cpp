/*
 * Checks how a project record is written as XML, read back and listed as plain text. written()
 * turns a record into a string and readBack() feeds such a string to another record leaf by leaf,
 * so a round trip needs no file. The exit PIN is static and so shared by all records: tests set it
 * to a known value before reading, and cleanup() empties it after each test.
 */
#include <QtTest>

#include "MProject.h"
#include "XmlWriter.h"

#include <QXmlAttributes>
#include <QXmlStreamReader>

namespace {

QString written(const MProject &project)
{
    QByteArray bytes;
    {
        // The writer is flushed and destroyed before the bytes are converted, so the string holds
        // the complete output.
        XmlWriter writer;
        writer.setByteArray(&bytes);
        project.write(&writer);
        writer.flush();
    }
    return QString::fromUtf8(bytes);
}

// Feeds the leaves of a written project element back as the panel-file
// reader does: parent element, element, text.
void readBack(MProject &project, const QString &xml)
{
    QXmlStreamReader reader(xml);
    QStringList open;
    QString text;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            open << reader.name().toString();
            // Drops the indentation that followed the parent's start tag, so that a leaf passes on
            // only its own text.
            text.clear();
        } else if (reader.isCharacters()) {
            text += reader.text();
        } else if (reader.isEndElement()) {
            // Containers reach their end tag with nothing but whitespace and are skipped. So are
            // empty leaves: readText() is not called for them, and the target keeps what it had in
            // that field.
            if (open.size() >= 2 && !text.trimmed().isEmpty())
                project.readText(open.at(open.size() - 2), open.last(), text);
            text.clear();
            open.removeLast();
        }
    }
}

QXmlAttributes attributes(const QList<QPair<QString, QString>> &pairs)
{
    QXmlAttributes a;
    for (const auto &p : pairs)
        a.append(p.first, QString(), p.first, p.second);
    return a;
}

// Gives the fields values that differ from one another, so that two mixed up in writing or reading
// show. With "x" the facility is "x hall" and the third comment "x3".
void fill(MProject &p, const QString &text)
{
    p.setFacilityName(text + QStringLiteral(" hall"));
    p.setBusinessManager(text + "bm", text + "bm@x", "1");
    p.setEngineer(text + "en", text + "en@x", "2");
    p.setCustomer(text + "cu", text + "street", text + "cu@x", "3");
    for (int i = 1; i <= 6; ++i)
        p.setComment(i, text + QString::number(i));
}

} // namespace

class tst_MProject : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { MProject::setExitPin(QString()); }
    void writesFullTreeInOrder();
    void roundTripKeepsEveryField_data();
    void roundTripKeepsEveryField();
    void emptyFacilityWrittenNoneReadEmpty();
    void panelFileWithoutPinClearsPin();
    void designExitCodeWithoutPinClearsIt();
    void infoTextOfEmptyRecordKeepsHeadings();
    void infoTextListsContacts();
};

void tst_MProject::writesFullTreeInOrder()
{
    MProject p;
    MProject::setExitPin(QStringLiteral("1234"));
    // The match is exact, tabs and element order included. A new record has SITE NAME as its
    // facility; its other fields are empty but still get their elements.
    const QString expected =
        QStringLiteral("<Project>\n\t<Property name=\"attributes\">\n"
                       "\t\t<Facility>\n\t\t\t<name>SITE NAME</name>\n\t\t</Facility>\n"
                       "\t\t<BusinessManeger>\n\t\t\t<name></name>\n\t\t\t<email></"
                       "email>\n\t\t\t<tel></tel>\n\t\t</BusinessManeger>\n"
                       "\t\t<Engineer>\n\t\t\t<name></name>\n\t\t\t<email></email>\n\t\t\t<tel></"
                       "tel>\n\t\t</Engineer>\n"
                       "\t\t<Customer>\n\t\t\t<name></name>\n\t\t\t<address></"
                       "address>\n\t\t\t<email></email>\n\t\t\t<tel></tel>\n\t\t</Customer>\n"
                       "\t\t<Comments>\n\t\t\t<comment1></comment1>\n\t\t\t<comment2></"
                       "comment2>\n\t\t\t<comment3></comment3>\n"
                       "\t\t\t<comment4></comment4>\n\t\t\t<comment5></"
                       "comment5>\n\t\t\t<comment6></comment6>\n\t\t</Comments>\n"
                       "\t\t<ExitCode>\n\t\t\t<exitPIN>1234</exitPIN>\n\t\t</ExitCode>\n"
                       "\t</Property>\n</Project>\n");
    QCOMPARE(written(p), expected);
    QVERIFY(!p.write(nullptr));

    // Without a PIN the ExitCode element stays, empty.
    MProject::setExitPin(QString());
    QVERIFY(written(p).contains(QStringLiteral("\t\t<ExitCode>\n\t\t</ExitCode>\n")));
}

void tst_MProject::roundTripKeepsEveryField_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "Main";
    QTest::newRow("markup characters") << "A&B<C>\"";
    QTest::newRow("apostrophe and accents") << "O'Brien \u00e9t\u00e9";
}

void tst_MProject::roundTripKeepsEveryField()
{
    QFETCH(QString, text);
    MProject source;
    fill(source, text);
    MProject::setExitPin(QStringLiteral("987"));
    const QString xml = written(source);
    // Markup characters are written as decimal character references: & is 38, < is 60, > is 62 and
    // the double quote 34.
    if (text.contains(QLatin1Char('&')))
        QVERIFY(xml.contains(QStringLiteral("A&#38;B&#60;C&#62;&#34; hall")));

    // Otherwise the shared PIN would still be 987 from above, and the last check would pass even
    // if reading ignored it.
    MProject::setExitPin(QString());
    MProject target;
    readBack(target, xml);
    QCOMPARE(target.facilityName(), source.facilityName());
    QCOMPARE(target.businessManagerName(), source.businessManagerName());
    QCOMPARE(target.businessManagerEmail(), source.businessManagerEmail());
    QCOMPARE(target.businessManagerTel(), source.businessManagerTel());
    QCOMPARE(target.engineerName(), source.engineerName());
    QCOMPARE(target.engineerEmail(), source.engineerEmail());
    QCOMPARE(target.engineerTel(), source.engineerTel());
    QCOMPARE(target.customerName(), source.customerName());
    QCOMPARE(target.customerAddress(), source.customerAddress());
    QCOMPARE(target.customerEmail(), source.customerEmail());
    QCOMPARE(target.customerTel(), source.customerTel());
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(target.comment(i), source.comment(i));
    QCOMPARE(MProject::exitPin(), QStringLiteral("987"));
}

void tst_MProject::emptyFacilityWrittenNoneReadEmpty()
{
    MProject p;
    p.setFacilityName(QString());
    const QString xml = written(p);
    QVERIFY(xml.contains(QStringLiteral("<name>None</name>")));
    MProject back;
    // A new record starts with SITE NAME, so the empty result shows that None was read and turned
    // into an empty name.
    readBack(back, xml);
    QCOMPARE(back.facilityName(), QString());
}

void tst_MProject::panelFileWithoutPinClearsPin()
{
    MProject p;
    MProject::setExitPin(QString());
    const QString xml = written(p);
    MProject::setExitPin(QStringLiteral("55"));
    // The only leaf with text here is the facility name, SITE NAME, so reading that one has to
    // clear the PIN. In a file with a PIN the exit code comes after the facility and sets it
    // again.
    readBack(p, xml);
    QCOMPARE(MProject::exitPin(), QString());
}

void tst_MProject::designExitCodeWithoutPinClearsIt()
{
    MProject p;
    MProject::setExitPin(QStringLiteral("55"));
    // Here the exit code arrives as attributes, with the key ExitPIN; leaving that key out clears
    // the PIN.
    QVERIFY(p.readAttributes(QStringLiteral("ExitCode"), attributes({})));
    QCOMPARE(MProject::exitPin(), QString());
    p.readAttributes(QStringLiteral("ExitCode"), attributes({{"ExitPIN", "77"}}));
    QCOMPARE(MProject::exitPin(), QStringLiteral("77"));
}

void tst_MProject::infoTextOfEmptyRecordKeepsHeadings()
{
    MProject p;
    p.setFacilityName(QString());
    // An empty field keeps its line: the Customer heading's own line break, four empty fields and
    // the closing blank line make six breaks in a row.
    QCOMPARE(p.infoString(),
             QStringLiteral("Facility\n\n\nBusiness Manager\n\n\n\n\nEngineer\n\n\n\n\n"
                            "Customer\n\n\n\n\n\n"));
}

void tst_MProject::infoTextListsContacts()
{
    MProject p;
    fill(p, QStringLiteral("x"));
    // The six comments that fill() also set do not appear in this text.
    QCOMPARE(p.infoString(),
             QStringLiteral("Facility\nx hall\n\nBusiness Manager\nxbm\nxbm@x\n1\n\n"
                            "Engineer\nxen\nxen@x\n2\n\n"
                            "Customer\nxcu\nxstreet\nxcu@x\n3\n\n"));
}

QTEST_GUILESS_MAIN(tst_MProject)
#include "tst_MProject.moc"
