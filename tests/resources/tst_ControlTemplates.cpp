// Checks the control templates, module lists and model lists compiled in
// under ":/data/": names, parameter lists, widget elements and the device
// binding of every control, read straight from the resources.

#include <QtTest>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

using Pairs = QList<QPair<QString, QString>>;

// One element found inside a "widget" property. The key is the element's name, and props maps the
// names of its children to their text. The map does not keep file order, and a repeated child name
// keeps the last text.
struct WidgetElement
{
    QString key;
    QMap<QString, QString> props;
};

// One Control element, filled by readTemplate. Its widget elements and its device binding are kept
// apart, because the tests check them against different rules.
struct TemplateControl
{
    QString name;
    QString type;
    // Names of the children of Control that are not a Property. They are collected wherever they
    // stand in the control, and their content is skipped.
    QStringList preElements;
    QList<WidgetElement> widgets;
    // The name of the element that holds the attributes. It stays empty when the control has no
    // property other than "widget", which the tests take as a control without a binding.
    QString kind; // "list", "range" or empty
    // A list of pairs rather than a map, so that order and repeated keys survive. Both matter:
    // index1 has to precede some keys, and the documented values are compared in sequence.
    Pairs attrs;  // in file order

    // Gives the text of the first attribute with this name. A missing attribute and one with empty
    // text both give an empty string; use hasAttr where the difference counts.
    QString attr(const QString &name) const
    {
        for (const auto &a : attrs)
            if (a.first == name)
                return a.second;
        return {};
    }
    bool hasAttr(const QString &name) const
    {
        for (const auto &a : attrs)
            if (a.first == name)
                return true;
        return false;
    }
    // Returns a pointer into the widgets list, or null if no element has this key. The pointer
    // holds only as long as the list is neither changed nor destroyed.
    const WidgetElement *widget(const QString &key) const
    {
        for (const auto &w : widgets)
            if (w.key == key)
                return &w;
        return nullptr;
    }
};

// The result of reading one template. Check error before using anything else: when it is set, the
// other members may be empty or only partly filled, since parsing stops where the error occurs.
struct Template
{
    QString error;
    QString encoding;
    // Names of the root's children in file order, repeats included, so a second or misplaced
    // section shows up in the comparison.
    QStringList rootChildren;
    QStringList parameters; // "text|type"
    QList<TemplateControl> controls;
};

// Reads the text of the current element and its children, trims both ends and turns inner runs of
// white space into one blank. The reader is left on the element's end tag, which is what the
// readNextStartElement loops in readTemplate need to go on.
QString simplifiedText(QXmlStreamReader &r)
{
    return r.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
}

// Reads a template in one forward pass over the XML. Failures are reported through Template::error
// and not by a return code. Unknown elements beside the expected ones are skipped, but their names
// are kept for the root and for controls, so the tests can still object to them.
Template readTemplate(const QString &path)
{
    Template t;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        t.error = QStringLiteral("cannot open");
        return t;
    }
    const QByteArray bytes = file.readAll();
    // Accepts 0x20 to 0x7e plus TAB, CR and LF. Such bytes mean the same in Windows-1252 and in
    // UTF-8, so the decoded text cannot depend on the encoding. The cast is needed because char
    // may be signed: a byte such as 0xe9 would otherwise be negative and slip past the upper
    // limit.
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) > 0x7e
            || (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n')) {
            t.error = QStringLiteral("not plain ASCII");
            return t;
        }
    }
    // The reader works on the bytes and not on a decoded string, so the encoding named in the XML
    // declaration is still there to be read.
    QXmlStreamReader r(bytes);
    if (r.readNext() == QXmlStreamReader::StartDocument)
        t.encoding = r.documentEncoding().toString();
    // The document start has been consumed by now, so the next start element is the root. An empty
    // or broken file also ends here, with the root error and not the parser's own message.
    if (!r.readNextStartElement() || r.name() != QLatin1String("QVX")) {
        t.error = QStringLiteral("root is not QVX");
        return t;
    }
    // readNextStartElement returns false at the end tag of the enclosing element. The nested loops
    // therefore rely on each branch consuming its element completely; leaving one half read would
    // make an inner end tag finish an outer loop.
    while (r.readNextStartElement()) {
        t.rootChildren << r.name().toString();
        if (r.name() == QLatin1String("Parameters")) {
            while (r.readNextStartElement()) {
                if (r.name() != QLatin1String("parameter")) {
                    r.skipCurrentElement();
                    continue;
                }
                // Declared inside the loop so that a parameter without a text or type element gets
                // an empty part, such as "Level|", and not the value of the parameter before it.
                QString text, type;
                while (r.readNextStartElement()) {
                    if (r.name() == QLatin1String("text"))
                        text = simplifiedText(r);
                    else if (r.name() == QLatin1String("type"))
                        type = simplifiedText(r);
                    else
                        r.skipCurrentElement();
                }
                // Joined with a bar so that a whole parameter list can be compared as plain
                // strings. Other functions cut the name and type apart again at the first bar.
                t.parameters << text + QLatin1Char('|') + type;
            }
        } else if (r.name() == QLatin1String("Controls")) {
            while (r.readNextStartElement()) {
                if (r.name() != QLatin1String("Control")) {
                    r.skipCurrentElement();
                    continue;
                }
                TemplateControl c;
                c.name = r.attributes().value(QLatin1String("name")).toString();
                c.type = r.attributes().value(QLatin1String("type")).toString();
                while (r.readNextStartElement()) {
                    if (r.name() != QLatin1String("Property")) {
                        // Recorded by name only; templateParsesWithItsControlList later accepts no
                        // entry or a single "block".
                        c.preElements << r.name().toString();
                        r.skipCurrentElement();
                        continue;
                    }
                    const QString property = r.attributes().value(QLatin1String("name")).toString();
                    while (r.readNextStartElement()) {
                        // The property name decides how its children are read: under "widget" each
                        // child is a widget element of its own, while under any other name the
                        // child is the attributes element.
                        if (property == QLatin1String("widget")) {
                            WidgetElement w;
                            w.key = r.name().toString();
                            while (r.readNextStartElement()) {
                                const QString n = r.name().toString();
                                // Called without an argument, readElementText raises an error on a
                                // nested element. Widget properties must therefore be plain text;
                                // anything deeper ends up in Template::error. White space is kept
                                // here, unlike in the attributes below.
                                w.props.insert(n, r.readElementText());
                            }
                            c.widgets << w;
                        } else {
                            // Set before the children are read, so an attributes element without
                            // content still leaves a kind behind. everyControlHasAWorkableBinding
                            // uses this to tell an empty binding from no binding.
                            c.kind = r.name().toString();
                            while (r.readNextStartElement()) {
                                const QString n = r.name().toString();
                                c.attrs << qMakePair(n, simplifiedText(r));
                            }
                        }
                    }
                }
                t.controls << c;
            }
        } else {
            r.skipCurrentElement();
        }
    }
    // After a parse error readNextStartElement keeps returning false, so the loops above unwind
    // and the error is picked up once, here. What was read until then stays in the template.
    if (r.hasError())
        t.error = r.errorString();
    return t;
}

// Builds "text|type" entries with both ends included: "Ch%1" from 1 to 16 as Button gives
// "Ch1|Button" up to "Ch16|Button". The list is empty if from is greater than to.
QStringList numbered(const QString &pattern, int from, int to, const QString &type)
{
    QStringList out;
    for (int n = from; n <= to; ++n)
        out << pattern.arg(n) + QLatin1Char('|') + type;
    return out;
}

// The level-button and meter-image form of a parameter list.
QStringList variantOf(const QStringList &parameters)
{
    // Example: "Level|Slider" becomes "Level|LevelButton" with its name unchanged, while "Meter
    // 3|Meter" becomes "MeterImage 3|MeterImage", since for meters the name changes too. Other
    // types, such as Button, DropList and Dialer, pass through as they are, and the order is kept.
    QStringList out;
    for (const QString &p : parameters) {
        const QString name = p.section(QLatin1Char('|'), 0, 0);
        const QString type = p.section(QLatin1Char('|'), 1);
        if (type == QLatin1String("Slider"))
            out << name + QStringLiteral("|LevelButton");
        else if (type == QLatin1String("Meter"))
            out << QString(name).replace(QStringLiteral("Meter"), QStringLiteral("MeterImage"))
                       + QStringLiteral("|MeterImage");
        else
            out << p;
    }
    return out;
}

// Derives the type from the end of the name: "Program Mute" becomes a Button, and any other name,
// such as "Program Level", a Slider. The match is case-sensitive, so this only suits lists made of
// these two types.
QStringList levelMute(const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        out << n
                   + (n.endsWith(QLatin1String("Mute")) ? QStringLiteral("|Button")
                                                        : QStringLiteral("|Slider"));
    return out;
}

// The transform names a binding may use, compared exactly and with case. A key missing here makes
// everyControlHasAWorkableBinding fail for each template that uses it.
const QStringList kTransformKeys = {
    QStringLiteral("bin8"), QStringLiteral("idx8"), QStringLiteral("strV"),
    QStringLiteral("grpV"), QStringLiteral("chrL"), QStringLiteral("hexL"),
    QStringLiteral("strL"), QStringLiteral("text"), QStringLiteral("passThrough")};

// The vocabulary of attribute names. A misspelt name in a template would otherwise just read as
// missing; checking against this list turns it into a failure that names the control and the key.
const QStringList kAttributeKeys = {
    QStringLiteral("index1"),     QStringLiteral("index2"),    QStringLiteral("link"),
    QStringLiteral("field"),      QStringLiteral("struct"),    QStringLiteral("set"),
    QStringLiteral("format"),     QStringLiteral("transform"), QStringLiteral("units"),
    QStringLiteral("callType"),   QStringLiteral("minimum"),   QStringLiteral("maximum"),
    QStringLiteral("step"),       QStringLiteral("minLimit"),  QStringLiteral("maxLimit"),
    QStringLiteral("enableEdit"), QStringLiteral("doNotPoll"), QStringLiteral("channelLabel"),
    QStringLiteral("cardPin"),    QStringLiteral("action")};

// Widget elements and allowed attribute kinds per control type.
struct KindRule
{
    // Compared as a whole list, so the order of the elements is part of the rule: a Slider needs
    // frame, slider, textedit and label in this sequence.
    QStringList widgets;
    QStringList attributeKinds; // empty entry: no attributes element
};

// Builds the table afresh on each call, keyed by control type. To add a control type, give it an
// entry here, or templates that use it fail as an unknown type.
QMap<QString, KindRule> kindRules()
{
    // A control without attributes keeps a default QString as its kind, and Qt treats null and
    // empty strings as equal. An entry of {none} therefore accepts only controls without a
    // binding, while Meter, for example, accepts either range or list.
    const QString none;
    return {
        {QStringLiteral("Button"), {{QStringLiteral("button")}, {QStringLiteral("list")}}},
        {QStringLiteral("LevelButton"),
         {{QStringLiteral("frame"), QStringLiteral("levelbutton")}, {QStringLiteral("range")}}},
        {QStringLiteral("Slider"),
         {{QStringLiteral("frame"), QStringLiteral("slider"), QStringLiteral("textedit"),
           QStringLiteral("label")},
          {QStringLiteral("range")}}},
        {QStringLiteral("Meter"),
         {{QStringLiteral("meter")}, {QStringLiteral("range"), QStringLiteral("list")}}},
        {QStringLiteral("MeterImage"), {{QStringLiteral("meterimage")}, {QStringLiteral("range")}}},
        {QStringLiteral("DropList"),
         {{QStringLiteral("droplist")}, {QStringLiteral("range"), QStringLiteral("list")}}},
        {QStringLiteral("Dialer"),
         {{QStringLiteral("bounds"), QStringLiteral("dialer")}, {QStringLiteral("range")}}},
        {QStringLiteral("Label"), {{QStringLiteral("label")}, {none}}},
        {QStringLiteral("ComboSelector"), {{QStringLiteral("comboselector")}, {none}}},
        {QStringLiteral("ActiveRoomCombo"),
         {{QStringLiteral("activeroomcombo")}, {QStringLiteral("list")}}},
        {QStringLiteral("RoomSelector"),
         {{QStringLiteral("roomselector")}, {QStringLiteral("list")}}},
        {QStringLiteral("TextLink"), {{QStringLiteral("textlink")}, {QStringLiteral("list")}}},
        {QStringLiteral("PanelLink"), {{QStringLiteral("panellink")}, {none}}},
        {QStringLiteral("Frame"), {{QStringLiteral("frame")}, {none}}},
        {QStringLiteral("Image"), {{QStringLiteral("image")}, {none}}},
        {QStringLiteral("Region"), {{QStringLiteral("region")}, {none}}},
    };
}

// Lists the templates that are really there, sorted by name within each folder. The filter leaves
// out the .dict and .txt files, which are not XML. A folder that does not exist adds nothing, so
// it takes folderHoldsExactlyItsFiles to notice a missing one.
QStringList allTemplatePaths()
{
    QStringList out;
    for (const QString &folder : {QStringLiteral("NVA"), QStringLiteral("VT"), QStringLiteral("KD"),
                                  QStringLiteral("Meridyn"), QStringLiteral("Graphics")}) {
        const QDir dir(QStringLiteral(":/data/") + folder);
        for (const QString &name :
             dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
            out << dir.filePath(name);
    }
    return out;
}

// Returns the raw bytes with line ends untouched. A file that cannot be opened looks the same as
// an empty one, so callers must expect some content for a failure to be seen.
QByteArray readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

// Runs from the outside in: first the set of files, then the structure of the templates, their
// bindings, and finally the line-based lists. The slots share no members; each reads its resources
// again, so any of them can be run alone.
class tst_ControlTemplates : public QObject
{
    Q_OBJECT

private slots:
    void folderHoldsExactlyItsFiles_data();
    void folderHoldsExactlyItsFiles();
    void templateParsesWithItsControlList_data();
    void templateParsesWithItsControlList();
    void everyControlHasAWorkableBinding_data();
    void everyControlHasAWorkableBinding();
    void bindingMatchesTheDocumentedValues_data();
    void bindingMatchesTheDocumentedValues();
    void moduleListHoldsItsExactLines_data();
    void moduleListHoldsItsExactLines();
    void moduleListLookupFindsTemplate_data();
    void moduleListLookupFindsTemplate();
    void modelListMatchesModelTitle_data();
    void modelListMatchesModelTitle();
    void deviceListHoldsTheBuiltInDevices();
};

void tst_ControlTemplates::folderHoldsExactlyItsFiles_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("files");

    // The order of this list is free, because the test sorts both sides before comparing. A file
    // added to the resources must be added here as well.
    QStringList nva = {"AMM-GainShare_0.xml",
                       "AMM-Gated_0.xml",
                       "Chassis.dict",
                       "Conference Room Router_0.xml",
                       "Conference Room Router_01.xml",
                       "ConferenceRoomRouter_0.xml",
                       "ConferenceRoomRouter_01.xml",
                       "Dante_0.xml",
                       "Dante_01.xml",
                       "NVALink_0.xml",
                       "NVALink_01.xml",
                       "Gain_0.xml",
                       "Gain_01.xml",
                       "GeneralPurposeRoomCombiner_0.xml",
                       "GeneralPurposeRoomCombiner_01.xml",
                       "In_0.xml",
                       "In_01.xml",
                       "InputModules.dict",
                       "Input_2.xml",
                       "Input_21.xml",
                       "LogicInput_0.xml",
                       "LogicOutput_0.xml",
                       "Logic_1.xml",
                       "Out_0.xml",
                       "Out_01.xml",
                       "OutputModules.dict",
                       "Output_2.xml",
                       "Output_21.xml",
                       "PstnIn.xml",
                       "PstnIn1.xml",
                       "StandardRoomCombiner_0.xml",
                       "StandardRoomCombiner_01.xml",
                       "TelephonyOut.xml",
                       "TelephonyOut1.xml",
                       "ToneEQ_0.xml",
                       "ToneEQ_01.xml",
                       "UsbIn.xml",
                       "UsbIn1.xml",
                       "VirtualGPI_0.xml",
                       "VirtualGPO_0.xml",
                       "VoipIn.xml",
                       "VoipIn1.xml"};
    // Adds Selector_0.xml to Selector_6.xml, which brings the 42 names above to 49. The count
    // guards against a name lost or doubled while editing the list.
    for (int t = 0; t <= 6; ++t)
        nva << QStringLiteral("Selector_%1.xml").arg(t);
    QCOMPARE(nva.size(), 49);
    // Shared by VT and KD: both folders must hold the same file names, although the contents
    // differ in places.
    const QStringList amplifier = {"Amp_1.xml",     "Amp_11.xml",        "Amp_In_1.xml",
                                   "Amp_In_11.xml", "Analog_1.xml",      "Analog_11.xml",
                                   "Chassis.dict",  "InputModules.dict", "OutputModules.dict"};

    QTest::newRow("NVA") << "NVA" << nva;
    QTest::newRow("VT") << "VT" << amplifier;
    QTest::newRow("KD") << "KD" << amplifier;
    QTest::newRow("Meridyn") << "Meridyn"
                             << QStringList{"Group_0.xml",    "Group_01.xml",    "Group_1.xml",
                                            "Group_11.xml",   "Group_2.xml",     "Group_3.xml",
                                            "PSetList_0.xml", "ParamList_0.xml", "ParamSet_0.xml",
                                            "RCGroup_0.xml",  "RCRoom_0.xml",    "Link.xml",
                                            "Devices.txt"};
    QTest::newRow("Graphics") << "Graphics" << QStringList{"Label.xml",
                                                           "Image.xml",
                                                           "Frame.xml",
                                                           "Region.xml",
                                                           "ConnectionIndicator.xml",
                                                           "SettingsButton.xml"};
}

void tst_ControlTemplates::folderHoldsExactlyItsFiles()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, files);

    // Checked again for each row, so a new folder under :/data fails here even if no row asks for
    // it.
    QStringList folders =
        QDir(QStringLiteral(":/data")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    folders.sort();
    QCOMPARE(folders, (QStringList{"Graphics", "KD", "Meridyn", "NVA", "VT"}));

    // AllEntries also returns subfolders, so a nested folder counts as an unexpected entry.
    QStringList found =
        QDir(QStringLiteral(":/data/") + folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    found.sort();
    files.sort();
    QCOMPARE(found, files);
    // Being listed is not enough: a file must also open and have content, and an empty resource
    // would pass the name comparison.
    for (const QString &name : std::as_const(files)) {
        QFile file(QStringLiteral(":/data/%1/%2").arg(folder, name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QVERIFY2(file.size() > 0, qPrintable(file.fileName()));
    }
}

void tst_ControlTemplates::templateParsesWithItsControlList_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QStringList>("controlsWithoutParameter");

    // Uses the path as the row name, so a failure names the template. The extra names are controls
    // that have no parameter; for most rows there are none.
    const auto row = [](const QString &path, const QStringList &parameters,
                        const QStringList &extra = {}) {
        QTest::newRow(qPrintable(path)) << path << parameters << extra;
    };
    // Adds a template and its variant, whose file name is the base with a 1 appended: Gain_0 leads
    // to Gain_01, and PstnIn to PstnIn1. The variant's parameters come from variantOf, so this
    // only fits pairs that differ in nothing but sliders and meters.
    const auto both = [&row](const QString &folder, const QString &base,
                             const QStringList &parameters) {
        row(QStringLiteral(":/data/%1/%2.xml").arg(folder, base), parameters);
        const QString variant = base.section(QLatin1Char('.'), 0, 0) + QStringLiteral("1");
        row(QStringLiteral(":/data/%1/%2.xml").arg(folder, variant), variantOf(parameters));
    };

    both("NVA", "Gain_0", {"Level|Slider", "Mute|Button"});
    for (int t = 0; t <= 6; ++t)
        row(QStringLiteral(":/data/NVA/Selector_%1.xml").arg(t), {"List|DropList"});
    // One button for the whole mixer followed by 32 numbered ones makes 33 entries, and the two
    // templates must agree on them.
    const QStringList amm =
        QStringList{"All Mute|Button"} + numbered("Mic %1 Mute", 1, 32, "Button");
    row(":/data/NVA/AMM-GainShare_0.xml", amm);
    row(":/data/NVA/AMM-Gated_0.xml", amm);

    QStringList router = levelMute({"Program Level", "Program Mute", "Non-Mic Mix Level",
                                    "Non-Mic Mix Mute", "Mic Mix Level", "Mic Mix Mute"});
    // The master pair stands between the mix levels and the Pre-AEC pair. The position matters,
    // because parameters are compared in file order.
    router << "Master Volume|Slider"
           << "Master Mute|Button" << levelMute({"Pre-AEC Mic Mix Level", "Pre-AEC Mic Mix Mute"});
    for (int n = 1; n <= 8; ++n)
        router << levelMute(
            {QStringLiteral("Far End %1 Level").arg(n), QStringLiteral("Far End %1 Mute").arg(n)});
    // 6 mix entries, 2 for the master, 2 for Pre-AEC and 8 times 2 for the far ends make 26.
    QCOMPARE(router.size(), 26);
    both("NVA", "ConferenceRoomRouter_0", router);

    // The template with blanks in its file name has a list of its own: no Pre-AEC pair, and
    // "Phone1 Level" where the other has "Far End 1 Level". That gives 6 + 2 + 16 = 24.
    QStringList oldRouter = levelMute({"Program Level", "Program Mute", "Non-Mic Mix Level",
                                       "Non-Mic Mix Mute", "Mic Mix Level", "Mic Mix Mute"});
    oldRouter << "Master Volume|Slider"
              << "Master Mute|Button";
    for (int n = 1; n <= 8; ++n)
        oldRouter << levelMute(
            {QStringLiteral("Phone%1 Level").arg(n), QStringLiteral("Phone%1 Mute").arg(n)});
    QCOMPARE(oldRouter.size(), 24);
    both("NVA", "Conference Room Router_0", oldRouter);

    const QStringList combiner = {"Input Level|Slider",
                                  "Input Mute|Button",
                                  "Background Music Level|Slider",
                                  "Background Music Mute|Button",
                                  "Background Music Source|DropList",
                                  "Output Level|Slider",
                                  "Output Mute|Button"};
    both("NVA", "GeneralPurposeRoomCombiner_0", combiner);
    both("NVA", "StandardRoomCombiner_0", combiner);
    both("NVA", "ToneEQ_0",
         {"Level 1|Slider", "Bypass 1|Button", "Level 2|Slider", "Bypass 2|Button",
          "Level 3|Slider", "Bypass 3|Button"});
    row(":/data/NVA/Logic_1.xml", {"Toggle Channel|Button", "Set All|Button", "Reset All|Button"});
    for (const char *logic : {"LogicInput_0", "LogicOutput_0", "VirtualGPI_0", "VirtualGPO_0"})
        row(QStringLiteral(":/data/NVA/%1.xml").arg(QLatin1String(logic)),
            numbered("Ch%1", 1, 16, "Button"));

    // Grouped by channel, so level, mute and meter of channel 1 come before those of channel 2; 8
    // channels times 3 make 24. In the variant "Meter 1" turns into "MeterImage 1".
    QStringList link;
    for (int n = 1; n <= 8; ++n)
        link << QStringLiteral("Level %1|Slider").arg(n) << QStringLiteral("Mute %1|Button").arg(n)
             << QStringLiteral("Meter %1|Meter").arg(n);
    QCOMPARE(link.size(), 24);
    both("NVA", "NVALink_0", link);
    both("NVA", "Dante_0", numbered("Meter %1", 1, 15, "Meter"));
    // These inputs and outputs share one parameter list, so a change to one of the templates means
    // taking it out of this loop.
    for (const char *io : {"Input_2", "In_0", "Output_2", "Out_0", "TelephonyOut"})
        both("NVA", QLatin1String(io), {"Level|Slider", "Mute|Button", "Meter|Meter"});
    both("NVA", "PstnIn", {"Level|Slider", "Mute|Button", "Dialer|Dialer", "Meter|Meter"});
    both("NVA", "VoipIn", {"Level|Slider", "Mute|Button", "Dialer|Dialer", "Meter|Meter"});
    both("NVA", "UsbIn", {"Level|Slider", "Mute|Button", "Meter 1|Meter", "Meter 2|Meter"});

    for (const char *family : {"VT", "KD"}) {
        const QString f = QLatin1String(family);
        both(f, "Amp_1", {"Level|Slider", "Mute|Button", "Meter|Meter"});
        // Written as separate rows because the two files are no simple pair: Amp_In_1 has a meter
        // only, while Amp_In_11 also has level buttons and a mute.
        row(QStringLiteral(":/data/%1/Amp_In_1.xml").arg(f), {"Meter|Meter"});
        row(QStringLiteral(":/data/%1/Amp_In_11.xml").arg(f),
            {"Level|LevelButton", "Mute|Button", "MeterImage|MeterImage"});
        row(QStringLiteral(":/data/%1/Analog_1.xml").arg(f), {"Mute|Button", "Meter|Meter"});
    }
    row(":/data/VT/Analog_11.xml", {"Mute|Button", "MeterImage|MeterImage"});
    // The KD file holds one more control than the VT file: a "Meter" without a parameter, which
    // must come after the two that have one.
    row(":/data/KD/Analog_11.xml", {"Mute|Button", "MeterImage|MeterImage"}, {"Meter"});

    both("Meridyn", "Group_0", {"Level|Slider"});
    both("Meridyn", "Group_1", {"Level|Slider", "Mute|Button"});
    row(":/data/Meridyn/Group_2.xml", {"Mute|Button"});
    row(":/data/Meridyn/Group_3.xml", {"Selector|DropList"});
    // No parameters at all, only a control. The names in the third argument are matched against
    // the end of the control list.
    row(":/data/Meridyn/ParamSet_0.xml", {}, {"Set"});
    row(":/data/Meridyn/ParamList_0.xml", {}, {"Select"});
    row(":/data/Meridyn/PSetList_0.xml", {"List|DropList"});
    row(":/data/Meridyn/RCGroup_0.xml",
        {"RCGroup Name|Label", "Combination Control|ComboSelector"});
    row(":/data/Meridyn/RCRoom_0.xml",
        {"Room Name|Label", "Active Combination|ActiveRoomCombo", "Room Layout|RoomSelector"});
    row(":/data/Meridyn/Link.xml", {}, {"Link"});

    // In these four templates the control carries the name of its file and has no parameter,
    // unlike the two button templates below.
    for (const char *graphic : {"Label", "Image", "Frame", "Region"})
        row(QStringLiteral(":/data/Graphics/%1.xml").arg(QLatin1String(graphic)), {},
            {QLatin1String(graphic)});
    row(":/data/Graphics/ConnectionIndicator.xml", {"ConnectionIndicator|Button"});
    row(":/data/Graphics/SettingsButton.xml", {"SettingsButton|Button"});
}

// Compares one template with its row and then checks the controls against kindRules. The list
// comparisons come first, because the loop afterwards pairs controls with parameters by position
// and would be misleading on lists that do not match.
void tst_ControlTemplates::templateParsesWithItsControlList()
{
    QFETCH(QString, path);
    QFETCH(QStringList, parameters);
    QFETCH(QStringList, controlsWithoutParameter);

    const Template t = readTemplate(path);
    // Stops the row before the other members are used, since they may be incomplete after an
    // error.
    QVERIFY2(t.error.isEmpty(), qPrintable(t.error));
    QCOMPARE(t.encoding, QStringLiteral("Windows-1252"));
    QCOMPARE(t.rootChildren, (QStringList{"Parameters", "Controls"}));
    QCOMPARE(t.parameters, parameters);

    // Controls follow the parameters in order; the few without a parameter come last.
    QStringList names;
    for (const TemplateControl &c : t.controls)
        names << c.name;
    // Cuts each parameter back to its name and appends the extra controls. For KD Analog_11 this
    // gives Mute, MeterImage, Meter.
    QStringList expectedNames;
    for (const QString &p : std::as_const(parameters))
        expectedNames << p.section(QLatin1Char('|'), 0, 0);
    expectedNames << controlsWithoutParameter;
    QCOMPARE(names, expectedNames);

    const auto rules = kindRules();
    for (int i = 0; i < t.controls.size(); ++i) {
        const TemplateControl &c = t.controls.at(i);
        const QString where = path + QStringLiteral(": ") + c.name;
        // Only the leading controls have a parameter to compare with; the index check keeps the
        // extra ones from reading past the end of the list.
        if (i < parameters.size())
            QCOMPARE(c.type, parameters.at(i).section(QLatin1Char('|'), 1));
        // Has to precede the rules.value calls: for an unknown type they would return an empty
        // rule and the failure would point at the widgets.
        QVERIFY2(rules.contains(c.type),
                 qPrintable(where + QStringLiteral(" unknown type ") + c.type));
        QStringList keys;
        for (const WidgetElement &w : c.widgets) {
            keys << w.key;
            // Only the presence of the four geometry entries is checked, not that they hold
            // numbers.
            for (const char *g : {"x", "y", "width", "height"})
                QVERIFY2(w.props.contains(QLatin1String(g)),
                         qPrintable(where + QStringLiteral(" lacks ") + QLatin1String(g)));
        }
        // Compares order and number as well as names, so a doubled or additional widget element
        // fails too.
        QCOMPARE(keys, rules.value(c.type).widgets);
        QVERIFY2(
            rules.value(c.type).attributeKinds.contains(c.kind),
            qPrintable(where + QStringLiteral(" has attributes '") + c.kind + QLatin1Char('\'')));
        QVERIFY2(c.preElements.isEmpty() || c.preElements == QStringList{"block"},
                 qPrintable(where));

        if (c.type == QLatin1String("Slider")) {
            // The fader and its value text pass values to each other.
            const WidgetElement *slider = c.widget(QStringLiteral("slider"));
            const WidgetElement *text = c.widget(QStringLiteral("textedit"));
            // Guards the dereferences below, as widget returns null for a missing element.
            QVERIFY(slider && text);
            // Without this check two sliders' worth of empty strings would do: an empty link
            // equals an empty id. Given a real id, the comparisons below prove that the slider and
            // the text field name each other.
            QVERIFY(!slider->props.value(QStringLiteral("id")).isEmpty());
            QCOMPARE(slider->props.value(QStringLiteral("link")),
                     text->props.value(QStringLiteral("id")));
            QCOMPARE(text->props.value(QStringLiteral("link")),
                     slider->props.value(QStringLiteral("id")));
        }
    }
}

// The rows are taken from the resources at run time, so a new template is checked by the general
// rules without being listed here.
void tst_ControlTemplates::everyControlHasAWorkableBinding_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &path : allTemplatePaths())
        QTest::newRow(qPrintable(path)) << path;
}

// Applies rules that hold between attributes, whatever the template. Most depend on the number in
// struct, called form here, which decides what indexes and which transform a binding needs. Exact
// values for chosen controls are the business of bindingMatchesTheDocumentedValues.
void tst_ControlTemplates::everyControlHasAWorkableBinding()
{
    QFETCH(QString, path);
    const Template t = readTemplate(path);
    QVERIFY2(t.error.isEmpty(), qPrintable(t.error));

    for (const TemplateControl &c : t.controls) {
        const QString where = path + QStringLiteral(": ") + c.name;
        // No attributes element means no binding, so the remaining rules do not apply and the loop
        // moves on to the next control.
        if (c.kind.isEmpty()) {
            QVERIFY2(c.attrs.isEmpty(), qPrintable(where));
            continue;
        }
        QVERIFY2(!c.attrs.isEmpty(), qPrintable(where + QStringLiteral(" has an empty binding")));
        QStringList names;
        for (const auto &a : c.attrs) {
            // Collecting the names in file order here is what makes the position check below
            // possible.
            QVERIFY2(kAttributeKeys.contains(a.first),
                     qPrintable(where + QStringLiteral(" unknown key ") + a.first));
            names << a.first;
        }
        // index1 is read before the keys that look up the channel by it.
        const int i1 = names.indexOf(QStringLiteral("index1"));
        // indexOf gives -1 for an absent name, so a control without these keys passes. In
        // Dante_0.xml "Meter 15" has index1 at position 0, channelLabel at 10 and cardPin at 11,
        // which is in order; a binding with cardPin but no index1 fails.
        for (const char *late : {"channelLabel", "cardPin"}) {
            const int at = names.indexOf(QLatin1String(late));
            if (at >= 0)
                QVERIFY2(i1 >= 0 && i1 < at, qPrintable(where));
        }

        const QString transform = c.attr(QStringLiteral("transform"));
        // A missing transform reads as an empty string, which is not in the list, so each binding
        // has to name one.
        QVERIFY2(
            kTransformKeys.contains(transform),
            qPrintable(where + QStringLiteral(" transform '") + transform + QLatin1Char('\'')));

        // Starts as true because a binding without struct counts as form 0 and converts nothing. A
        // struct that is present but no number sets it to false and fails below.
        bool ok = true;
        const int form =
            c.hasAttr(QStringLiteral("struct")) ? c.attr(QStringLiteral("struct")).toInt(&ok) : 0;
        QVERIFY2(ok && form >= 0 && form <= 10, qPrintable(where));
        // toInt gives 0 for missing or unreadable text, so the tests for greater than 0 also cover
        // a missing index.
        const int index1 = c.attr(QStringLiteral("index1")).toInt();
        const int index2 = c.attr(QStringLiteral("index2")).toInt();

        // Block parameters name their index; the other forms take the node's
        // index (groups), the module slot (meters) or a command code (dialers).
        if (QList<int>{0, 1, 2, 3, 7}.contains(form))
            QVERIFY2(index1 > 0, qPrintable(where + QStringLiteral(" needs index1")));
        // Forms 2, 3 and 7 need both indexes, form 8 only the second. "Mute 3" in NVALink_0.xml
        // has struct 7 with index1=3 and index2=2 and passes; the dialer in PstnIn.xml has struct
        // 8 with index2=1 alone.
        if (QList<int>{2, 3, 7, 8}.contains(form))
            QVERIFY2(index2 > 0, qPrintable(where + QStringLiteral(" needs index2")));
        // Asks for the attribute itself and not for its value, so even index1=0 is refused here.
        if (form == 5 || form == 6)
            QVERIFY2(!c.hasAttr(QStringLiteral("index1")),
                     qPrintable(where + QStringLiteral(" must take the group's index")));
        // The label only has to be present with some text; the templates use "?" for it.
        if (form == 7)
            QVERIFY2(!c.attr(QStringLiteral("channelLabel")).isEmpty(), qPrintable(where));
        if (form == 8) {
            QCOMPARE(transform, QStringLiteral("text"));
            QVERIFY2(QStringList({"PSTN", "VoIP"}).contains(c.attr(QStringLiteral("callType"))),
                     qPrintable(where));
        }
        if (form == 9)
            QCOMPARE(transform, QStringLiteral("passThrough"));
        // Together with the next check this ties form 10 and the two meter types to each other in
        // both directions: no other control may use the form, and no bound meter may use a
        // different one.
        if (form == 10)
            QVERIFY2(c.type == QLatin1String("Meter") || c.type == QLatin1String("MeterImage"),
                     qPrintable(where));
        if (c.type == QLatin1String("Meter") || c.type == QLatin1String("MeterImage"))
            QCOMPARE(form, 10);
        if (form == 4)
            QCOMPARE(transform, QStringLiteral("bin8"));

        // A list value needs its words: buttons send positions in the set.
        if (c.type == QLatin1String("Button")
            || QStringList({"chrL", "hexL", "strL"}).contains(transform)) {
            // Splitting an empty string gives one empty word, so a missing set fails on the size.
            // "F,O,T" gives three words and passes, while "F,,T" fails on the empty word in the
            // middle.
            const QStringList words = c.attr(QStringLiteral("set")).split(QLatin1Char(','));
            QVERIFY2(words.size() >= 2 && !words.contains(QString()),
                     qPrintable(where + QStringLiteral(" needs a set")));
        }
        if (c.kind == QLatin1String("range")) {
            // Separate flags, because a failed conversion returns 0, which would look like a valid
            // limit.
            bool okMin = false, okMax = false, okStep = false;
            const double minimum = c.attr(QStringLiteral("minimum")).toDouble(&okMin);
            const double maximum = c.attr(QStringLiteral("maximum")).toDouble(&okMax);
            const double step = c.attr(QStringLiteral("step")).toDouble(&okStep);
            QVERIFY2(okMin && okMax && minimum < maximum,
                     qPrintable(where + QStringLiteral(" range")));
            // The lower bound rules out a step of zero, a negative one and one too fine to use,
            // and okStep a missing one.
            QVERIFY2(okStep && step >= 0.02, qPrintable(where + QStringLiteral(" step")));
            // No flags are needed here: absent limits read as 0, and with both absent no range
            // with minimum below maximum can fit between 0 and 0. For the gain level the values
            // are equal, -60 with -60 and 12 with 12, which is allowed.
            const double minLimit = c.attr(QStringLiteral("minLimit")).toDouble();
            const double maxLimit = c.attr(QStringLiteral("maxLimit")).toDouble();
            QVERIFY2(minLimit <= minimum && maximum <= maxLimit,
                     qPrintable(where + QStringLiteral(" limits")));
        }
    }
}

// Chosen controls with their complete binding. Since the order is compared too, moving an
// attribute in a template fails a row even if no value changes.
void tst_ControlTemplates::bindingMatchesTheDocumentedValues_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("attributes"); // "name=value", in file order

    QTest::newRow("gain level") << ":/data/NVA/Gain_0.xml"
                                << "Level"
                                << "range"
                                << QStringList{"index1=1",    "minLimit=-60", "maxLimit=12",
                                               "minimum=-60", "maximum=12",   "step=0.5",
                                               "units=pct",   "format=nn.n",  "transform=strV"};
    QTest::newRow("gain mute") << ":/data/NVA/Gain_0.xml"
                               << "Mute"
                               << "list"
                               << QStringList{"index1=2", "set=F,O,T", "format=s",
                                              "transform=chrL"};
    // The same nine attributes as the slider in Gain_0.xml: the variant changes the widget, not
    // the binding to the device.
    QTest::newRow("gain level buttons")
        << ":/data/NVA/Gain_01.xml"
        << "Level"
        << "range"
        << QStringList{"index1=1", "minLimit=-60", "maxLimit=12", "minimum=-60",   "maximum=12",
                       "step=0.5", "units=pct",    "format=nn.n", "transform=strV"};
    // The number in the file name is not the number of inputs: type 0 goes up to 16, type 1 up to
    // 4 and type 2 up to 8. The limits follow the range in each case.
    QTest::newRow("selector type 0")
        << ":/data/NVA/Selector_0.xml"
        << "List"
        << "range"
        << QStringList{"index1=1", "minLimit=1", "maxLimit=16", "minimum=1",     "maximum=16",
                       "step=1",   "units=0",    "format=nn",   "transform=bin8"};
    QTest::newRow("selector type 1")
        << ":/data/NVA/Selector_1.xml"
        << "List"
        << "range"
        << QStringList{"index1=1", "minLimit=1", "maxLimit=4", "minimum=1",     "maximum=4",
                       "step=1",   "units=0",    "format=nn",  "transform=bin8"};
    QTest::newRow("selector type 2")
        << ":/data/NVA/Selector_2.xml"
        << "List"
        << "range"
        << QStringList{"index1=1", "minLimit=1", "maxLimit=8", "minimum=1",     "maximum=8",
                       "step=1",   "units=0",    "format=nn",  "transform=bin8"};
    // Has no index1, as the general rules demand for struct 5, and starts at -60.5 where the gain
    // block starts at -60.
    QTest::newRow("group level") << ":/data/Meridyn/Group_0.xml"
                                 << "Level"
                                 << "range" << QStringList{"struct=5",      "minLimit=-60.5",
                                                           "maxLimit=12",   "minimum=-60.5",
                                                           "maximum=12",    "step=0.5",
                                                           "units=dB",      "format=nn.n",
                                                           "transform=grpV"};
    QTest::newRow("group mute") << ":/data/Meridyn/Group_1.xml"
                                << "Mute"
                                << "list"
                                << QStringList{"struct=6", "set=U,M,T", "format=s",
                                               "transform=chrL"};
    // Uses struct 5 and grpV like the group level, but with whole steps from 1 to 16.
    QTest::newRow("group selector")
        << ":/data/Meridyn/Group_3.xml"
        << "Selector"
        << "range"
        << QStringList{"struct=5", "minLimit=1", "maxLimit=16", "minimum=1",     "maximum=16",
                       "step=1",   "units=0",    "format=nn",   "transform=grpV"};
    QTest::newRow("pstn dialer") << ":/data/NVA/PstnIn.xml"
                                 << "Dialer"
                                 << "range"
                                 << QStringList{"index2=1",       "struct=8",     "minLimit=0",
                                                "maxLimit=1",     "minimum=0",    "maximum=1",
                                                "step=1",         "units=0",      "format=s",
                                                "transform=text", "callType=PSTN"};
    // Taken from the variant file, so the pair of dialer rows covers one template of each form.
    // Apart from callType the two bindings are equal.
    QTest::newRow("voip dialer") << ":/data/NVA/VoipIn1.xml"
                                 << "Dialer"
                                 << "range"
                                 << QStringList{"index2=1",       "struct=8",     "minLimit=0",
                                                "maxLimit=1",     "minimum=0",    "maximum=1",
                                                "step=1",         "units=0",      "format=s",
                                                "transform=text", "callType=VoIP"};
    // The highest meter of the template: index1 follows the number in the control's name, here 15.
    // Its cardPin of -1 stands after index1, as the order rule requires.
    QTest::newRow("dante channel 15")
        << ":/data/NVA/Dante_0.xml"
        << "Meter 15"
        << "range" << QStringList{"index1=15",   "struct=10",      "minLimit=-60",   "maxLimit=0",
                                  "minimum=-60", "maximum=0",      "step=1",         "units=dB",
                                  "format=nn",   "transform=grpV", "channelLabel=?", "cardPin=-1"};
    // index1 carries the channel from the control's name and index2 stays a separate number, here
    // 2 for the mute.
    QTest::newRow("link channel 3 mute")
        << ":/data/NVA/NVALink_0.xml"
        << "Mute 3"
        << "list" << QStringList{"index1=3", "index2=2",       "struct=7",      "set=F,O,T",
                                 "format=s", "transform=chrL", "channelLabel=?"};
    QTest::newRow("parameter set")
        << ":/data/Meridyn/ParamSet_0.xml"
        << "Set"
        << "list" << QStringList{"struct=4", "format=nn", "transform=bin8"};
    QTest::newRow("parameter set list")
        << ":/data/Meridyn/PSetList_0.xml"
        << "List"
        << "list" << QStringList{"index1=1", "struct=1", "format=nn", "transform=bin8"};
    QTest::newRow("room tile") << ":/data/Meridyn/RCRoom_0.xml"
                               << "Room Layout"
                               << "list"
                               << QStringList{"struct=9", "format=s", "transform=passThrough"};
    QTest::newRow("active combination")
        << ":/data/Meridyn/RCRoom_0.xml"
        << "Active Combination"
        << "list" << QStringList{"struct=9", "format=s", "transform=passThrough"};
    // The only row with an action attribute; it comes last, after the transform.
    QTest::newRow("logic set all")
        << ":/data/NVA/Logic_1.xml"
        << "Set All"
        << "list" << QStringList{"index1=1", "index2=17",      "struct=2",  "set=F,O",
                                 "format=s", "transform=chrL", "action=SET"};
    // Has the same binding as the connection indicator in the next row, doNotPoll included, so
    // only the path and the control name tell the two rows apart.
    QTest::newRow("setup button") << ":/data/Graphics/SettingsButton.xml"
                                  << "SettingsButton"
                                  << "list"
                                  << QStringList{"index1=4", "set=F,O", "format=s",
                                                 "transform=chrL", "doNotPoll=1"};
    QTest::newRow("connection indicator")
        << ":/data/Graphics/ConnectionIndicator.xml"
        << "ConnectionIndicator"
        << "list"
        << QStringList{"index1=4", "set=F,O", "format=s", "transform=chrL", "doNotPoll=1"};
    // This control has no parameter and can only be found by its name, which is how the test looks
    // it up. Its binding has no index1, which form 10 permits.
    QTest::newRow("kd bar meter kept by name")
        << ":/data/KD/Analog_11.xml"
        << "Meter"
        << "list" << QStringList{"struct=10", "format=nn", "transform=grpV"};
}

void tst_ControlTemplates::bindingMatchesTheDocumentedValues()
{
    QFETCH(QString, path);
    QFETCH(QString, control);
    QFETCH(QString, kind);
    QFETCH(QStringList, attributes);

    const Template t = readTemplate(path);
    QVERIFY2(t.error.isEmpty(), qPrintable(t.error));
    // Points into t.controls, which stays valid because t is const and lives to the end of the
    // test. If a name occurred twice, the last control would be taken.
    const TemplateControl *found = nullptr;
    for (const TemplateControl &c : t.controls)
        if (c.name == control)
            found = &c;
    // Gives a clear failure for a renamed control and prevents the null pointer from being used
    // below.
    QVERIFY(found);
    QCOMPARE(found->kind, kind);
    // Put into the same "name=value" form as the rows, so that a mismatch shows the attribute and
    // its value together.
    QStringList actual;
    for (const auto &a : found->attrs)
        actual << a.first + QLatin1Char('=') + a.second;
    QCOMPARE(actual, attributes);
}

void tst_ControlTemplates::moduleListHoldsItsExactLines_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("lines");
    // Empty lines at the end of a file are given as a number, because the files carry many of them
    // and they belong to the exact content.
    QTest::addColumn<int>("emptyLines");
    // Tells whether the last line has a line end too. The VT model list is the one row where it
    // has none.
    QTest::addColumn<bool>("lastLineEnded");

    QTest::newRow("NVA inputs") << ":/data/NVA/InputModules.dict"
                                << QStringList{"4ch Mic/Line Input\tInput_2.xml\tAnalog I/O",
                                               "4ch Mic/Line Input II\tInput_2.xml\tAnalog I/O",
                                               "4x4 Mic/Line\tInput_2.xml\tAnalog I/O",
                                               "4ch EDR Input\tInput_2.xml\tAnalog I/O",
                                               "8ch AES3 In\tIn_0.xml\tDigital I/O",
                                               "PSTN\tPstnIn.xml\tPSTN I/O",
                                               "VOIP\tVoipIn.xml\tVoIP I/O",
                                               "USB\tUsbIn.xml\tUSB I/O",
                                               "Dante 64In64Out Dante_0.xml\tDante I/O"}
                                << 7 << true;
    QTest::newRow("NVA outputs") << ":/data/NVA/OutputModules.dict"
                                 << QStringList{"4ch Line Output II\tOutput_2.xml\tAnalog I/O",
                                                "4x4 Mic/Line\tOutput_2.xml\tAnalog I/O",
                                                "4ch EDR Output\tOutput_2.xml\tAnalog I/O",
                                                "4ch SDR Output\tOutput_2.xml\tAnalog I/O",
                                                "8ch AES3 Out\tOut_0.xml\tDigital I/O",
                                                "NVALink Output\tOut_0.xml\tDigital I/O",
                                                "PSTN\tTelephonyOut.xml\tPSTN I/O",
                                                "VOIP\tTelephonyOut.xml\tVoIP I/O",
                                                "USB\tUsbIn.xml\tUSB I/O"}
                                 << 8 << true;
    QTest::newRow("VT inputs") << ":/data/VT/InputModules.dict"
                               << QStringList{"4x4 Mic/Line\tAmp_In_1.xml\tAmp I/O"} << 11 << true;
    QTest::newRow("VT outputs") << ":/data/VT/OutputModules.dict"
                                << QStringList{"4x4 Mic/Line\tAmp_1.xml\tAmp I/O"} << 10 << true;
    QTest::newRow("KD inputs") << ":/data/KD/InputModules.dict"
                               << QStringList{"4x4 Mic/Line\tAmp_In_1.xml\tAmp I/O",
                                              "4ch EDR Input\tAmp_In_1.xml\tDigital I/O"}
                               << 11 << true;
    QTest::newRow("KD outputs") << ":/data/KD/OutputModules.dict"
                                << QStringList{"4x4 Mic/Line\tAmp_1.xml\tAmp I/O"} << 10 << true;
    // Model lists have one name per line and no TAB, so the template check at the end of the test
    // passes over them.
    QTest::newRow("NVA models") << ":/data/NVA/Chassis.dict"
                                << QStringList{"NVA-61",   "NVA-77 II", "NVA-610",   "NVA-350",
                                               "NVA-930",  "NVA-970",   "TDA128",    "QA-2070",
                                               "QA-23AEC", "QA-2070C",  "QA-550C",   "NVA-610A",
                                               "NVA-930A", "NVA-610AD", "NVA-930AD", "TKW-2359",
                                               "TKW-0531", "TKW-531"}
                                << 0 << true;
    QTest::newRow("VT models") << ":/data/VT/Chassis.dict"
                               << QStringList{"VT6370N", "VT6160N", "VT3370N", "VT3160N"} << 0
                               << false;
    QTest::newRow("KD models") << ":/data/KD/Chassis.dict"
                               << QStringList{"KD707D",   "KD505D",   "KD-707D", "KD-505D",
                                              "QRM2305D", "QRM3505D", "QRM5905D"}
                               << 0 << true;
}

// Rebuilds the whole file from the row and compares it byte by byte. Line ends, trailing empty
// lines and TABs all count, so an editor that converts line ends would break this test.
void tst_ControlTemplates::moduleListHoldsItsExactLines()
{
    QFETCH(QString, path);
    QFETCH(QStringList, lines);
    QFETCH(int, emptyLines);
    QFETCH(bool, lastLineEnded);

    for (int i = 0; i < emptyLines; ++i)
        lines << QString();
    // The join puts CR LF between entries only. For the VT inputs 1 line plus 11 empty ones gives
    // 12 entries with 11 line ends between them; the one added below makes it 12.
    QByteArray expected = lines.join(QStringLiteral("\r\n")).toLatin1();
    if (lastLineEnded)
        expected += "\r\n";
    QCOMPARE(readResource(path), expected);

    // Every template a list names lies beside it.
    const QString folder = path.section(QLatin1Char('/'), 0, -2);
    for (const QString &line : std::as_const(lines)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Only lines with exactly two TABs have a template in the middle field. Empty lines and
        // model names give a single field and are skipped.
        if (fields.size() == 3)
            QVERIFY2(QFile::exists(folder + QLatin1Char('/') + fields.at(1)), qPrintable(line));
    }
}

void tst_ControlTemplates::moduleListLookupFindsTemplate_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("templateFile");
    QTest::addColumn<QString>("category");

    // The line for this card has its only TAB after the file name, so its key is "Dante 64In64Out
    // Dante_0.xml" and the plain card name does not equal it. The row records that no template is
    // found.
    QTest::newRow("dante card matches nothing") << ":/data/NVA/InputModules.dict"
                                                << "Dante 64In64Out" << QString() << QString();
    QTest::newRow("digital output") << ":/data/NVA/OutputModules.dict"
                                    << "8ch AES3 Out"
                                    << "Out_0.xml"
                                    << "Digital I/O";
    QTest::newRow("voip input") << ":/data/NVA/InputModules.dict"
                                << "VOIP"
                                << "VoipIn.xml"
                                << "VoIP I/O";
    QTest::newRow("usb output") << ":/data/NVA/OutputModules.dict"
                                << "USB"
                                << "UsbIn.xml"
                                << "USB I/O";
    // The list has "VOIP"; the comparison is case-sensitive, so nothing is found.
    QTest::newRow("lower-case voip") << ":/data/NVA/InputModules.dict"
                                     << "Voip" << QString() << QString();
    QTest::newRow("amplifier input") << ":/data/KD/InputModules.dict"
                                     << "4ch EDR Input"
                                     << "Amp_In_1.xml"
                                     << "Digital I/O";
    QTest::newRow("amplifier output") << ":/data/VT/OutputModules.dict"
                                      << "4x4 Mic/Line"
                                      << "Amp_1.xml"
                                      << "Amp I/O";
    // The card is listed for NVA but not for VT, which shows that each folder is looked up by
    // itself.
    QTest::newRow("unknown card") << ":/data/VT/InputModules.dict"
                                  << "8ch AES3 In" << QString() << QString();
}

void tst_ControlTemplates::moduleListLookupFindsTemplate()
{
    QFETCH(QString, list);
    QFETCH(QString, card);
    QFETCH(QString, templateFile);
    QFETCH(QString, category);

    // The lookup of the audio I/O nodes: the key is the text before the
    // first TAB, the first line whose key equals the card name wins.
    QFile file(list);
    // Text mode turns CR LF into LF while reading, so only the LF has to be removed and no CR is
    // left at the end of the category.
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QString foundTemplate, foundCategory;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).remove(QLatin1Char('\n'));
        const int tab = line.indexOf(QLatin1Char('\t'));
        // A line without a TAB gets an empty key, so empty lines cannot match a card that has a
        // name.
        const QString key = tab < 0 ? QString() : line.left(tab);
        if (key == card) {
            foundTemplate = line.section(QLatin1Char('\t'), 1, 1);
            // Takes the rest of the line from the third field on, so a further TAB would stay part
            // of the category.
            foundCategory = line.section(QLatin1Char('\t'), 2);
            break;
        }
    }
    // With no match both strings are still null, which equals the default QString in the row.
    QCOMPARE(foundTemplate, templateFile);
    QCOMPARE(foundCategory, category);
}

void tst_ControlTemplates::modelListMatchesModelTitle_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("listed");

    // Covers a file that ends without a line end: readLine still returns the last piece.
    QTest::newRow("VT last line without line end") << "VT"
                                                   << "VT3160N" << true;
    QTest::newRow("VT first line") << "VT"
                                   << "VT6370N" << true;
    // The name must equal the whole line; "VT3160" is only the beginning of "VT3160N".
    QTest::newRow("VT prefix only") << "VT"
                                    << "VT3160" << false;
    QTest::newRow("KD network amplifier") << "KD"
                                          << "QRM5905D" << true;
    QTest::newRow("NVA model with blank") << "NVA"
                                          << "NVA-77 II" << true;
    QTest::newRow("NVA last line") << "NVA"
                                   << "TKW-531" << true;
    QTest::newRow("NVA other case") << "NVA"
                                    << "nva-61" << false;
    QTest::newRow("empty title") << "KD" << QString() << false;
}

// Searches a model list in the folder for an exact title. The loop does not stop at a match, since
// only a yes or no is wanted and the files are short.
void tst_ControlTemplates::modelListMatchesModelTitle()
{
    QFETCH(QString, folder);
    QFETCH(QString, model);
    QFETCH(bool, listed);

    QFile file(QStringLiteral(":/data/%1/Chassis.dict").arg(folder));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    bool found = false;
    while (!file.atEnd()) {
        QString line = QString::fromLatin1(file.readLine());
        // Strips both characters, so the comparison holds however a line ends and for a last line
        // without an end.
        line.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        // The check for an empty line keeps an empty title from matching a blank line.
        if (!line.isEmpty() && line == model)
            found = true;
    }
    QCOMPARE(found, listed);
}

// Checks the overall shape of the device list and then six sample lines, the first and the last
// among them. Changing the number of lines or their order breaks the fixed positions below.
void tst_ControlTemplates::deviceListHoldsTheBuiltInDevices()
{
    const QByteArray bytes = readResource(QStringLiteral(":/data/Meridyn/Devices.txt"));
    QVERIFY(bytes.endsWith("\r\n"));
    // Split at LF only, so each line keeps its CR. As the text ends with CR LF, the split leaves
    // one empty piece at the end, which is taken off before counting.
    QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(lines.size(), 54);
    for (const QByteArray &line : std::as_const(lines)) {
        QVERIFY2(line.endsWith('\r'), line.constData());
        // Three TABs mean four fields on each line.
        QCOMPARE(line.count('\t'), 3);
    }
    QCOMPARE(lines.at(0), QByteArray("Mimo Adapt-IQ (7 Inch)\t7\t1.778\t16:9\r"));
    // Compared as raw bytes: the blank before the TAB and the bare point in "5." belong to the
    // content and are not tidied up.
    QCOMPARE(lines.at(5), QByteArray("Google Pixel 2 \t5.\t1.778\t16:9\r"));
    QCOMPARE(lines.at(6), QByteArray("Google Pixel C \t10.2\t1.422\t1.42:1\r"));
    QCOMPARE(lines.at(16), QByteArray("iPad Pro (11 Inch)\t11.\t1.433\t1.42:1\r"));
    QCOMPARE(lines.at(37), QByteArray("Galaxy Tab S9 FE+\t12.4\t2.05\t16:10\r"));
    QCOMPARE(lines.at(53), QByteArray("Xiaomi 13\t6.36\t2.22\t2.22:1\r"));
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_ControlTemplates)
#include "tst_ControlTemplates.moc"
