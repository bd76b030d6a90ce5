// The panel-file and template reader: sections, scenes, panels and controls,
// widget and attribute texts, device bindings, connections, canvas settings,
// project texts, file version, and what a broken file leaves behind.
#include <QtTest>
#include <cmath>

#include "CCanvas.h"
#include "CComposite.h"
#include "CDocument.h"
#include "HBlock.h"
#include "HChassis.h"
#include "HGroup.h"
#include "HRoot.h"
#include "MProject.h"
#include "WLabel.h"
#include "WPropertyId.h"
#include "XControlHandler.h"
#include "XmlWriter.h"

#include <QTemporaryFile>
#include <QXmlInputSource>
#include <QXmlSimpleReader>
#include "support/WidgetTestEnv.h"

namespace {

// Wraps the given control elements in the smallest document the reader accepts here: a UTF-8
// declaration, the QVX root and one Controls section. The body may hold no control, one or
// several. It is pasted in as it stands, so it has to be well-formed XML already.
QByteArray controls(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QVX>\n<Controls>\n" + body
           + "\n</Controls>\n</QVX>\n";
}

// Builds one Label control. Name, text and binding go in as raw bytes without escaping, so a text
// such as "a<b" would break the document; tests that need such a text set it on the widget
// instead. The binding elements, if there are some, stand before the widget, and an empty default
// leaves the control without a device.
QByteArray labelControl(const QByteArray &name, const QByteArray &text,
                        const QByteArray &binding = {})
{
    // Only the width and the text are given, so x, y and height are left to the widget's defaults.
    return "<Control name=\"" + name + "\" type=\"Label\">" + binding
           + "<Property name=\"widget\"><label><width>50</width><text>" + text
           + "</text></label></Property><Property name=\"attributes\"></Property></Control>";
}

// Writes the children of a composite as clipboard data would hold them.
QByteArray writeControls(CComposite &composite)
{
    // The writer fills this array through a pointer. The inner scope ends the writer before the
    // array is returned, so nothing is still pending when the caller reads the bytes.
    QByteArray bytes;
    {
        XmlWriter writer;
        writer.setByteArray(&bytes);
        writer.writeStartDocument();
        writer.writeStartElement(QStringLiteral("QVX"));
        writer.writeStartElement(QStringLiteral("Controls"));
        // Only the children are written, not the composite itself, which gives the same QVX and
        // Controls shape that controls() builds and that pasteXml() can read back.
        for (CControl *child : composite.children())
            child->write(&writer);
        writer.writeEndElement(QStringLiteral("Controls"));
        writer.writeEndElement(QStringLiteral("QVX"));
        writer.flush();
    }
    return bytes;
}

// Reads bytes as a panel file is read, not as a paste.
bool readAsPanelFile(CComposite &target, HRoot *root, const QByteArray &xml,
                     CDocument *document = nullptr)
{
    // The temporary file is removed when this object goes away, so the load has to finish inside
    // this function.
    QTemporaryFile file;
    // A file that can't be opened or a short write also returns false. A test that expects a
    // failed load could not tell the two apart, so use this helper where the load is meant to
    // succeed.
    if (!file.open() || file.write(xml) != xml.size())
        return false;
    // Closing flushes the buffered bytes, as loadFile() opens the file again by its name. The name
    // stays valid after the close.
    file.close();
    // Takes the model's place when the caller passes no document. It lives only as long as this
    // call.
    CDocument reader;
    // The empty string is the name filter: with no name given, the controls of the file are all
    // read. The nameFilterReadsOnlyThatControl test covers the other case.
    const bool read =
        target.loadFile(file.fileName(), root, nullptr, QString(), document ? document : &reader);
    // The local document dies on return, so the target must let go of it first or it would keep a
    // dangling pointer. A document passed by the caller stays set and has to outlive the target's
    // use of it.
    if (!document)
        target.setModel(nullptr);
    return read;
}

// Returns an empty array when the file can't be opened, which looks the same as an empty file.
// Callers check for empty before they compare, or two unreadable files would count as equal.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Adds a chassis to the design tree. Label and node number are set before the chassis joins the
// root, so the tree holds it from the start under the values by which findChassis() looks it up.
HChassis *addChassis(HRoot &root, const QString &label, int number)
{
    auto *chassis = new HChassis;
    chassis->setLabel(label);
    chassis->setNodeNumber(number);
    root.addChild(chassis);
    return chassis;
}

// Builds a Label control with all four geometry elements, where one field carries the value under
// test. With field "width" and value "nan" it gives x 7, y 7, width nan and height 40. A null
// value leaves the element out altogether, which lets a test learn the widget's default; an empty
// value that is not null would still write an empty element.
QByteArray geometryLabel(const QByteArray &name, const QByteArray &field, const QByteArray &value)
{
    QByteArray widget = "<label>";
    // The order x, y, width, height is fixed, and the field under test keeps its usual place among
    // them.
    for (const QByteArray element : {"x", "y", "width", "height"}) {
        // Other fields get a plain value, told apart by their first letter: 40 for width and
        // height, 7 for x and y. These differ from each other so that a mix-up of position and
        // size would show.
        if (element != field)
            widget += "<" + element + ">"
                      + (element.startsWith('w') || element.startsWith('h') ? "40" : "7") + "</"
                      + element + ">";
        else if (!value.isNull())
            widget += "<" + element + ">" + value + "</" + element + ">";
    }
    widget += "<text>t</text></label>";
    return "<Control name=\"" + name + "\" type=\"Label\"><Property name=\"widget\">" + widget
           + "</Property><Property name=\"attributes\"></Property></Control>";
}

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each test
// function and each row of its data. A slot ending in "_data" supplies the rows for the slot of
// the same name and is not a test itself. The tests reach the reader in three ways: pasteXml() for
// clipboard data, loadFile() for files, and an XControlHandler wired by hand where single parts
// must be looked at.
class tst_XControlHandler : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void normalisesTexts_data();
    void normalisesTexts();
    void nameFilterReadsOnlyThatControl();
    void findsChassisByNumberOrLabel_data();
    void findsChassisByNumberOrLabel();
    void unknownConnectionMakesChassis();
    void bindsControlToNode_data();
    void bindsControlToNode();
    void bindingsSeeWhatEarlierBindingsChanged();
    void laterLoadsSeeTheDesignAsItIsThen();
    void readsScenesPanelsAndControls();
    void clipboardAddsControlsToTarget();
    void readsSectionsOfPanelFile();
    void textSurvivesWriteAndRead_data();
    void textSurvivesWriteAndRead();
    void goldenRoundTrip_data();
    void goldenRoundTrip();
    void brokenFileWarnsOnceAndKeepsWhatWasRead();
    void truncatedPanelFileNamesWhereItBroke();
    void panelFileEncodings_data();
    void panelFileEncodings();
    void blankPanelTemplateLoads();
    void graphicTemplatesLoad_data();
    void graphicTemplatesLoad();
    void unusableGeometryKeepsDefaults_data();
    void unusableGeometryKeepsDefaults();
    void geometryPastAnyPanelIsRefused_data();
    void geometryPastAnyPanelIsRefused();
    void repeatedAndUnusableIdsGetFreshIds();
    void numbersAtTheLimitsThroughThePanelRead();

private:
    // Owned by the fixture: made in init(), deleted in cleanup() and null in between, so no
    // environment is carried from one test row to the next.
    WidgetTest::Env *m_pEnv = nullptr;
};

// Clears the collected QML warnings before the environment is built, so that a warning raised
// while it is being set up already counts against this test and one left by the test before does
// not.
void tst_XControlHandler::init()
{
    WidgetTest::qmlWarnings().clear();
    m_pEnv = new WidgetTest::Env;
}

void tst_XControlHandler::cleanup()
{
    // The environment goes first and the warnings are checked afterwards, so those raised during
    // teardown are caught as well.
    delete m_pEnv;
    m_pEnv = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

// The rows fix how layout is told from content. Plain blanks around or between words are content
// and stay, unless the text is nothing but blanks. Line breaks and tabs around the text are
// dropped, and a tab between words turns into one blank.
void tst_XControlHandler::normalisesTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normalised");
    QTest::newRow("three blanks") << "   "
                                  << "";
    QTest::newRow("blanks kept exactly") << "  Main  Hall "
                                         << "  Main  Hall ";
    QTest::newRow("tab between words") << "Main\tHall"
                                       << "Main Hall";
    QTest::newRow("layout around text") << "\n\t\tLevel\n\t"
                                        << "Level";
    // The marker "&sp;" is decoded only if the text also holds a real blank. So "a&sp;b c" becomes
    // "a b c", while "a&sp;b" in the next row has no blank and stays as typed.
    QTest::newRow("marker with a blank") << "a&sp;b c"
                                         << "a b c";
    QTest::newRow("marker without a blank") << "a&sp;b"
                                            << "a&sp;b";
}

void tst_XControlHandler::normalisesTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, normalised);
    QCOMPARE(XControlHandler::normalise(text), normalised);
}

// Loads a file of two controls with a name given and expects only the control of that name,
// complete with its widget and with the model passed to the load.
void tst_XControlHandler::nameFilterReadsOnlyThatControl()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Gain.xml"));
    {
        // The scope closes the file, and so flushes it, before loadFile() opens it by path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(controls(labelControl("Level", "L") + labelControl("Mute", "M")));
    }
    // Declared before the target, so it is destroyed after it: the target and its controls point
    // to this model.
    CDocument model;
    CComposite target;
    QVERIFY(target.loadFile(path, nullptr, nullptr, QStringLiteral("Level"), &model));
    QCOMPARE(target.count(), 1);
    QCOMPARE(target.at(0)->name(), QStringLiteral("Level"));
    QCOMPARE(target.at(0)->widgets().size(), 1);
    QCOMPARE(target.at(0)->widgets().first()->text(), QStringLiteral("L"));
    QCOMPARE(target.at(0)->model(), &model);
}

// The rows hold a connection name and the label of the chassis it should find; an empty label
// means none. A name of the form "Chassis|||N" is looked up by node number, other names by label.
void tst_XControlHandler::findsChassisByNumberOrLabel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found");
    // One chassis has number 3 and the other has the label "Chassis|||3". The number wins, so the
    // result is "Main Rack".
    QTest::newRow("by number") << "Chassis|||3"
                               << "Main Rack";
    QTest::newRow("number only, never by label") << "Chassis|||7"
                                                 << "";
    QTest::newRow("by label") << "Main Rack"
                              << "Main Rack";
    // The same rule from the other side: number 5 belongs to the chassis whose label happens to be
    // "Chassis|||3", and that label is what comes back.
    QTest::newRow("label looking like a number") << "Chassis|||5"
                                                 << "Chassis|||3";
    QTest::newRow("not a number") << "Chassis|||x"
                                  << "";
    QTest::newRow("three parts") << "Chassis|||3|||1"
                                 << "";
    // The prefix is matched with its case. In lower case it is neither a number form nor equal to
    // the label "Chassis|||3", so nothing is found.
    QTest::newRow("lower case prefix") << "chassis|||3"
                                       << "";
}

void tst_XControlHandler::findsChassisByNumberOrLabel()
{
    QFETCH(QString, name);
    QFETCH(QString, found);
    HRoot root;
    addChassis(root, QStringLiteral("Main Rack"), 3);
    // This label imitates the number form of the first chassis on purpose, so a lookup that tried
    // labels first would pick the wrong one.
    addChassis(root, QStringLiteral("Chassis|||3"), 5);
    HNode *chassis = XControlHandler::findChassis(&root, name);
    // A null chassis gives a null string, which compares equal to the empty text in the rows.
    QCOMPARE(chassis ? chassis->label() : QString(), found);
}

// Reads the same bytes twice, first as a paste and then as a panel file. Only the second may
// change the design tree: "Main Rack" is found by its label and reused, while "Far Rack" is
// unknown and becomes a new chassis after it.
void tst_XControlHandler::unknownConnectionMakesChassis()
{
    HRoot root;
    addChassis(root, QStringLiteral("Main Rack"), 1);
    CComposite target;
    const QByteArray xml = "<QVX><Connections>"
                           "<Connection name=\"Main Rack\"></Connection>"
                           "<Connection name=\"Far Rack\"></Connection>"
                           "</Connections><Controls/></QVX>";
    // A paste reads controls only: its connections name no device.
    QVERIFY(!target.pasteXml(&root, xml));
    QCOMPARE(root.count(), 1);
    // The Controls section is empty, so the target stays empty and whatever changes in the tree
    // comes from the Connections section.
    QVERIFY(readAsPanelFile(target, &root, xml));
    QCOMPARE(target.count(), 0);
    QCOMPARE(root.count(), 2);
    auto *made = qobject_cast<HChassis *>(root.childAt(1));
    QVERIFY(made);
    QCOMPARE(made->label(), QStringLiteral("Far Rack"));
    QCOMPARE(made->category(), QStringLiteral("Chassis"));
}

// The rows give the binding elements of one control, the label of the node it should end up with,
// and whether a block had to be made for it. They run against a chassis with number 3 that holds
// "Gain 1" (12) and "Gain 2" (13).
void tst_XControlHandler::bindsControlToNode_data()
{
    QTest::addColumn<QByteArray>("binding");
    QTest::addColumn<QString>("boundLabel");
    QTest::addColumn<bool>("madeBlock");
    // The category is written as the translated word, not as fixed English text.
    const QByteArray blocks = QObject::tr("Blocks").toUtf8();
    // Category and number decide before the label does: no block is called "Renamed", yet number
    // 12 leads to "Gain 1", and that block keeps its own label. The connection names the chassis
    // by number here and by label in the rows below.
    QTest::newRow("category and number")
        << QByteArray("<block>Renamed</block><nodeID>12</nodeID><nodeCategory>" + blocks
                      + "</nodeCategory><connection>Chassis|||3</connection>")
        << "Gain 1" << false;
    // A node id of 0 counts as no number, so the label alone picks the block.
    QTest::newRow("node id 0 binds by label")
        << QByteArray("<block>Gain 2</block><nodeID>0</nodeID><nodeCategory>" + blocks
                      + "</nodeCategory><connection>Main Rack</connection>")
        << "Gain 2" << false;
    QTest::newRow("unknown number falls back to label")
        << QByteArray("<block>Gain 2</block><nodeID>99</nodeID><nodeCategory>" + blocks
                      + "</nodeCategory><connection>Main Rack</connection>")
        << "Gain 2" << false;
    // With a known chassis but no matching block, a new block with that label is added to the
    // chassis, which raises its count from 2 to 3.
    QTest::newRow("missing block is made")
        << QByteArray("<block>Delay 4</block><connection>Main Rack</connection>") << "Delay 4"
        << true;
    // Without a chassis there is no place to search or to add a block. The control is still read,
    // but its node is null and the tree is unchanged, although a "Gain 1" exists under another
    // chassis.
    QTest::newRow("unknown chassis leaves control unbound")
        << QByteArray("<block>Gain 1</block><connection>Chassis|||9</connection>") << "" << false;
}

// Pastes one bound control and checks three results together: the node it got, whether the chassis
// grew, and the widget text, in which the placeholder is replaced only after the binding is known.
void tst_XControlHandler::bindsControlToNode()
{
    QFETCH(QByteArray, binding);
    QFETCH(QString, boundLabel);
    QFETCH(bool, madeBlock);

    HRoot root;
    HChassis *chassis = addChassis(root, QStringLiteral("Main Rack"), 3);
    auto *gain1 = new HBlock;
    gain1->setLabel(QStringLiteral("Gain 1"));
    gain1->setNodeNumber(12);
    chassis->addChild(gain1);
    auto *gain2 = new HBlock;
    gain2->setLabel(QStringLiteral("Gain 2"));
    gain2->setNodeNumber(13);
    chassis->addChild(gain2);

    CComposite target;
    CControl *control =
        target.pasteXml(&root, controls(labelControl("Level", "*LABEL* Gain", binding)));
    QVERIFY(control);
    HNode *node = control->node();
    QCOMPARE(node ? node->label() : QString(), boundLabel);
    // Counting the children catches a block that was made needlessly even though the right one was
    // bound.
    QCOMPARE(chassis->count(), madeBlock ? 3 : 2);
    // An unbound control has nothing further to check. For a bound one, "*LABEL* Gain" with "Gain
    // 2" becomes "Gain 2 Gain".
    if (node) {
        QCOMPARE(node->parentNode(), chassis);
        QVERIFY(node->isUsed());
        // The label's placeholder took the bound node's label.
        QCOMPARE(control->widgets().first()->text(), boundLabel + QStringLiteral(" Gain"));
    }
}

void tst_XControlHandler::bindingsSeeWhatEarlierBindingsChanged()
{
    // One load binds many controls; each must find what the ones before it
    // made or renamed, as a search of the tree at that moment would.
    HRoot root;
    HChassis *chassis = addChassis(root, QStringLiteral("Main Rack"), 3);
    // Label and number are set before the node joins the chassis, and the node is returned so that
    // a test can compare pointers later.
    const auto attach = [chassis](HNode *node, const QString &label, int number) {
        node->setLabel(label);
        node->setNodeNumber(number);
        chassis->addChild(node);
        return node;
    };
    HNode *gain = attach(new HBlock, QStringLiteral("Gain 1"), 12);
    // Title and type number are set up first, since the rename expected further down applies to a
    // selector group and not to a plain block.
    auto *selector = new HGroup;
    selector->setTitle(QStringLiteral("Group"));
    selector->setTypeNumber(QStringLiteral("3"));
    attach(selector, QStringLiteral("Sel"), 20);

    const QByteArray groups = QObject::tr("Groups").toUtf8();
    // Puts extra elements, such as node id and category, between the block label and the
    // connection. Left empty, the control binds by label only.
    const auto bound = [](const QByteArray &block, const QByteArray &more = {}) -> QByteArray {
        return "<block>" + block + "</block>" + more + "<connection>Main Rack</connection>";
    };
    // The order of the six controls is the point of the test. L1 makes "Delay 4" and L2 must reuse
    // it. L3 finds group 20 by number and renames it, so L4 finds it as "Renamed". L5 asks for the
    // old label "Sel" and gets a new node. L6 checks that "Gain 1" is still found after those
    // changes.
    const QByteArray xml = controls(
        labelControl("L1", "a", bound("Delay 4")) + labelControl("L2", "b", bound("Delay 4"))
        + labelControl(
            "L3", "c",
            bound("Renamed", "<nodeID>20</nodeID><nodeCategory>" + groups + "</nodeCategory>"))
        + labelControl("L4", "d", bound("Renamed")) + labelControl("L5", "e", bound("Sel"))
        + labelControl("L6", "f",
                       bound("Gain 1", "<nodeID>12</nodeID><nodeCategory>"
                                           + QObject::tr("Blocks").toUtf8() + "</nodeCategory>")));
    CComposite target;
    QXmlSimpleReader reader;
    // The handler is driven directly here. Target and device root are set before the parse,
    // because controls are added and bound to them as a result of it.
    XControlHandler handler;
    handler.setTarget(&target);
    handler.setDeviceRoot(&root);
    handler.install(&reader);
    QXmlInputSource source;
    source.setData(xml);
    QVERIFY(reader.parse(&source));
    QCOMPARE(target.count(), 6);

    // The first missing block is made once and found by the next control.
    HNode *placeholder = target.at(0)->node();
    QVERIFY(placeholder && placeholder != gain && placeholder != selector);
    QCOMPARE(target.at(1)->node(), placeholder);
    // A selector group bound by number takes the control's label; from then
    // on that label finds it and the old one does not.
    QCOMPARE(target.at(2)->node(), selector);
    QCOMPARE(selector->label(), QStringLiteral("Renamed"));
    QCOMPARE(target.at(3)->node(), selector);
    HNode *madeForOldLabel = target.at(4)->node();
    QVERIFY(madeForOldLabel && madeForOldLabel != selector && madeForOldLabel != placeholder);
    QCOMPARE(madeForOldLabel->label(), QStringLiteral("Sel"));
    QCOMPARE(target.at(5)->node(), gain);
    // Four children: "Gain 1", the group, "Delay 4" and the new "Sel". A fifth would mean that a
    // lookup missed a node and made another.
    QCOMPARE(chassis->count(), 4);
}

void tst_XControlHandler::laterLoadsSeeTheDesignAsItIsThen()
{
    // The design's lookups are kept from one load to the next: a block
    // deleted or renumbered in between is not bound again.
    HRoot root;
    HChassis *chassis = addChassis(root, QStringLiteral("Main Rack"), 3);
    auto *gain = new HBlock;
    gain->setLabel(QStringLiteral("Gain 1"));
    gain->setNodeNumber(12);
    chassis->addChild(gain);
    // The same bytes are pasted three times. They name the block by label and by number, so each
    // change of the tree shows which of the two decided.
    const QByteArray xml = controls(labelControl(
        "Level", "t",
        "<block>Gain 1</block><nodeID>12</nodeID><nodeCategory>" + QObject::tr("Blocks").toUtf8()
            + "</nodeCategory><connection>Chassis|||3</connection>"));
    CComposite first;
    CControl *control = first.pasteXml(&root, xml);
    QVERIFY(control);
    QCOMPARE(control->node(), gain);

    // For a moment both blocks have number 12 and the label "Gain 1". Then the first takes 13, so
    // only the number tells them apart, and the second paste must follow it to the new block.
    auto *twin = new HBlock;
    twin->setLabel(QStringLiteral("Gain 1"));
    twin->setNodeNumber(12);
    chassis->addChild(twin);
    gain->setNodeNumber(13);
    CComposite second;
    control = second.pasteXml(&root, xml);
    QVERIFY(control);
    QCOMPARE(control->node(), twin);

    // The block is taken out of the chassis before it is deleted, so the chassis does not keep a
    // pointer to it.
    chassis->removeChild(twin);
    delete twin;
    CComposite third;
    control = third.pasteXml(&root, xml);
    QVERIFY(control);
    // No block has number 12 any more, so the paste falls back to the label and reaches the first
    // block, now number 13. The count of 1 shows that none was made in its place.
    QCOMPARE(control->node(), gain);
    QCOMPARE(chassis->count(), 1);
}

void tst_XControlHandler::readsScenesPanelsAndControls()
{
    // Two scenes, the first with two panels and the second with one empty panel, followed by a
    // panel placed directly under Scenes. Control D inside that last panel must not turn up in the
    // result.
    const QByteArray xml =
        "<QVX><Canvasroot><Scenes>"
        "<Scene name=\"Main\"><Panels>"
        "<Panel name=\"Home\" type=\"template\"><Controls>"
        + labelControl("A", "a")
        + "</Controls></Panel>"
          "<Panel name=\"Second\" type=\"custom\"><Controls>"
        + labelControl("B", "b") + labelControl("C", "c")
        + "</Controls></Panel>"
          "</Panels></Scene>"
          "<Scene name=\"Other\"><Panels><Panel name=\"P\"><Controls/></Panel></Panels></Scene>"
          "<Panel name=\"Stray\"><Controls>"
        + labelControl("D", "d")
        + "</Controls></Panel>"
          "</Scenes></Canvasroot></QVX>";
    CComposite root;
    QVERIFY(readAsPanelFile(root, nullptr, xml));
    // The target takes its type from the file: it was a plain composite before the load.
    QCOMPARE(root.type(), QStringLiteral("Scenes"));
    QCOMPARE(root.count(), 2);
    auto *main = qobject_cast<CComposite *>(root.at(0));
    QCOMPARE(main->name(), QStringLiteral("Main"));
    QCOMPARE(main->kind(), QStringLiteral("Scene"));
    QCOMPARE(main->count(), 2);
    auto *home = qobject_cast<CComposite *>(main->at(0));
    QCOMPARE(home->name(), QStringLiteral("Home"));
    // The kind is kept as a number: "template" reads as 2 and "custom" as 3. An empty kind gives
    // 1, as blankPanelTemplateLoads checks.
    QCOMPARE(home->panelKind(), 2);
    QCOMPARE(home->count(), 1);
    auto *second = qobject_cast<CComposite *>(main->at(1));
    QCOMPARE(second->panelKind(), 3);
    QCOMPARE(second->count(), 2);
    QCOMPARE(second->at(1)->widgets().first()->text(), QStringLiteral("c"));
    // A panel outside "Panels" and its controls are skipped.
    QCOMPARE(qobject_cast<CComposite *>(root.at(1))->count(), 1);
    QVERIFY(!root.findByName(QStringLiteral("D")));
}

// Covers what pasteXml() returns. One pasted control is handed back, so a caller can go on with
// it; for two it returns null although both were added. Null therefore does not mean that the
// paste failed, and the count has to be checked instead.
void tst_XControlHandler::clipboardAddsControlsToTarget()
{
    CComposite panel;
    panel.setType(QStringLiteral("Panel"));
    CControl *one = panel.pasteXml(nullptr, controls(labelControl("A", "a")));
    QVERIFY(one);
    QCOMPARE(one->name(), QStringLiteral("A"));
    QCOMPARE(one->parentComposite(), &panel);
    // Two at once: both added, no single answer.
    QCOMPARE(panel.pasteXml(nullptr, controls(labelControl("B", "b") + labelControl("C", "c"))),
             nullptr);
    // One control from the first paste and two from the second: pasting adds to the children
    // already there.
    QCOMPARE(panel.count(), 3);
}

// Sends one document with every kind of section through a handler and checks where each lands:
// connections in the device tree, project texts in the project, controls in the target, and the
// file version in the handler itself.
void tst_XControlHandler::readsSectionsOfPanelFile()
{
    CDocument model;
    MProject project;
    CCanvas canvas;
    HRoot root;
    CComposite target;
    target.setModel(&model);
    // The PIN is static and so shared by all projects and tests. It is set here to prove that
    // reading a project without a PIN clears it.
    MProject::setExitPin(QStringLiteral("1234"));

    QXmlSimpleReader reader;
    QXmlInputSource source;
    source.setData(QByteArray(
        "<QVX><Version><appVersion>3.1.18.0</appVersion><fileVersion>9.9</fileVersion></Version>"
        "<Connections><Connection name=\"Rack\"><Property name=\"attributes\">"
        "<ipaddress>127.0.0.5</ipaddress></Property></Connection></Connections>"
        "<Canvas><Property name=\"attributes\"><skin>Light</skin></Property></Canvas>"
        "<Project><Property name=\"attributes\"><Facility><name>None</name></Facility>"
        "</Property></Project>"
        "<Controls>"
        + labelControl("Title", "T") + "</Controls></QVX>"));
    // Each section goes to the object set for it, so all of them are handed over before the parse
    // starts.
    XControlHandler handler;
    handler.setTarget(&target);
    handler.setDeviceRoot(&root);
    handler.setProject(&project);
    handler.setCanvas(&canvas);
    handler.install(&reader);
    QVERIFY(reader.parse(&source));

    // Any file version is kept as it is: the reader hands it back, and a
    // composite loading the file gives it to its model.
    QCOMPARE(handler.fileVersion(), QStringLiteral("9.9"));
    // Parsing through a bare handler leaves the model's version alone; "3.1" is what the fresh
    // document had.
    QCOMPARE(model.fileVersion(), QStringLiteral("3.1"));
    QCOMPARE(root.count(), 1);
    QCOMPARE(root.childAt(0)->label(), QStringLiteral("Rack"));
    // "None" is an empty facility, and a file without a PIN leaves none.
    QCOMPARE(project.facilityName(), QString());
    QCOMPARE(MProject::exitPin(), QString());
    QCOMPARE(target.count(), 1);
    // The target had its model before the parse, and the control that was read has taken it over.
    QCOMPARE(target.at(0)->model(), &model);

    CComposite loaded;
    loaded.setModel(&model);
    // A paste keeps the model's version; a load takes the file's.
    QVERIFY(loaded.pasteXml(&root, source.data().toUtf8()));
    QCOMPARE(model.fileVersion(), QStringLiteral("3.1"));
    // The model is passed in explicitly, so that the helper neither uses its own document nor
    // clears the model afterwards, and the version can be checked on it.
    QVERIFY(readAsPanelFile(loaded, &root, source.data().toUtf8(), &model));
    QCOMPARE(model.fileVersion(), QStringLiteral("9.9"));
}

// Texts that a careless writer or reader would change: characters that XML must escape, blanks
// that could be trimmed or merged, and letters beyond ASCII.
void tst_XControlHandler::textSurvivesWriteAndRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("markup characters") << "a<b & \"c\"";
    QTest::newRow("runs of blanks") << "  Main  Hall ";
    QTest::newRow("greater-than") << "Level > 5";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Salle à manger");
}

void tst_XControlHandler::textSurvivesWriteAndRead()
{
    QFETCH(QString, text);
    CComposite source;
    CControl *control = source.pasteXml(nullptr, controls(labelControl("A", "x")));
    QVERIFY(control);
    // The text is set on the widget and not through labelControl(), which would paste "<" and "&"
    // unescaped into the document.
    qobject_cast<WLabel *>(control->widgets().first())->setText(text);

    CComposite copy;
    // The whole way is covered: the writer escapes the text, the reader decodes and normalises it,
    // and the result must equal the start.
    CControl *read = copy.pasteXml(nullptr, writeControls(source));
    QVERIFY(read);
    QCOMPARE(read->widgets().first()->text(), text);
}

// Pairs of an input file and the exact bytes expected after reading and writing it. A deliberate
// change of the written form needs the expected files to change too.
void tst_XControlHandler::goldenRoundTrip_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("labels") << "../../canvas/data/labels-in.xml"
                            << "../../canvas/data/labels-out.xml";
    QTest::newRow("frames") << "../../canvas/data/frames-in.xml"
                            << "../../canvas/data/frames-out.xml";
}

void tst_XControlHandler::goldenRoundTrip()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // A path that isn't found comes back empty, and readFile() then returns nothing. The two
    // checks below stop the test there, before empty data is compared.
    const QByteArray in = readFile(QFINDTESTDATA(input));
    const QByteArray out = readFile(QFINDTESTDATA(expected));
    QVERIFY(!in.isEmpty());
    QVERIFY(!out.isEmpty());

    CComposite first;
    first.pasteXml(nullptr, in);
    // Each input file holds two controls. The result of the paste is not used, as it is null for
    // more than one.
    QCOMPARE(first.count(), 2);
    const QByteArray written = writeControls(first);
    // Compared as strings so that a failure prints readable text.
    QCOMPARE(QString::fromUtf8(written), QString::fromUtf8(out));

    // What was written reads back to the same bytes.
    CComposite second;
    second.pasteXml(nullptr, written);
    QCOMPARE(writeControls(second), written);
}

void tst_XControlHandler::brokenFileWarnsOnceAndKeepsWhatWasRead()
{
    QByteArray whole = controls(labelControl("A", "a") + labelControl("B", "b"));
    // The 60 bytes from the start of control B take in its opening tag (31) and the opening tag of
    // its widget property (24), then end inside the "<label>" tag. Control A is complete, and B
    // has been opened but has no widget yet.
    const QByteArray cut = whole.left(whole.indexOf("<Control name=\"B\"") + 60);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.cpf"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(cut);
    }
    CDocument model;
    CComposite target;
    // An expected message must arrive, and each call covers exactly one. Together with the next
    // line, which fails the test on other warnings, this proves that the break is reported once.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Fatal error on line \\d+ , column \\d+ : "));
    QTest::failOnWarning(QRegularExpression(".*"));
    QVERIFY(!target.loadFile(path, nullptr, nullptr, QString(), &model));
    // What came before the break stays; nothing is bound or linked.
    QCOMPARE(target.count(), 2);
    QCOMPARE(target.at(0)->widgets().size(), 1);

    // A missing file reads nothing.
    CComposite none;
    // The ban on further warnings is still in force here, so a file that isn't there must fail
    // with the return value alone and no warning.
    QVERIFY(!none.loadFile(dir.filePath(QStringLiteral("missing.cpf")), nullptr, nullptr, QString(),
                           &model));
    QCOMPARE(none.count(), 0);
}

void tst_XControlHandler::truncatedPanelFileNamesWhereItBroke()
{
    CDocument model;
    CComposite target;
    // A file that can't be opened leaves an error text too, though there is no place in it to
    // name.
    QVERIFY(!target.loadFile(QStringLiteral("/nonexistent/panel.cpf"), nullptr, nullptr, QString(),
                             &model));
    QVERIFY(!target.loadError().isEmpty());

    const QString path = QFINDTESTDATA("../../canvas/data/truncated.cpf");
    QVERIFY(!path.isEmpty());
    // Line and column belong to the data file: an edit before the cut moves them, and both this
    // pattern and the check below must follow.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Fatal error on line 21 , column 17 : "));
    QVERIFY(!target.loadFile(path, nullptr, nullptr, QString(), &model));
    QVERIFY2(target.loadError().endsWith(QLatin1String(" at line 21, column 17")),
             qPrintable(target.loadError()));

    // The same target is used again after a failure. A good load has to clear the error text, or
    // the old message would be taken for a new one.
    QVERIFY(target.loadFile(QFINDTESTDATA("../../canvas/data/labels-in.xml"), nullptr, nullptr,
                            QString(), &model));
    QCOMPARE(target.loadError(), QString());
}

void tst_XControlHandler::panelFileEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    const QString name = QString::fromUtf8("Gr\u00f6\u00dfe \u2603");
    const QString text = QString::fromUtf8("Salle \u00e0 manger");
    // Builds the document as a string, so that each row can encode it in its own way. Name and
    // text pass through UTF-8 only because labelControl() takes bytes.
    const auto file = [](const QString &declaration, const QString &name,
                         const QString &text) -> QString {
        return declaration + QStringLiteral("<QVX>\n<Controls>\n")
               + QString::fromUtf8(labelControl(name.toUtf8(), text.toUtf8()))
               + QStringLiteral("\n</Controls>\n</QVX>\n");
    };
    const QString utf8 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    const QString utf16 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n");
    const QString latin1 = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n");
    // Encodes with a byte order mark in front. The conversion to a byte array happens here, while
    // the encoder still exists, because encode() returns an object that does its work only when
    // converted.
    const auto withMark = [](QStringConverter::Encoding encoding, const QString &xml) {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder.encode(xml));
    };

    QTest::newRow("UTF-8 declared") << file(utf8, name, text).toUtf8() << name << text;
    // There is no declaration in this row, so the mark alone tells the encoding.
    QTest::newRow("UTF-8 with mark, undeclared")
        << withMark(QStringConverter::Utf8, file(QString(), name, text)) << name << text;
    QTest::newRow("UTF-16LE with mark")
        << withMark(QStringConverter::Utf16LE, file(utf16, name, text)) << name << text;
    QTest::newRow("UTF-16BE with mark")
        << withMark(QStringConverter::Utf16BE, file(utf16, name, text)) << name << text;
    // ISO-8859-1 has no snowman character, so the shared name can't be used and a plain "A" stands
    // in. The "à" of the text does exist in it and makes the row worthwhile.
    QTest::newRow("ISO-8859-1 declared")
        << file(latin1, QStringLiteral("A"), text).toLatin1() << QStringLiteral("A") << text;
    // Two-byte characters across any boundary a reader might cut the bytes at.
    const QString longText = QString(1500, QChar(0xe9));
    // 1500 characters of two bytes each give 3000 bytes of text, and the ASCII bytes before them
    // shift where each pair begins.
    QTest::newRow("long UTF-8") << file(utf8, name, longText).toUtf8() << name << longText;
    // The line breaks stand only between the outer elements, not inside the control, so name and
    // text are expected unchanged.
    QTest::newRow("CRLF line ends")
        << file(utf8, name, text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toUtf8()
        << name << text;
}

// Goes through a real file, so that the reader has to work out the encoding from the bytes as it
// does for a panel file.
void tst_XControlHandler::panelFileEncodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, text);
    CComposite target;
    QVERIFY(readAsPanelFile(target, nullptr, bytes));
    QCOMPARE(target.count(), 1);
    QCOMPARE(target.at(0)->name(), name);
    QCOMPARE(target.at(0)->widgets().size(), 1);
    QCOMPARE(target.at(0)->widgets().first()->text(), text);
}

// Loads the template shipped with the sources. It must give an empty composite that can then be
// made a panel.
void tst_XControlHandler::blankPanelTemplateLoads()
{
    const QString path = QFINDTESTDATA("../../../src/resources/templates/Blank Panel.tpl");
    QVERIFY(!path.isEmpty());
    CDocument model;
    CComposite panel;
    QVERIFY(panel.loadFile(path, nullptr, nullptr, QString(), &model));
    panel.setType(QStringLiteral("Panel"));
    // An empty kind is not an error: it reads back as 1, apart from "template" with 2 and "custom"
    // with 3.
    panel.setPanelKind(QString());
    QCOMPARE(panel.count(), 0);
    QCOMPARE(panel.panelKind(), 1);
}

void tst_XControlHandler::graphicTemplatesLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("label") << "Label"
                           << "label";
    QTest::newRow("frame") << "Frame"
                           << "frame";
}

void tst_XControlHandler::graphicTemplatesLoad()
{
    // The graphics templates are Windows-1252 documents in the resources.
    QFETCH(QString, name);
    QFETCH(QString, key);
    CDocument model;
    CComposite holder;
    // The name serves twice, as the file's name and as the filter, so the control inside each
    // template has to carry the name of its file.
    QVERIFY(holder.loadFile(QStringLiteral(":/data/Graphics/") + name + QStringLiteral(".xml"),
                            nullptr, nullptr, name, &model));
    QCOMPARE(holder.count(), 1);
    CControl *control = holder.at(0);
    QCOMPARE(control->type(), name);
    // The widget is found by its lower-case key, while the control's type has the capital letter.
    QVERIFY(control->findWidget(key));
    QCOMPARE(control->bounds(), QRectF(0, 0, 120, 30));
}

// Crosses the four geometry fields with five values, which makes 20 rows. Only "-5" for x and for
// y is kept.
void tst_XControlHandler::unusableGeometryKeepsDefaults_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("kept");
    for (const QByteArray field : {"x", "y", "width", "height"}) {
        const bool size = field == "width" || field == "height";
        // "1e308" is a finite number, but it lies far beyond what a panel can hold and is refused
        // like the others.
        for (const QByteArray value : {"nan", "inf", "-inf", "1e308", "-5"}) {
            // A control may stand partly off the panel's left or top edge.
            const bool kept = value == "-5" && !size;
            QTest::addRow("%s %s", field.constData(), value.constData()) << field << value << kept;
        }
    }
}

// A position that is not finite, or a size that is not finite or below 0,
// reads as the widget's default, with one warning for the control; what is
// saved afterwards holds only finite numbers.
void tst_XControlHandler::unusableGeometryKeepsDefaults()
{
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, value);
    QFETCH(bool, kept);
    // A control without the field shows the default that a refused value must fall back to, so the
    // test needs no fixed number for it.
    CComposite plain;
    QVERIFY(plain.pasteXml(nullptr, controls(geometryLabel("Plain", field, QByteArray()))));
    // A kept value must be saved just as it was written. Otherwise the first saved text of the
    // field in the plain control is the one to expect.
    const QString expected =
        kept ? QString::fromLatin1(value)
             : WidgetTest::elementTexts(writeControls(plain), QString::fromLatin1(field)).value(0);

    // Adds another width, always "nan", to the second control. It thus has a refused value in
    // every row, and in most rows two, while still only one warning may come.
    const QByteArray second =
        geometryLabel("Second", field, value).replace("<text>t", "<width>nan</width><text>t");
    const QByteArray xml = controls(geometryLabel("Bad", field, value) + second);
    // In a kept row the first control must stay silent, as an expected message that never comes
    // fails the test. The value is escaped because it becomes part of a pattern.
    if (!kept)
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(
                QStringLiteral("^Control \"Bad\": %1 \"%2\" not usable; defaults kept\\.$")
                    .arg(QString::fromLatin1(field),
                         QRegularExpression::escape(QString::fromLatin1(value)))));
    // One line for the second control, whatever number of its values were refused.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "^Control \"Second\": .*width \"nan\" not usable")));
    // Further warnings that begin with "Control " fail the test, which limits both controls to the
    // lines expected above.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^Control ")));
    CComposite target;
    target.pasteXml(nullptr, xml);
    QCOMPARE(target.count(), 2);

    const QByteArray saved = writeControls(target);
    QCOMPARE(WidgetTest::elementTexts(saved, QString::fromLatin1(field)).value(0), expected);
    // The fractions are checked along with the pixel values, since a bad number could reach the
    // file through them as well.
    for (const char *element :
         {"x", "y", "width", "height", "xfract", "yfract", "widthfract", "heightfract"}) {
        for (const QString &text : WidgetTest::elementTexts(saved, QString::fromLatin1(element))) {
            bool ok = false;
            QVERIFY2(std::isfinite(text.toDouble(&ok)) && ok, qPrintable(element + (" " + text)));
        }
    }
}

// Finds the exact edge of the accepted range: 1048576 is read and 1048577 is refused. The values
// around 2147483647 check the limits of a whole number, where a conversion would overflow.
void tst_XControlHandler::geometryPastAnyPanelIsRefused_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("kept");
    for (const QByteArray field : {"x", "y", "width", "height"}) {
        const bool size = field == "width" || field == "height";
        for (const char *value : {"2147483647", "2147483648", "-2147483648", "-2147483649", "1e30",
                                  "-1e30", "1048577", "-1048577", "nan"})
            QTest::addRow("%s %s", field.constData(), value) << field << QByteArray(value) << false;
        QTest::addRow("%s 1048576", field.constData()) << field << QByteArray("1048576") << true;
        // The lower edge holds for positions only. A size of -1048576 is refused because it is
        // below 0.
        QTest::addRow("%s -1048576", field.constData()) << field << QByteArray("-1048576") << !size;
    }
}

// The property panel shows a control's geometry in whole pixels: a position
// or size beyond any panel is refused with the control's one warning, the
// other three are read as written, and all four convert as they are.
void tst_XControlHandler::geometryPastAnyPanelIsRefused()
{
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, value);
    QFETCH(bool, kept);
    CComposite plain;
    // Without the field under test, this control supplies the default for that field and the plain
    // 7 and 40 for the other three.
    CControl *reference =
        plain.pasteXml(nullptr, controls(geometryLabel("Plain", field, QByteArray())));
    QVERIFY(reference);
    if (!kept)
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("^Control \"Bad\": %1 \"%2\" not usable; "
                                              "defaults kept\\.$")
                                   .arg(QString::fromLatin1(field),
                                        QRegularExpression::escape(QString::fromLatin1(value)))));
    // A warning of whatever text now fails the test, so a kept row has to be silent and a refused
    // one gives just its one line.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    CComposite target;
    CControl *control = target.pasteXml(nullptr, controls(geometryLabel("Bad", field, value)));
    QVERIFY(control);

    using namespace PropertyIds;
    // The two lists run in parallel: the name at each place must match the property at the same
    // place in the next list.
    const QList<QByteArray> fields{"x", "y", "width", "height"};
    const QList<PropertyId> ids{X, Y, Width, Height};
    for (int i = 0; i < ids.size(); ++i) {
        // With x set to "1e30", the default is expected for x, then 7 for y and 40 for both sizes.
        // Only a kept value is compared with its own number.
        const int expected = kept && fields.at(i) == field
                                 ? value.toInt()
                                 : reference->widgets().first()->propertyValue(ids.at(i)).toInt();
        QCOMPARE(control->widgets().first()->propertyValue(ids.at(i)).toInt(), expected);
    }
}

// Six controls with repeated, unusable and good ids are read in one paste. Each must end up with
// an id of its own, and the good ones must stay where they were.
void tst_XControlHandler::repeatedAndUnusableIdsGetFreshIds()
{
    QByteArray body;
    // 4294967296 is one more than 32 bits can hold. The 7 comes last, so the fresh ids given to
    // the controls before it must not have used it up.
    for (const char *id : {"101", "101", "101", "4294967296", "-1", "7"}) {
        // Counting the controls already in the body numbers the names C0 to C5, and the warnings
        // are matched by these names.
        const QByteArray name = "C" + QByteArray::number(body.count("<Control"));
        // The id goes in as the first element of the control, right after its opening tag.
        body += labelControl(name, "t").replace(
            "type=\"Label\">", QByteArray(QByteArray("type=\"Label\"><id>") + id + "</id>"));
    }
    const QRegularExpression taken(
        QStringLiteral("^Control \"C[12]\": id \"101\" is taken; it gets id \\d+\\.$"));
    // Expected twice because two controls, C1 and C2, repeat the id of C0. The pattern leaves the
    // new number open.
    QTest::ignoreMessage(QtWarningMsg, taken);
    QTest::ignoreMessage(QtWarningMsg, taken);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "^Control \"C3\": id \"4294967296\" is not usable")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "^Control \"C4\": id \"-1\" is not usable")));
    CComposite target;
    target.pasteXml(nullptr, controls(body));
    QCOMPARE(target.count(), 6);

    QSet<quint32> ids;
    for (CControl *control : target.children()) {
        // 0 is not an id that a control may be left with, even when its own was refused.
        QVERIFY(control->id() != 0);
        ids.insert(control->id());
    }
    // A set drops duplicates, so a size of 6 means that all the ids differ.
    QCOMPARE(ids.size(), 6);
    // Lookups and links by id reach the first control that carried it.
    QCOMPARE(target.findById(101), target.children().at(0));
    QCOMPARE(target.findById(7), target.children().at(5));
    // The fresh ids are what a save writes, so the file reads back without a warning.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^Control ")));
    CComposite copy;
    copy.pasteXml(nullptr, writeControls(target));
    for (int i = 0; i < 6; ++i)
        QCOMPARE(copy.children().at(i)->id(), target.children().at(i)->id());
}

// A canvas size of "1e30" overflowed the pixel size, an index1 at the
// smallest int overflowed index1 - 1 for a "?" channel label.
void tst_XControlHandler::numbersAtTheLimitsThroughThePanelRead()
{
    // The tree has one block to serve as the template node, as the control in the document names
    // no block of its own.
    HRoot root;
    auto *pChassis = addChassis(root, QStringLiteral("Rack"), 1);
    auto *pBlock = new HBlock;
    pBlock->setLabel(QStringLiteral("Gain"));
    pChassis->addChild(pBlock);
    CCanvas canvas;
    CComposite target;
    QXmlSimpleReader reader;
    QXmlInputSource source;
    // The canvas values are too large and infinite; index1 is the smallest 32-bit number, next to
    // the "?" channel label.
    source.setData(QByteArray(
        "<QVX><Canvas><Property "
        "name=\"attributes\"><size>1e30</size><aspect>inf</aspect></Property></Canvas>"
        "<Controls><Control name=\"A\" type=\"Label\"><Property name=\"attributes\"><list>"
        "<index1>-2147483648</index1><channelLabel>?</channelLabel></list></Property></Control></"
        "Controls></QVX>"));
    XControlHandler handler;
    handler.setTarget(&target);
    handler.setDeviceRoot(&root);
    handler.setTemplateNode(pBlock);
    handler.setCanvas(&canvas);
    handler.install(&reader);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Canvas size \"1e30\" is out of range"));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Canvas aspect \"inf\" is out of range"));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Ignoring index1 \"-2147483648\" out of range"));
    // Values out of range are reported and replaced, but they are no syntax errors, so the parse
    // still succeeds.
    QVERIFY(reader.parse(&source));
    // The refused size and aspect come out as 6 and 16:9, the latter as the nearest float.
    QCOMPARE(canvas.size(), 6.0f);
    QCOMPARE(canvas.aspect(), 1.7777778f);
    // Works out the pixels from the values just read. An overflow could show up as a negative
    // width or height.
    canvas.computePixelSize();
    QVERIFY(canvas.width() >= 0 && canvas.height() >= 0);
    QCOMPARE(target.count(), 1);
    // The refused index1 reads as 0, while the control itself is kept.
    QCOMPARE(target.children().first()->attributes().index1(), 0);
}

// Supplies the main function that creates the application and runs the tests. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_XControlHandler)
#include "tst_XControlHandler.moc"
