/*
 * Writes small documents with XmlWriter, mostly into a byte array, and compares the exact bytes
 * that come out. This covers escaping, indentation, number formats, encodings with their byte
 * order mark, and refused calls. The last tests cover the writer's link to the UArchive instance,
 * which all writers share and whose file list is emptied when a writer is destroyed.
 */
#include <QtTest>

#include "UArchive.h"
#include "XmlWriter.h"

class tst_XmlWriter : public QObject
{
    Q_OBJECT
private slots:
    // The archive is one shared instance, so entries left in it would be counted by the next test.
    void cleanup() { UArchive::instance()->clear(); }

    void escapesText_data();
    void escapesText();
    void textElementAtTopLevel();
    void indentsNestedElements();
    void emptyStartTagWritesNothing();
    void endTagNeverIndentsBelowZero();
    void withoutTargetWritesNothing();
    void namedAndTypedAttributesAreEscaped();
    void indexedName_data();
    void indexedName();
    void numbers_data();
    void numbers();
    void utf16DocumentHasByteOrderMark();
    void utf8DocumentHasNoByteOrderMark();
    void encodingChosenBeforeTargetStillApplies();
    void otherEncodingKeepsNameAndStoresZero();
    void writesToDevice();
    void archiveFilePathRegisters_data();
    void archiveFilePathRegisters();
    void destroyingWriterEmptiesArchiveList();
};

// Runs the body on a fresh writer and returns what it wrote. The writer is flushed and destroyed
// before the bytes are returned. A failing QVERIFY in the body leaves only the lambda, so the rest
// of the test still runs on partial output.
static QByteArray writeOne(const std::function<void(XmlWriter &)> &body)
{
    QByteArray bytes;
    {
        XmlWriter w;
        w.setByteArray(&bytes);
        body(w);
        w.flush();
    }
    return bytes;
}

void tst_XmlWriter::escapesText_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // Specials become decimal character references: 60 for <, 38 for &, 34 for the double quote
    // and 62 for >.
    QTest::newRow("four specials") << "a<b & \"c\">"
                                   << "a&#60;b &#38; &#34;c&#34;&#62;";
    // Each reference itself starts with an ampersand, so escaping in successive passes could turn
    // &#38; into &#38;#38;.
    QTest::newRow("inserted ampersand not escaped again") << "&&"
                                                          << "&#38;&#38;";
    QTest::newRow("apostrophe and tab unchanged") << "it's\there"
                                                  << "it's\there";
    QTest::newRow("line feed and carriage return kept") << "a\nb\rc"
                                                        << "a\nb\rc";
    QTest::newRow("non-ascii kept as characters")
        << QString::fromUtf8("Küche €") << QString::fromUtf8("Küche €");
    // The literal is cut after each escape because B and C are hex digits and would otherwise be
    // read as part of it.
    QTest::newRow("control characters dropped") << QString::fromUtf8("A\x01"
                                                                     "B\x0c"
                                                                     "C\x1f")
                                                << "ABC";
    // Half a surrogate pair is no character and XML does not allow it, so it is dropped while the
    // text around it stays.
    QTest::newRow("lone high surrogate dropped") << QString(QChar(0xD800)) + "x"
                                                 << "x";
    QTest::newRow("lone low surrogate dropped") << "x" + QString(QChar(0xDC00)) << "x";
    // These four UTF-8 bytes are one character outside the 16-bit range, held by QString as two
    // surrogates. Dropping surrogates one by one would lose it.
    QTest::newRow("surrogate pair kept")
        << QString::fromUtf8("\xF0\x9F\x8E\xB5") << QString::fromUtf8("\xF0\x9F\x8E\xB5");
    // XML 1.0 excludes U+FFFE and U+FFFF from its characters.
    QTest::newRow("non-characters dropped") << QString(QChar(0xFFFE)) + QChar(0xFFFF) + "y"
                                            << "y";
}

void tst_XmlWriter::escapesText()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(XmlWriter::escapeText(input), expected);
}

void tst_XmlWriter::textElementAtTopLevel()
{
    const QByteArray out =
        writeOne([](XmlWriter &w) { QVERIFY(w.writeTextElement("t", "a<b & \"c\"")); });
    QCOMPARE(out, QByteArray("<t>a&#60;b &#38; &#34;c&#34;</t>\n"));
}

void tst_XmlWriter::indentsNestedElements()
{
    const QByteArray out = writeOne([](XmlWriter &w) {
        QVERIFY(w.writeStartElement("QVX"));
        QVERIFY(w.writeStartElement("Controls"));
        QVERIFY(w.writeTextElement("id", "1"));
        QVERIFY(w.writeEndElement("Controls"));
        QVERIFY(w.writeEndElement("QVX"));
    });
    // One tab per open element: none for QVX, one for Controls, two for id. A text element stays
    // on one line and leaves the depth as it was.
    QCOMPARE(out, QByteArray("<QVX>\n\t<Controls>\n\t\t<id>1</id>\n\t</Controls>\n</QVX>\n"));
    QVERIFY(!out.contains('\r'));
}

void tst_XmlWriter::emptyStartTagWritesNothing()
{
    const QByteArray out = writeOne([](XmlWriter &w) {
        QVERIFY(w.writeStartElement("a"));
        // Refused calls must not move the indentation either. With "a" open, "b" has to appear at
        // exactly one tab after four refused start tags and one refused end tag.
        QVERIFY(!w.writeStartElement(QString()));
        QVERIFY(!w.writeStartElementNamed(QString(), "n"));
        QVERIFY(!w.writeStartElementNamedTyped(QString(), "n", "t"));
        QVERIFY(!w.writeStartElementNamedIndexed(QString(), "Chassis", "n", 3));
        QVERIFY(!w.writeEndElement(QString()));
        QVERIFY(w.writeStartElement("b"));
        QVERIFY(w.writeEndElement("b"));
        QVERIFY(w.writeEndElement("a"));
    });
    QCOMPARE(out, QByteArray("<a>\n\t<b>\n\t</b>\n</a>\n"));
}

void tst_XmlWriter::endTagNeverIndentsBelowZero()
{
    const QByteArray out = writeOne([](XmlWriter &w) {
        // No element is open here. The depth must stay at zero, so that the start tag after it is
        // written without a tab.
        QVERIFY(w.writeEndElement("x"));
        QVERIFY(w.writeStartElement("y"));
    });
    QCOMPARE(out, QByteArray("</x>\n<y>\n"));
}

void tst_XmlWriter::withoutTargetWritesNothing()
{
    XmlWriter w;
    // Both kinds of target are cleared. Each write must then report false, and flush() must cope
    // with having nowhere to write.
    w.setDevice(nullptr);
    w.setByteArray(nullptr);
    QVERIFY(!w.writeStartDocument());
    QVERIFY(!w.writeStartElement("a"));
    QVERIFY(!w.writeEndElement("a"));
    QVERIFY(!w.writeTextElement("a", "b"));
    QVERIFY(!w.writeIntElement("a", 1));
    QVERIFY(!w.writeUIntElement("a", 1));
    QVERIFY(!w.writeFloatElement("a", 1.0f));
    QVERIFY(!w.writeStartElementNamed("a", "b"));
    w.flush();
}

void tst_XmlWriter::namedAndTypedAttributesAreEscaped()
{
    const QByteArray out = writeOne([](XmlWriter &w) {
        // The name holds quotes and the type holds angle brackets, so both attributes have to pass
        // through the escaping.
        QVERIFY(w.writeStartElementNamedTyped("Control", "Level \"A\"", "Slider<1>"));
        QVERIFY(w.writeStartElementNamed("Property", "a&b"));
        QVERIFY(w.writeEndElement("Property"));
        QVERIFY(w.writeEndElement("Control"));
    });
    QCOMPARE(out, QByteArray("<Control name=\"Level &#34;A&#34;\" type=\"Slider&#60;1&#62;\">\n"
                             "\t<Property name=\"a&#38;b\">\n\t</Property>\n</Control>\n"));
}

void tst_XmlWriter::indexedName_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("expected");
    // A non-empty category with a number above zero gives category, three bars and number. Zero, a
    // negative number or an empty category falls back to the plain name, which is escaped.
    QTest::newRow("category and number")
        << "Chassis" << 3 << QByteArray("<Connection name=\"Chassis|||3\">\n");
    QTest::newRow("number zero") << "Chassis" << 0
                                 << QByteArray("<Connection name=\"Room &#38; Hall\">\n");
    QTest::newRow("negative number")
        << "Chassis" << -2 << QByteArray("<Connection name=\"Room &#38; Hall\">\n");
    QTest::newRow("empty category")
        << "" << 3 << QByteArray("<Connection name=\"Room &#38; Hall\">\n");
}

void tst_XmlWriter::indexedName()
{
    QFETCH(QString, category);
    QFETCH(int, number);
    QFETCH(QByteArray, expected);
    const QByteArray out = writeOne([&](XmlWriter &w) {
        // The element is left open on purpose of the comparison: the output is just the start
        // tag's line.
        QVERIFY(w.writeStartElementNamedIndexed("Connection", category, "Room & Hall", number));
    });
    QCOMPARE(out, expected);
}

void tst_XmlWriter::numbers_data()
{
    // Selects the call in numbers(): 0 for signed, 1 for unsigned and 2 for float. The values
    // travel as double, which holds every 32-bit integer exactly, the two limits included.
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("int negative") << 0 << -42.0 << QByteArray("<n>-42</n>\n");
    QTest::newRow("int minimum") << 0 << double(INT_MIN) << QByteArray("<n>-2147483648</n>\n");
    QTest::newRow("uint maximum") << 1 << double(UINT_MAX) << QByteArray("<n>4294967295</n>\n");
    // As a float this is slightly more than 0.1; rounding to six significant digits brings back
    // the short form.
    QTest::newRow("float 0.1") << 2 << 0.1 << QByteArray("<n>0.1</n>\n");
    QTest::newRow("float 0.5") << 2 << 0.5 << QByteArray("<n>0.5</n>\n");
    QTest::newRow("float 1e-7") << 2 << 1e-7 << QByteArray("<n>1e-07</n>\n");
    // Seven digits are one too many for six significant ones, so 1234567 is rounded and written
    // with an exponent.
    QTest::newRow("float six digits") << 2 << 1234567.0 << QByteArray("<n>1.23457e+06</n>\n");
    QTest::newRow("float whole") << 2 << 120.0 << QByteArray("<n>120</n>\n");
}

void tst_XmlWriter::numbers()
{
    QFETCH(int, kind);
    QFETCH(double, value);
    QFETCH(QByteArray, expected);
    const QByteArray out = writeOne([&](XmlWriter &w) {
        if (kind == 0)
            QVERIFY(w.writeIntElement("n", qint32(value)));
        else if (kind == 1)
            QVERIFY(w.writeUIntElement("n", quint32(value)));
        else
            QVERIFY(w.writeFloatElement("n", float(value)));
    });
    QCOMPARE(out, expected);
}

void tst_XmlWriter::utf16DocumentHasByteOrderMark()
{
    QByteArray bytes;
    {
        XmlWriter w;
        w.setByteArray(&bytes);
        w.setEncoding(2);
        QCOMPARE(w.encodingName(), QStringLiteral("UTF-16"));
        QVERIFY(w.writeStartDocument());
        QVERIFY(w.writeTextElement("t", QString::fromUtf8("é")));
        w.flush();
    }
    // The byte order mark FEFF, then < and ? as two bytes each, high byte first.
    QVERIFY(bytes.startsWith(QByteArray::fromHex("FEFF003C003F")));
    // Skips the two bytes of the mark, so the decoded text can be compared with the plain
    // document.
    const QString text = QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    QCOMPARE(text, QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<t>é</t>\n"));
    // The mark belongs to the start of the document only; a second one would mean that a later
    // write had added it again.
    QCOMPARE(bytes.count(QByteArray::fromHex("FEFF")), 1);
}

void tst_XmlWriter::utf8DocumentHasNoByteOrderMark()
{
    const QByteArray out = writeOne([](XmlWriter &w) {
        // A writer that was never given an encoding starts with 1, which is UTF-8.
        QCOMPARE(w.encoding(), 1);
        QVERIFY(w.writeStartDocument());
        QVERIFY(w.writeTextElement("t", QString::fromUtf8("é")));
    });
    // The accented letter takes two bytes, C3 A9, and nothing comes before the declaration.
    QCOMPARE(out, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<t>\xC3\xA9</t>\n"));
}

void tst_XmlWriter::encodingChosenBeforeTargetStillApplies()
{
    QByteArray bytes;
    {
        XmlWriter w;
        // The encoding is set while there is no target yet, the reverse of the order used above.
        // Setting the target afterwards must not reset it.
        w.setEncoding(2);
        w.setByteArray(&bytes);
        QVERIFY(w.writeStartDocument());
        w.flush();
    }
    QVERIFY(bytes.startsWith(QByteArray::fromHex("FEFF003C003F")));
    const QString text = QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    QVERIFY(text.contains("UTF-16"));
}

void tst_XmlWriter::otherEncodingKeepsNameAndStoresZero()
{
    QByteArray bytes;
    XmlWriter w;
    w.setByteArray(&bytes);
    // A number with no encoding of its own is stored as 0, while the name stays UTF-8 and the
    // output starts without a mark.
    w.setEncoding(7);
    QCOMPARE(w.encoding(), 0);
    QCOMPARE(w.encodingName(), QStringLiteral("UTF-8"));
    QVERIFY(w.writeStartDocument());
    w.flush();
    QVERIFY(bytes.startsWith("<?xml"));
}

void tst_XmlWriter::writesToDevice()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("out.cpf"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    {
        XmlWriter w;
        w.setDevice(&file);
        w.setEncoding(2);
        QVERIFY(w.writeStartDocument());
        QVERIFY(w.writeStartElement("QVX"));
        QVERIFY(w.writeEndElement("QVX"));
        // Closing the device pushes the buffered text, as the save relies on.
        file.close();
    }
    // The writer is gone by now and flush() was never called, so these bytes got here through
    // closing the file.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith(QByteArray::fromHex("FEFF003C003F")));
    QCOMPARE(QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2)),
             QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<QVX>\n</QVX>\n"));
}

void tst_XmlWriter::archiveFilePathRegisters_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    // The archive name is the folder followed by the last part of the path. With an empty folder
    // the file sits at the top.
    QTest::newRow("design") << "C:/d/plan.tkw"
                            << "project"
                            << "/project/plan.tkw";
    QTest::newRow("panel at top") << "C:/p/panel.cpf"
                                  << ""
                                  << "/panel.cpf";
    // An empty expected name stands for a path that must not be registered.
    QTest::newRow("dot-dot refused") << "C:/d/../plan.tkw"
                                     << "project"
                                     << "";
    QTest::newRow("empty refused") << ""
                                   << "image"
                                   << "";
}

void tst_XmlWriter::archiveFilePathRegisters()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    XmlWriter w;
    // The path comes back unchanged even when it is refused. The second call with the same path
    // must not add a second entry, which the count of 1 below confirms.
    QCOMPARE(w.archiveFilePath(path, folder), path);
    QCOMPARE(w.archiveFilePath(path, folder), path);
    UArchive *pArchive = UArchive::instance();
    QCOMPARE(pArchive->count(), name.isEmpty() ? 0 : 1);
    // For a refused path the list is empty, and asking for entry 0 must then give an empty name.
    QCOMPARE(pArchive->nameAt(0), name);
}

void tst_XmlWriter::destroyingWriterEmptiesArchiveList()
{
    UArchive *pArchive = UArchive::instance();
    pArchive->addFile("C:/d/a.tkw", "project");
    QCOMPARE(pArchive->count(), 1);
    {
        // Even a writer that never had a target empties the list when it is destroyed, so files
        // have to be added while no other writer is about to go away.
        XmlWriter neverBound;
        Q_UNUSED(neverBound);
    }
    QCOMPARE(pArchive->count(), 0);

    XmlWriter w;
    // The extension is replaced by cpz; a name without one gets it appended.
    w.setArchiveFileName("C:/p/panel.cpf");
    QCOMPARE(pArchive->fileName(), QStringLiteral("C:/p/panel.cpz"));
    w.setArchiveFileName("noextension");
    QCOMPARE(pArchive->fileName(), QStringLiteral("noextension.cpz"));
}

QTEST_GUILESS_MAIN(tst_XmlWriter)
#include "tst_XmlWriter.moc"
