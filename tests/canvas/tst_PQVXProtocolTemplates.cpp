// Every bound control of the shipped templates, bound as the panel binds it,
// speaks its form's request and write in a shape the device takes.
#include <QtTest>

#include "PQVXProtocol.h"
#include "ProcessorPeer.h"
#include "support/NodeTestSupport.h"
#include "support/RecordingTransport.h"
#include "support/TestTransform.h"

#include <QDirIterator>
#include <QXmlStreamReader>

using NodeTestSupport::makeNode;

// Makes one data row for each template file, so a failure names the template, and the message adds
// the control. For each bound control the row sends one request and one write through a recording
// transport, then checks the bytes against the shape of the control's form and against a peer that
// has to recognise them.
class tst_PQVXProtocolTemplates : public QObject
{
    Q_OBJECT
private slots:
    void everyTemplateControlSpeaksItsForm_data();
    void everyTemplateControlSpeaksItsForm();
};

namespace {

struct TemplateControl
{
    // Used only in failure messages, to tell which control of a template went wrong.
    QString name;
    // Stays empty for a control that declares neither, and the test skips such a control.
    QString kind; // "list" or "range"
    QList<QPair<QString, QString>> attributes;
};

// The controls of a template with the binding attributes each declares.
QList<TemplateControl> templateControls(const QString &path)
{
    QList<TemplateControl> controls;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return controls;
    QXmlStreamReader xml(&file);
    // readNextStartElement() also returns false at each closing tag, so the atEnd() test keeps the
    // walk going across all nesting levels. A parse error counts as the end too, which stops the
    // loop.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("Control")) {
            controls.append(
                {xml.attributes().value(QLatin1String("name")).toString(), QString(), {}});
        } else if (!controls.isEmpty()
                   && (xml.name() == QLatin1String("list")
                       || xml.name() == QLatin1String("range"))) {
            // A list or range belongs to the control opened last, which is why one that comes
            // before any control is ignored.
            controls.last().kind = xml.name().toString();
            // Here the false at a closing tag is wanted: it ends the loop at the end of the list
            // or range. readElementText() consumes each child up to its own closing tag, so the
            // next turn starts at the following one.
            while (xml.readNextStartElement()) {
                const QString name = xml.name().toString();
                controls.last().attributes.append({name, xml.readElementText().trimmed()});
            }
        }
    }
    return controls;
}

// The shape of each form's request and write, as the device expects it.
const QHash<int, QPair<QString, QString>> &formShapes()
{
    // Keyed by form number, with the request first and the write second. The writes contain a
    // literal 1 because the test sends the value 1. Spacing and letter case are part of each
    // shape: form 0 has no space after GA but one after SA, and form 5 wants lower-case hex where
    // form 10 wants upper-case.
    static const QHash<int, QPair<QString, QString>> shapes{
        {0, {R"(GA"[^"]*">-?\d+\r)", R"(SA "[^"]*">-?\d+=1\r)"}},
        {1, {R"(GA"[^"]*">-?\d+\r)", R"(SA "[^"]*">-?\d+=1\r)"}},
        {2, {R"(GA"[^"]*">-?\d+>-?\d+\r)", R"(SA "[^"]*">-?\d+>-?\d+=1\r)"}},
        {3, {R"(GA "[^"]*">[^>]*>-?\d+\r)", R"(SA "[^"]*">[^>]*>-?\d+=1\r)"}},
        {4, {R"(GS \r)", R"(SS 1 \r)"}},
        {5, {R"(GG -?[0-9a-f]+\r)", R"(SG -?[0-9a-f]+,1\r)"}},
        {6, {R"(GN -?[0-9a-f]+\r)", R"(SN -?[0-9a-f]+,1\r)"}},
        {7, {R"(GA"[^"]*">-?\d+\r)", R"(SA"[^"]*">-?\d+=1\r)"}},
        {8, {R"(GA"[^"]*">0>-?\d+\r)", R"(MA "[^"]*">-?\d+=1\r)"}},
        {9, {R"(GRC 1\r)", R"(SRC 1,\[1,2\]\r)"}},
        {10, {R"(GL -?[0-9A-F]+\r)", R"(GL -?[0-9A-F]+\r)"}},
    };
    return shapes;
}

} // namespace

void tst_PQVXProtocolTemplates::everyTemplateControlSpeaksItsForm_data()
{
    QTest::addColumn<QString>("path");
    QStringList paths;
    for (const char *family : {"NVA", "Meridyn", "VT", "KD"}) {
        // Without a subdirectory flag only files directly in the family's directory are found.
        QDirIterator it(QStringLiteral(":/data/") + QString::fromLatin1(family),
                        {QStringLiteral("*.xml")});
        while (it.hasNext())
            paths.append(it.next());
    }
    // Directory order is not guaranteed, so sorting keeps the rows in the same order on each run.
    paths.sort();
    // If the resources were not built in, there would be no rows and nothing would be tested; this
    // turns that into a failure.
    QVERIFY(paths.size() > 50);
    for (const QString &path : std::as_const(paths))
        QTest::newRow(qPrintable(path.mid(7))) << path;
}

void tst_PQVXProtocolTemplates::everyTemplateControlSpeaksItsForm()
{
    QFETCH(QString, path);
    // Split at the slashes, ":/data/VT/x.xml" has ":" as part 0 and "data" as part 1, so part 2 is
    // the family VT.
    const QString family = path.section(QLatin1Char('/'), 2, 2);
    // The device and the block the template serves, named as designs name them.
    HComposite device;
    device.setTitle(family == QLatin1String("Meridyn") ? QStringLiteral("NVA-610")
                                                       : family + QStringLiteral("-4"));
    // The second name is the file name up to its first underscore plus " 1": a file Abc_x.xml
    // would give "Abc 1".
    HNode *pBlock = makeNode(
        QStringLiteral("Block 1"),
        QFileInfo(path).baseName().section(QLatin1Char('_'), 0, 0) + QStringLiteral(" 1"), &device);
    RecordingTransport transport;
    PQVXProtocol protocol;
    protocol.setInterface(&transport);
    ProcessorPeer peer;

    for (const TemplateControl &control : templateControls(path)) {
        if (control.kind.isEmpty())
            continue; // drawn only, bound to nothing
        // A new transform for each control, so attributes of the previous one cannot change the
        // form of the next.
        TestTransform transform(pBlock);
        for (const auto &[name, value] : control.attributes)
            transform.setAttribute(name, value, control.kind);
        // The form follows from the attributes, so it can be read only after the loop above has
        // set them all.
        const int form = int(transform.attributes()->structNumber());
        const QString where = QFileInfo(path).fileName() + QLatin1Char('/') + control.name;
        QVERIFY2(formShapes().contains(form), qPrintable(where));
        transform.setQueryCommand(QStringLiteral("GRC 1\r"));
        // Form 9 sends a whole command as its text, so it gets one; its request likewise matches
        // the query command set above. The other forms get the plain 1 that their shapes expect.
        transform.setValueText(form == 9 ? QStringLiteral("SRC 1,[1,2]\r") : QStringLiteral("1"));
        transform.setIntValue(1);

        // Emptied for each control, so that entry 0 is its request and entry 1 its write.
        transport.sent.clear();
        protocol.requestValue(&transform);
        protocol.sendValue(&transform);
        // Checked before the entries are read, since a form that sent nothing would put the index
        // out of range.
        QVERIFY2(transport.sent.size() == 2, qPrintable(where));
        // Anchored at both ends, so extra bytes before or after a valid command fail as well.
        const QRegularExpression request(
            QRegularExpression::anchoredPattern(formShapes().value(form).first));
        const QRegularExpression write(
            QRegularExpression::anchoredPattern(formShapes().value(form).second));
        QVERIFY2(request.match(QString::fromUtf8(transport.sent.at(0).bytes)).hasMatch(),
                 qPrintable(where + QStringLiteral(": ")
                            + QString::fromUtf8(transport.sent.at(0).bytes)));
        QVERIFY2(write.match(QString::fromUtf8(transport.sent.at(1).bytes)).hasMatch(),
                 qPrintable(where + QStringLiteral(": ")
                            + QString::fromUtf8(transport.sent.at(1).bytes)));
        // The peer is given the command without its closing carriage return, which the shapes have
        // already required.
        for (const RecordingTransport::Sent &sent : std::as_const(transport.sent))
            QVERIFY2(peer.recognises(sent.bytes.chopped(1)),
                     qPrintable(where + QStringLiteral(": ") + sent.bytes));
    }
}

QTEST_MAIN(tst_PQVXProtocolTemplates)
#include "tst_PQVXProtocolTemplates.moc"
