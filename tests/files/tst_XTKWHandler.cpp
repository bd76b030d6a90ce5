/*
 * Reads design files through XTKWHandler and checks the node tree, project record, proxy settings
 * and message boxes that result. Some designs are fixture files, others are composed in the test
 * and either written to a temporary directory or passed as bytes. The reload tests read a design
 * into an HRoot, then read the same or a changed one into that root with the reload flag set, and
 * compare node pointers, labels and signals. The proxy settings and the exit pin outlive a single
 * test, so init() clears them first. Expected warnings have to be announced before the read that
 * prints them.
 */
#include <QtTest>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include "HAudioIO.h"
#include "HChassis.h"
#include "HDante.h"
#include "HGroup.h"
#include "HParameterSetList.h"
#include "HRCGroup.h"
#include "HRCGroupInfo.h"
#include "RCGroup.h"
#include "HNVALink.h"
#include "HRoot.h"
#include "MProject.h"
#include "RoomInfo.h"
#include "UMessageBox.h"
#include "USettingsStores.h"
#include "XTKWHandler.h"

namespace {

// Reads a design file as the import entry does, with the reload flag given.
bool readDesign(HNode *pRoot, const QString &path, bool reload, MProject *pProject = nullptr)
{
    QFile file(path);
    // An empty path, as writeDesign or QFINDTESTDATA gives on failure, ends here with false.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QXmlSimpleReader reader;
    QXmlInputSource source(&file);
    XTKWHandler handler;
    // The handler has to be hooked into the reader and given its root, project and flag before the
    // parse starts.
    handler.install(&reader);
    handler.setRoot(pRoot);
    handler.setProject(pProject);
    handler.setReload(reload);
    // Without incremental parsing the whole document is read in this one call. The result is false
    // for broken XML and also when the handler itself refuses the document, as it does for an old
    // version.
    return reader.parse(&source, false);
}

// Lists direct children only. The loop relies on childAt returning null past the last child.
QStringList labels(const HNode *pComposite)
{
    QStringList out;
    for (int i = 0; HNode *pChild = pComposite->childAt(i); ++i)
        out.append(pChild->label());
    return out;
}

// Every node of the tree below pNode, depth first.
QList<HNode *> allNodes(HNode *pNode)
{
    QList<HNode *> out;
    for (int i = 0; HNode *pChild = pNode->childAt(i); ++i) {
        out.append(pChild);
        // A node is added before its subtree, so two lists are equal only if the nodes are the
        // same and stand in the same places.
        out += allNodes(pChild);
    }
    return out;
}

// Returns an empty path if the file can't be opened. The file is closed when this function
// returns, so its text is complete on disk before a caller reads it.
QString writeDesign(const QTemporaryDir &dir, const QString &name, const QString &text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(text.toUtf8());
    return path;
}

QSettings proxyStore()
{
    // QSettings can't be copied; returning the temporary directly builds it in the caller's place.
    // Objects made by separate calls see each other's changes, as they name the same store in one
    // process.
    return QSettings(USettingsStores::organization(USettingsStores::Proxy),
                     USettingsStores::application(USettingsStores::Proxy));
}

// The device tree as text: each node's label, its children in brackets.
QString treeText(const HNode *pNode)
{
    QStringList parts;
    for (int i = 0; HNode *pChild = pNode->childAt(i); ++i) {
        const QString children = treeText(pChild);
        // A leaf is its bare label. A processor "Stage" with the children "Lecture" and "Scenes"
        // reads "Stage[Lecture,Scenes]".
        parts.append(children.isEmpty() ? pChild->label() : pChild->label() + '[' + children + ']');
    }
    return parts.join(',');
}

// What the assignment section gave each group and list: "id:entries".
QStringList assignments(HNode *pRoot)
{
    QStringList out;
    for (HNode *pNode : allNodes(pRoot)) {
        // Groups without entries are left out, whereas a list is reported even when it is empty,
        // as "9:" for the id 9.
        if (auto *pGroup = qobject_cast<HGroup *>(pNode);
            pGroup && !pGroup->selectorEntries().isEmpty())
            out.append(pGroup->id() + ':' + pGroup->selectorEntries().join('|'));
        if (auto *pList = qobject_cast<HParameterSetList *>(pNode)) {
            QStringList numbers;
            for (qint32 n : pList->numbers())
                numbers.append(QString::number(n));
            out.append(pList->id() + ':' + numbers.join('|'));
        }
    }
    return out;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // A file that can't be opened gives an empty array, which the caller has to check for.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Leaves the line number and the reason open, for tests that only need to know that the parse
// broke off.
const QRegularExpression FatalError(QStringLiteral("^Fatal error on line"));

// Each ignoreMessage call takes one message, so this is called again before every further read of
// such a design, reloads included. A warning that fails to appear fails the test as well.
void expectDesignWarnings()
{
    QTest::ignoreMessage(QtWarningMsg,
                         "Failed to find the chassis title in resource file :data/Chassis.dict. "
                         "This can happen when a new device has been added to QVX but not MKB. "
                         "Make sure the resurce file has the string NVA-999");
    QTest::ignoreMessage(QtWarningMsg, "Metered HNode does not have an active chassis set.");
}

} // namespace

class tst_XTKWHandler : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void versionCheck_data();
    void versionCheck();
    void documentWithoutProjectSkipsVersionCheck();
    void importBuildsDevicesCardsAndBlocks();
    void importFillsProjectRecord();
    void paletteOfTwoProcessors();
    void reloadOfSameFileKeepsEveryNode();
    void reloadOfChangedFile();
    void reloadedMixerOffersItsNewChannelCount();
    void malformedXmlKeepsWhatWasRead();
    void proxySettings();
    void proxyAddressMustBeIPv4_data();
    void proxyAddressMustBeIPv4();
    void importOpensNoConnection();
    void importDesignFileEntry();
    void importNamesWhereTheFileBroke();
    void groupsParameterSetsAndLists();
    void groupsReadAgainHoldOnlyNewEntries();
    void listReadAgainNamesOnlyTheNewSets();
    void roomCombineEntriesNeedPositiveId();
    void roomCombinersRegisterRoomsOfTheirGroups();
    void reloadKeepsRoomsAndRenamesThem();
    void hostileReloadTouchesOnlyLiveNodes_data();
    void hostileReloadTouchesOnlyLiveNodes();
    void repeatedRoomCombineEntriesMakeEachRoomOnce();
    void teleconInputsAtTheIntegerLimitAreBounded();
    void portIndexOutOfRangeIsNoPort_data();
    void portIndexOutOfRangeIsNoPort();
};

// Runs before every test function and every data row. A stored proxy address wins over the one in
// a file, so one left behind by an earlier test would change what the next import does.
void tst_XTKWHandler::init()
{
    QSettings store = proxyStore();
    store.clear();
    // The pin is static in MProject and would otherwise carry over from importFillsProjectRecord.
    MProject::setExitPin(QString());
}

// shownVersion is the version text expected in the message box, and matters only for the rows that
// are refused.
void tst_XTKWHandler::versionCheck_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shownVersion");
    QTest::newRow("4.2") << " version=\"4.2\"" << true << "";
    // Versions compare as decimal numbers, not part by part: "4.20" equals 4.2 and is accepted,
    // while "4.10" below equals 4.1 and is refused.
    QTest::newRow("4.20") << " version=\"4.20\"" << true << "";
    // A comparison as text would refuse this one, because "1" sorts before "4".
    QTest::newRow("10") << " version=\"10\"" << true << "";
    QTest::newRow("4.1") << " version=\"4.1\"" << false << "4.1";
    QTest::newRow("4.10") << " version=\"4.10\"" << false << "4.10";
    // Two points make no number, so this is refused although it looks newer than 4.2.
    QTest::newRow("4.2.1") << " version=\"4.2.1\"" << false << "4.2.1";
    QTest::newRow("empty") << " version=\"\"" << false << "";
    // A missing attribute is treated like an empty one, and the box then shows no version.
    QTest::newRow("missing") << "" << false << "";
    // Not numbers at all, though the C library reads them as numbers.
    QTest::newRow("inf") << " version=\"inf\"" << false << "inf";
    // Any ordering comparison with a NaN is false, so a plain test for "less than 4.2" would let
    // it through.
    QTest::newRow("nan") << " version=\"nan\"" << false << "nan";
}

void tst_XTKWHandler::versionCheck()
{
    QFETCH(QString, attribute);
    QFETCH(bool, accepted);
    QFETCH(QString, shownVersion);
    QTemporaryDir dir;
    // The attribute brings its own leading space, so the "missing" row yields a plain "<Project>".
    const QString path =
        writeDesign(dir, "version.tkw", "<Project" + attribute + "><Nodes/></Project>");
    // Created before the read, so that shown() can list a box raised during it.
    UMessageBox::TestHook hook;
    HRoot root;
    // Refusing the version ends the parse as a fatal error, which is logged besides the box being
    // shown.
    if (!accepted)
        QTest::ignoreMessage(QtWarningMsg, FatalError);
    QCOMPARE(readDesign(&root, path, false), accepted);
    // Exactly one box for a refused file and none for an accepted one.
    QCOMPARE(hook.shown().size(), accepted ? 0 : 1);
    if (accepted)
        return;
    const UMessageBox::Shown box = hook.shown().first();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, QStringLiteral("Open Meridyn Designer File Error"));
    QCOMPARE(box.buttons.size(), 1);
    QCOMPARE(box.text,
             "Meridyn Remote builder cannot open this file. (version: " + shownVersion
                 + ")\n\nMeridyn Designer files saved in a version earlier than Meridyn v4.2 "
                   "can't be opened.\n\nOnce you have installed the latest version of Meridyn "
                   "Designer, open the design file and re-save it. This will update the file to "
                   "the newest format which can then be opened in Meridyn Remote builder. Also "
                   "ensure that your system devices have been updated to the latest firmware "
                   "(System->Update Firmware). ");
}

// The version check hangs on the "Project" element. The same 1.0 on another root element raises no
// box, and the document reads to its end.
void tst_XTKWHandler::documentWithoutProjectSkipsVersionCheck()
{
    QTemporaryDir dir;
    const QString path = writeDesign(dir, "other.tkw", "<Design version=\"1.0\"><Nodes/></Design>");
    UMessageBox::TestHook hook;
    HRoot root;
    QVERIFY(readDesign(&root, path, false));
    QVERIFY(hook.shown().isEmpty());
}

void tst_XTKWHandler::importBuildsDevicesCardsAndBlocks()
{
    HRoot root;
    expectDesignWarnings();
    QVERIFY(readDesign(&root, QFINDTESTDATA("data/two-processors.tkw"), false));

    // The orphan card, the unknown model and its block are gone; so are the
    // unsupported blocks and the node inside the logic view.
    QCOMPARE(labels(&root), (QStringList{"Stage", "Hall"}));
    // The casts show that both entries became chassis; they give null for any other kind of node.
    auto *pStage = qobject_cast<HChassis *>(root.childAt(0));
    auto *pHall = qobject_cast<HChassis *>(root.childAt(1));
    QVERIFY(pStage && pHall);
    QCOMPARE(labels(pStage),
             (QStringList{"Mics", "AES Out", "Link", "Dante", "Lectern Gain", "Source", "Toggle"}));
    QCOMPARE(labels(pHall), (QStringList{"Hall Gain", "Combiner"}));

    QCOMPARE(pStage->ipAddress(), QStringLiteral("127.0.0.11"));
    QVERIFY(pStage->hasFlags(NodeMainChassis));
    // The main chassis names itself as its main chassis, so code that follows the pointer needs no
    // special case for it.
    QCOMPARE(pStage->mainChassis(), pStage);
    QCOMPARE(pHall->mainChassis(), pStage);
    // What must hold for the whole tree after a first read: no node is still temporary, each is
    // marked as seen, and each carries the main chassis and the proxy settings of the file.
    for (HNode *pNode : allNodes(&root)) {
        QVERIFY2(!pNode->hasFlags(NodeTemporary), qPrintable(pNode->label()));
        QVERIFY2(pNode->hasFlags(NodeSeen), qPrintable(pNode->label()));
        QCOMPARE(pNode->mainChassis(), pStage);
        QVERIFY(pNode->proxyOnPc());
        QCOMPARE(pNode->proxyText(), QStringLiteral("127.0.0.50"));
    }

    HNode *pMics = pStage->childAt(0);
    QVERIFY(qobject_cast<HAudioIO *>(pMics));
    QCOMPARE(pMics->portIndex(), 1);
    QCOMPARE(pMics->pinIndex(), 3);
    QCOMPARE(pMics->typeNumber(), QStringLiteral("2"));
    // Of all the nodes of this processor only the input card is registered for metering.
    QCOMPARE(*pStage->meteredNodes(), QList<HNode *>{pMics});
    HNode *pOut = pStage->childAt(1);
    // Port 0 is a real port, while -1 stands for having no pin.
    QCOMPARE(pOut->portIndex(), 0);
    QCOMPARE(pOut->pinIndex(), -1);
    // The type number is part of the path of the card's description, here the 0 in "Out_0.xml".
    QCOMPARE(pOut->getPath(QString()), QStringLiteral(":/data/NVA/Out_0.xml"));
    QCOMPARE(pOut->category(), QStringLiteral("Digital I/O"));
    QVERIFY(qobject_cast<HNVALink *>(pStage->childAt(2)));
    QCOMPARE(pStage->childAt(2)->portLabel(1), QStringLiteral("Link-In B"));
    QCOMPARE(pStage->childAt(3)->cardPinAt(0), 5);
    QCOMPARE(pStage->childAt(4)->maxText(), QStringLiteral("12"));
    // Each channel name is followed by a comma, the last one too, so splitting this text yields an
    // empty final part.
    QCOMPARE(pStage->childAt(5)->inputChannelName(), QStringLiteral("CD,Radio,"));

    // The arguments are the room combine group and then the room number within it.
    const RoomInfo *pRoom = pHall->roomCombineInfo()->roomInfo(1, 2);
    QVERIFY(pRoom);
    // A room's name joins the label of its combiner block and its own room name with a hyphen.
    QCOMPARE(pRoom->name, QStringLiteral("Combiner-North"));
}

void tst_XTKWHandler::importFillsProjectRecord()
{
    HRoot root;
    MProject project;
    expectDesignWarnings();
    QVERIFY(readDesign(&root, QFINDTESTDATA("data/two-processors.tkw"), false, &project));
    QCOMPARE(project.facilityName(), QStringLiteral("Riverside Hall"));
    QCOMPARE(project.businessManagerEmail(), QStringLiteral("ann@example.com"));
    QCOMPARE(project.engineerTel(), QStringLiteral("200"));
    QCOMPARE(project.customerAddress(), QStringLiteral("1 Main St"));
    QCOMPARE(project.comment(1), QStringLiteral("first"));
    // Comments keep their numbers from the file. A gap reads as an empty string and doesn't move
    // the later ones up.
    QCOMPARE(project.comment(2), QString());
    QCOMPARE(project.comment(6), QStringLiteral("sixth"));
    // Read through the class and not through the project object, because the pin is shared by all
    // projects.
    QCOMPARE(MProject::exitPin(), QStringLiteral("4321"));
}

void tst_XTKWHandler::paletteOfTwoProcessors()
{
    HRoot root;
    expectDesignWarnings();
    QVERIFY(readDesign(&root, QFINDTESTDATA("data/two-processors.tkw"), false));
    QStandardItemModel model;
    root.buildModel(&model);
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.append(model.item(row)->text());
    // The processors come first, followed by the four sections that gather nodes by category.
    QCOMPARE(rows, (QStringList{"Stage", "Hall", "Groups", "ParameterSets", "RCGroups",
                                "ParameterSetLists"}));
    // The search covers all levels, as each processor has its own "Blocks" folder. The first one
    // found belongs to "Stage".
    const auto blocks = model.findItems("Blocks", Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(blocks.size(), 2);
    QStringList stageBlocks;
    for (int row = 0; row < blocks.at(0)->rowCount(); ++row)
        stageBlocks.append(blocks.at(0)->child(row)->text());
    // The cards "Mics", "AES Out", "Link" and "Dante" are children of the same processor but don't
    // appear among its blocks.
    QCOMPARE(stageBlocks, (QStringList{"Lectern Gain", "Source", "Toggle"}));
    QVERIFY(model.findItems("Delay 1", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
    // The digital output card sits in the folder its module-list line names.
    const auto digital = model.findItems("Digital I/O", Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(digital.at(0)->child(0)->text(), QStringLiteral("AES Out"));
}

void tst_XTKWHandler::reloadOfSameFileKeepsEveryNode()
{
    HRoot root;
    const QString path = QFINDTESTDATA("data/two-processors.tkw");
    expectDesignWarnings();
    QVERIFY(readDesign(&root, path, false));
    // Pointers are kept, not labels: a reload that deleted the nodes and built equal ones would
    // pass a comparison by label.
    const QList<HNode *> before = allNodes(&root);
    // A QSignalSpy can't be copied into a list, hence the shared pointers.
    QList<QSharedPointer<QSignalSpy>> spies;
    for (HNode *pNode : before)
        spies.append(QSharedPointer<QSignalSpy>::create(pNode, &HNode::removingNode));
    auto *pHall = qobject_cast<HChassis *>(root.childAt(1));

    // The first read used up the expectations, and the reload prints both warnings again.
    expectDesignWarnings();
    QVERIFY(readDesign(&root, path, true));
    QCOMPARE(allNodes(&root), before);
    for (const auto &spy : spies)
        QCOMPARE(spy->count(), 0);
    // The room registry was emptied and filled again by the attached block.
    QVERIFY(pHall->roomCombineInfo()->roomInfo(1, 2));
    // One and not two: reading the block again must not register its room a second time.
    QCOMPARE(pHall->roomCombineInfo()->roomCount(), 1);
    // The same holds for metering, where the input card must not be entered twice.
    QCOMPARE(root.childAt(0)->meteredNodes()->size(), 1);
}

void tst_XTKWHandler::reloadOfChangedFile()
{
    HRoot root;
    expectDesignWarnings();
    QVERIFY(readDesign(&root, QFINDTESTDATA("data/two-processors.tkw"), false));
    HNode *pStage = root.childAt(0);
    HNode *pHall = root.childAt(1);
    // By the order of the first file, child 4 is "Lectern Gain" and child 5 is "Source".
    HNode *pGain = pStage->childAt(4);
    // Becomes null once the node is deleted, so it can be tested after the reload without touching
    // freed memory.
    QPointer<HNode> source(pStage->childAt(5));
    QSignalSpy labelSpy(pGain, &HNode::labelChangedByReload);
    int removals = 0;
    // Connected on every node of the tree, so a single count covers any removal, wherever it
    // happens.
    for (HNode *pNode : allNodes(&root))
        connect(pNode, &HNode::removingNode, this, [&removals] { ++removals; });

    expectDesignWarnings();
    QVERIFY(readDesign(&root, QFINDTESTDATA("data/reload-changed.tkw"), true));
    // Only "Source" is missing from the changed file.
    QCOMPARE(removals, 1);
    QVERIFY(source.isNull());
    QCOMPARE(root.childAt(0), pStage);
    // The gain block was renamed but is still the same object at the same index, so whatever
    // points at it stays valid.
    QCOMPARE(pStage->childAt(4), pGain);
    QCOMPARE(labels(pStage),
             (QStringList{"Mics", "AES Out", "Link", "Dante", "Pulpit Gain", "Toggle"}));
    QCOMPARE(labelSpy.count(), 1);
    // The signal carries the old label first and the new one second.
    QCOMPARE(labelSpy.at(0), (QVariantList{"Lectern Gain", "Pulpit Gain"}));
    // A block that is new in the file is added after those already there.
    QCOMPARE(labels(pHall), (QStringList{"Hall Gain", "Combiner", "Hall EQ"}));
    QVERIFY(pHall->childAt(2)->hasFlags(NodeSeen));
}

void tst_XTKWHandler::reloadedMixerOffersItsNewChannelCount()
{
    QTemporaryDir dir;
    // Only the channel count varies. Label and nodeID stay the same, so the reload meets the mixer
    // it already has.
    const auto design = [](int channels) {
        return QStringLiteral(
                   "<Project version=\"4.2\"><Nodes>"
                   "<Node className=\"Korvane.Forge.Nodes.Devices.NVA\" typeNumber=\"0\">"
                   "<Property name=\"title\" value=\"NVA-610\" />"
                   "<Property name=\"label\" value=\"Stage\" />"
                   "<Property name=\"nodeID\" value=\"1\" /></Node>"
                   "<Node className=\"Korvane.Forge.Nodes.Devices.AMM\" typeNumber=\"0\">"
                   "<Property name=\"title\" value=\"AMM-Gated\" />"
                   "<Property name=\"label\" value=\"Mixer\" />"
                   "<Property name=\"nodeID\" value=\"30\" />"
                   "<Property name=\"channelCount\" value=\"%1\" /></Node>"
                   "</Nodes><Assignment /></Project>")
            .arg(channels);
    };
    // The palette entry of the mixer: "All Mute" and one row per channel.
    const auto offered = [](HRoot &root) {
        // A fresh model for each call shows what the tree offers now, not what an earlier palette
        // held.
        QStandardItemModel model;
        root.buildModel(&model);
        const auto found =
            model.findItems(QStringLiteral("Mixer"), Qt::MatchExactly | Qt::MatchRecursive);
        // Gives -1 if the mixer is missing or listed twice, which matches no expected row count.
        return found.size() == 1 ? found.first()->rowCount() : -1;
    };
    HRoot root;
    QVERIFY(readDesign(&root, writeDesign(dir, QStringLiteral("four.tkw"), design(4)), false));
    // Guards against an empty tree, where calling childAt on the missing chassis would crash the
    // test.
    HNode *pMixer = root.childAt(0) ? root.childAt(0)->childAt(0) : nullptr;
    QVERIFY(pMixer);
    QCOMPARE(pMixer->channelCount(), 4);
    // Four channels and "All Mute" make five rows; after the reload eight channels make nine.
    QCOMPARE(offered(root), 5);

    QVERIFY(readDesign(&root, writeDesign(dir, QStringLiteral("eight.tkw"), design(8)), true));
    // The mixer is updated in place, so its palette entry has to follow the new count and not the
    // one from its creation.
    QCOMPARE(root.childAt(0)->childAt(0), pMixer);
    QCOMPARE(pMixer->channelCount(), 8);
    QCOMPARE(offered(root), 9);
}

// A parse that fails halfway doesn't undo anything: the nodes read before the error stay in the
// tree, and the caller only gets false.
void tst_XTKWHandler::malformedXmlKeepsWhatWasRead()
{
    HRoot root;
    // expectDesignWarnings() doesn't fit here, since this read prints only the metering warning
    // and an expected message that never comes fails the test.
    QTest::ignoreMessage(QtWarningMsg, "Metered HNode does not have an active chassis set.");
    QTest::ignoreMessage(QtWarningMsg, FatalError);
    QVERIFY(!readDesign(&root, QFINDTESTDATA("data/malformed.tkw"), false));
    QCOMPARE(labels(&root), QStringList{"Stage"});
    QCOMPARE(labels(root.childAt(0)), (QStringList{"Mics", "AES Out", "Link", "Dante"}));
}

void tst_XTKWHandler::proxySettings()
{
    QTemporaryDir dir;
    const QString first = writeDesign(dir, "a.tkw",
                                      "<Project version=\"4.2\"><RunQRMProxyOnPC value=\"No\"/>"
                                      "<QRMProxyIpOnPC value=\"127.0.0.60\"/></Project>");
    const QString second = writeDesign(
        dir, "b.tkw", "<Project version=\"4.2\"><QRMProxyIpOnPC value=\"127.0.0.61\"/></Project>");
    {
        // Stale values are stored first, so the checks below prove that the import overwrites
        // them. The inner block ends the life of this QSettings before the read.
        QSettings store = proxyStore();
        store.setValue("proxyInfo", "stale");
        store.setValue("proxyType", "qvx");
    }
    HRoot root;
    // The file sets an address while none is stored, so this one is taken over.
    QVERIFY(readDesign(&root, first, false));
    {
        QSettings store = proxyStore();
        QCOMPARE(
            store.value("proxyInfo").toString(),
            QStringLiteral("Builder needs to Go Online before initializing the Proxy connection."));
        QCOMPARE(store.value("proxyType").toString(), QStringLiteral("qpd"));
        QCOMPARE(store.value("qrmIp").toString(), QStringLiteral("127.0.0.60"));
        // Records that an address has been stored, beside the address itself.
        QVERIFY(store.value("isQrmIpSet").toBool());
    }
    // A stored address takes precedence over a later file's.
    QFile file(second);
    // The reader is set up by hand instead of through readDesign, because the handler has to be
    // questioned after the parse.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlSimpleReader reader;
    QXmlInputSource source(&file);
    XTKWHandler handler;
    handler.install(&reader);
    handler.setRoot(&root);
    QVERIFY(reader.parse(&source, false));
    QCOMPARE(handler.pcProxyIp(), QStringLiteral("127.0.0.60"));
    QVERIFY(!handler.pcProxyOnly());
    QCOMPARE(proxyStore().value("qrmIp").toString(), QStringLiteral("127.0.0.60"));
}

void tst_XTKWHandler::proxyAddressMustBeIPv4_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("command tail") << QStringLiteral("127.0.0.1; rm -rf");
    // Read by tolerant parsers as 127.0.0.1 and 0.0.0.1.
    QTest::newRow("short form") << QStringLiteral("127.1");
    QTest::newRow("one number") << QStringLiteral("1");
    QTest::newRow("octet too big") << QStringLiteral("999.1.1.1");
    QTest::newRow("with port") << QStringLiteral("127.0.0.9:80");
    QTest::newRow("host name") << QStringLiteral("host.example");
}

void tst_XTKWHandler::proxyAddressMustBeIPv4()
{
    QFETCH(QString, value);
    proxyStore().clear();
    QTemporaryDir dir;
    const QString path = writeDesign(
        dir, "bad.tkw",
        QStringLiteral("<Project version=\"4.2\"><QRMProxyIpOnPC value=\"%1\"/></Project>")
            .arg(value));
    // The warning repeats the value as it stood in the file, so the user can find it there.
    QTest::ignoreMessage(
        QtWarningMsg,
        qPrintable("Ignoring QRMProxyIpOnPC value that is not an IPv4 address: " + value));
    HRoot root;
    // A bad address is not fatal: the setting is ignored and the rest of the design is read.
    QVERIFY(readDesign(&root, path, false));
    QSettings store = proxyStore();
    // Neither key may be written, or a later design with a valid address would find the place
    // already taken.
    QVERIFY(!store.contains("qrmIp"));
    QVERIFY(!store.value("isQrmIpSet", false).toBool());
}

void tst_XTKWHandler::importOpensNoConnection()
{
    QTcpServer server;
    // Listens on the address the fixture gives "Stage", on a free port chosen by the system.
    QVERIFY(server.listen(QHostAddress("127.0.0.11")));
    QTemporaryDir dir;
    QFile fixture(QFINDTESTDATA("data/two-processors.tkw"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(fixture.readAll());
    // Points the processor at that port, so that a connection opened by the import would arrive at
    // this server.
    text.replace("<Property name=\"ipAddress\" value=\"127.0.0.11\" />",
                 QString("<Property name=\"ipAddress\" value=\"127.0.0.11\" />"
                         "<Property name=\"serialPortNumber\" value=\"%1\" />")
                     .arg(server.serverPort()));
    const QString path = writeDesign(dir, "listening.tkw", text);

    HRoot root;
    expectDesignWarnings();
    QVERIFY(readDesign(&root, path, false));
    auto *pStage = qobject_cast<HChassis *>(root.childAt(0));
    // If the fixture's line were ever worded differently, the replacement above would change
    // nothing and the test would pass for no reason. This check catches that.
    QCOMPARE(pStage->serialPort(), QString::number(server.serverPort()));
    // The cast of a null child is null, which ends the loop after the last processor.
    for (int i = 0; auto *pChassis = qobject_cast<HChassis *>(root.childAt(i)); ++i)
        QVERIFY(!pChassis->transport());
    // Nothing to wait for: give a stray connection the chance to show up.
    QTest::qWait(100);
    QVERIFY(!server.hasPendingConnections());
}

void tst_XTKWHandler::importDesignFileEntry()
{
    HRoot root;
    // A file that can't be opened fails without adding anything to the root.
    QVERIFY(!importDesignFile(&root, QStringLiteral("/nonexistent/design.tkw"), false, nullptr));
    QCOMPARE(root.count(), 0);
    expectDesignWarnings();
    QVERIFY(importDesignFile(&root, QFINDTESTDATA("data/two-processors.tkw"), false, nullptr));
    QCOMPARE(labels(&root), (QStringList{"Stage", "Hall"}));

    UMessageBox::TestHook hook;
    QTest::ignoreMessage(QtWarningMsg, FatalError);
    QString error;
    // The error text is an optional last argument; the calls above do without it.
    QVERIFY(
        !importDesignFile(&root, QFINDTESTDATA("data/version-4.1.tkw"), false, nullptr, &error));
    QCOMPARE(hook.shown().size(), 1);
    // Only the start is compared, which fixes the line but leaves the column open.
    QVERIFY2(error.startsWith("design file version 4.1 is older than 4.2 at line 2, column "),
             qPrintable(error));
}

void tst_XTKWHandler::importNamesWhereTheFileBroke()
{
    HRoot root;
    QString error;
    QVERIFY(!importDesignFile(&root, QStringLiteral("/nonexistent/design.tkw"), false, nullptr,
                              &error));
    // A file that can't be opened has no position to report, but the reason must still be filled
    // in.
    QVERIFY(!error.isEmpty());

    QTest::ignoreMessage(QtWarningMsg, FatalError);
    QVERIFY(!importDesignFile(&root, QFINDTESTDATA("data/truncated.tkw"), false, nullptr, &error));
    // The wording before the position comes from the parser, so only the end of the message is
    // compared.
    QVERIFY2(error.endsWith(QLatin1String(" at line 18, column 30")), qPrintable(error));

    // A refusal by the reader itself is placed too.
    UMessageBox::TestHook hook;
    QTest::ignoreMessage(QtWarningMsg, FatalError);
    QVERIFY(
        !importDesignFile(&root, QFINDTESTDATA("data/version-4.1.tkw"), false, nullptr, &error));
    QVERIFY2(error.startsWith(
                 QLatin1String("design file version 4.1 is older than 4.2 at line 2, column ")),
             qPrintable(error));

    // The same string is passed again on purpose: a successful import has to clear the message of
    // the failed one before.
    QVERIFY(importDesignFile(&root, QFINDTESTDATA("data/groups.tkw"), false, nullptr, &error));
    QCOMPARE(error, QString());
}

void tst_XTKWHandler::groupsParameterSetsAndLists()
{
    HRoot root;
    QVERIFY(readDesign(&root, QFINDTESTDATA("data/groups.tkw"), false));
    HNode *pMain = root.childAt(0);
    QVERIFY(pMain && pMain->hasFlags(NodeMainChassis));

    auto group = [&](const char *id) {
        // The cast gives null both for an unknown id and for a node of another kind, and the check
        // below catches either.
        return qobject_cast<HGroup *>(root.findByCategoryAndAttribute(
            QStringLiteral("Groups"), QStringLiteral("id"), QString::fromLatin1(id)));
    };
    HGroup *pLevel = group("1");
    HGroup *pMute = group("2");
    HGroup *pSelector = group("3");
    HGroup *pUnassigned = group("4");
    QVERIFY(pLevel && pMute && pSelector && pUnassigned);
    // Groups are defined outside the "Nodes" section, yet they hang below the main chassis like
    // its blocks.
    QCOMPARE(pLevel->parentNode(), pMain);
    QCOMPARE(pLevel->label(), QStringLiteral("Zone Level"));
    // The four groups carry four different type numbers, so a lookup that returned the wrong group
    // would show here.
    QCOMPARE(pLevel->typeNumber(), QStringLiteral("0"));
    QCOMPARE(pMute->typeNumber(), QStringLiteral("2"));
    QCOMPARE(pSelector->typeNumber(), QStringLiteral("3"));
    QCOMPARE(pUnassigned->typeNumber(), QStringLiteral("1"));
    QVERIFY(!pLevel->isQrmComponent());

    // Only an assignment entry takes a definition out of the temporary state.
    QVERIFY(!pLevel->hasFlags(NodeTemporary));
    QVERIFY(!pMute->hasFlags(NodeTemporary));
    QVERIFY(pUnassigned->hasFlags(NodeTemporary));
    QCOMPARE(pSelector->selectorTarget(), 12);
    QCOMPARE(pSelector->selectorEntries(), QStringList({"Mic", "Music", "<1>", "<3>"}));
    // A group that isn't a selector holds no entries, although it is assigned too.
    QVERIFY(pLevel->selectorEntries().isEmpty());

    HNode *pSet = root.findByCategoryAndAttribute(QStringLiteral("ParameterSets"),
                                                  QStringLiteral("id"), QStringLiteral("7"));
    QVERIFY(pSet);
    QCOMPARE(pSet->parentNode(), pMain);
    QVERIFY(!pSet->hasFlags(NodeTemporary));

    auto *pList = qobject_cast<HParameterSetList *>(root.findByCategoryAndAttribute(
        QStringLiteral("ParameterSetLists"), QStringLiteral("id"), QStringLiteral("9")));
    QVERIFY(pList);
    QVERIFY(!pList->hasFlags(NodeTemporary));
    // The order of the file is kept and not sorted. Sets 8 and 7 give "Concert" and "Lecture",
    // while 0 adds no name, so names() can be shorter than numbers().
    QCOMPARE(pList->numbers(), QList<qint32>({8, 7, 0}));
    QCOMPARE(pList->names(), QStringList({"Concert", "Lecture"}));
}

void tst_XTKWHandler::groupsReadAgainHoldOnlyNewEntries()
{
    HRoot root;
    const QString path = QFINDTESTDATA("data/groups.tkw");
    QVERIFY(readDesign(&root, path, false));
    QPointer<HGroup> pSelector = qobject_cast<HGroup *>(root.findByCategoryAndAttribute(
        QStringLiteral("Groups"), QStringLiteral("id"), QStringLiteral("3")));
    QVERIFY(pSelector);
    // Attached only after the first read, so it counts the announcements of the reload alone.
    QSignalSpy listChanged(pSelector.data(), &HNode::listChangedByReload);

    QVERIFY(readDesign(&root, path, true));
    // The group has to outlive the reload, since the spy and any user of the list hold on to this
    // very object.
    QVERIFY(pSelector);
    // Four entries and not eight: the reload replaces what the first read assigned instead of
    // adding to it.
    QCOMPARE(pSelector->selectorEntries(), QStringList({"Mic", "Music", "<1>", "<3>"}));
    // One announcement per accepted "Assign"; the one naming another target is ignored.
    QCOMPARE(listChanged.count(), 3);
}

void tst_XTKWHandler::listReadAgainNamesOnlyTheNewSets()
{
    QTemporaryDir dir;
    QFile original(QFINDTESTDATA("data/groups.tkw"));
    QVERIFY(original.open(QIODevice::ReadOnly));
    HRoot root;
    QVERIFY(readDesign(&root, original.fileName(), false));
    // Looks the list up on each call, so no pointer from before the reload is used after it.
    auto list = [&] {
        return qobject_cast<HParameterSetList *>(root.findByCategoryAndAttribute(
            QStringLiteral("ParameterSetLists"), QStringLiteral("id"), QStringLiteral("9")));
    };
    QVERIFY(list());
    QCOMPARE(list()->names(), QStringList({"Concert", "Lecture"}));

    // The renamed set is a new node of the same id; the old one is still in
    // the tree while the assignments are read and must not be named.
    QString changed = QString::fromUtf8(original.readAll());
    // The quotes are part of the pattern, so only an attribute value that is exactly "Lecture"
    // changes.
    changed.replace(QStringLiteral("\"Lecture\""), QStringLiteral("\"Seminar\""));
    QVERIFY(readDesign(&root, writeDesign(dir, QStringLiteral("changed.tkw"), changed), true));
    QVERIFY(list());
    // The list refers to sets by id, and the ids are unchanged. Only the name found for 7 differs.
    QCOMPARE(list()->numbers(), QList<qint32>({8, 7, 0}));
    QCOMPARE(list()->names(), QStringList({"Concert", "Seminar"}));
    QStringList sets;
    for (HNode *pNode : allNodes(&root)) {
        if (pNode->category() == QLatin1String("ParameterSets"))
            sets.append(pNode->label());
    }
    // By the end of the read the old "Lecture" is gone, and each set is there once.
    QCOMPARE(sets, QStringList({"Seminar", "Concert"}));
}

void tst_XTKWHandler::roomCombineEntriesNeedPositiveId()
{
    QTemporaryDir dir;
    // The group with id 0 is really defined, so if it stays temporary the cause is its id and not
    // a missing group. The entries "-1" and "x" name nothing at all.
    const QString path =
        writeDesign(dir, QStringLiteral("rc.tkw"), QStringLiteral(R"design(<?xml version="1.0"?>
<Project version="4.2">
  <Nodes>
    <Node className="Korvane.Forge.Nodes.Devices.NVA" typeNumber="0">
      <Property name="title" value="NVA-610 (Main)" />
      <Property name="label" value="Main" />
      <Property name="nodeID" value="1" />
      <Property name="ipAddress" value="127.0.0.12" />
      <Property name="deviceType" value="NVA-610" />
      <Property name="isMainNVA" value="True" />
    </Node>
  </Nodes>
  <Groups><Group id="1"><Property name="groupType" value="Mute" /></Group></Groups>
  <RCGroups>
    <RCGroup id="3"><Property name="label" value="Hall" /></RCGroup>
    <RCGroup id="0"><Property name="label" value="Zero" /></RCGroup>
  </RCGroups>
  <Assignment>
    <RCGroup id="0" />
    <RCGroup id="-1" />
    <RCGroup id="x" />
    <RCGroup id="3" />
  </Assignment>
</Project>)design"));
    QVERIFY(!path.isEmpty());
    HRoot root;
    // Entries with an unusable id are passed over; they don't fail the read or stop the valid
    // entry after them.
    QVERIFY(readDesign(&root, path, false));
    HNode *pHall = root.findByCategoryAndAttribute(QStringLiteral("RCGroups"), QStringLiteral("id"),
                                                   QStringLiteral("3"));
    HNode *pZero = root.findByCategoryAndAttribute(QStringLiteral("RCGroups"), QStringLiteral("id"),
                                                   QStringLiteral("0"));
    QVERIFY(pHall && pZero);
    // Building the rooms takes the group out of the temporary state.
    QVERIFY(!pHall->hasFlags(NodeTemporary));
    // Its assignment entry was ignored, so the definition stays in the state it was created in.
    QVERIFY(pZero->hasFlags(NodeTemporary));
}

void tst_XTKWHandler::roomCombinersRegisterRoomsOfTheirGroups()
{
    HRoot root;
    QVERIFY(readDesign(&root, QFINDTESTDATA("data/groups.tkw"), false));
    auto *pMain = qobject_cast<HChassis *>(root.childAt(0));
    QVERIFY(pMain && pMain->hasFlags(NodeMainChassis));
    auto rcGroup = [&](const char *id) {
        return qobject_cast<HRCGroup *>(root.findByCategoryAndAttribute(
            QStringLiteral("RCGroups"), QStringLiteral("id"), QString::fromLatin1(id)));
    };
    HRCGroup *pBallroom = rcGroup("5");
    HRCGroup *pBoard = rcGroup("6");
    QVERIFY(pBallroom && pBoard);
    // The group belongs to the main chassis even though some of its rooms come from blocks on the
    // other processor.
    QCOMPARE(pBallroom->parentNode(), pMain);

    // Rooms 3 and 4 come from the second processor's blocks through the assignment.
    QCOMPARE(labels(pBallroom), QStringList({"[Ballroom A-West]", "[Ballroom B-East]",
                                             "[Ballroom C-Foyer]", "[Ballroom D-Terrace]"}));
    QCOMPARE(pBallroom->childAt(2)->nodeNumber(), 36);
    // Room 3 of the router group is missing, so room 4 gets no node.
    QCOMPARE(labels(pBoard), QStringList({"[Board-One]", "[Board-Two]"}));

    // The state of all room combine groups is asked of the main chassis, by group id.
    HRCGroupInfo *pState = pMain->roomCombineInfo();
    QCOMPARE(pState->findGroup(5)->name, QStringLiteral("Ballroom"));
    QCOMPARE(pBallroom->comboColorList(), QStringList({"crimson", "orange"}));
    // The neighbours are kept as the design states them: room 4 is listed although it has no node.
    QCOMPARE(pState->roomInfo(6, 2)->adjacentRooms, QList<int>({1, 4}));

    // A state reply reaches every room of the group through any room.
    HNode *pFoyer = pBallroom->childAt(2);
    // Watches room 1 while the reply is handed to room 3, to show that the reply spreads through
    // the group.
    QSignalSpy ready(pBallroom->childAt(0), &HNode::queryResponseReady);
    // Group 5 is split into two combinations: rooms 1 and 3 take the first colour, crimson, and
    // rooms 2 and 4 the second, orange.
    pFoyer->processQueryReply(QStringLiteral("GRC 5,[1,3][2,4]"));
    QCOMPARE(ready.count(), 1);
    QCOMPARE(pFoyer->roomColor(0), QStringLiteral("crimson"));
    QCOMPARE(pBallroom->childAt(1)->roomColor(0), QStringLiteral("orange"));
    QStringList names;
    pFoyer->roomsInCombo(0, names);
    // The room asked is left out: "Foyer" is joined with "West" and gets only that name.
    QCOMPARE(names, QStringList({"West"}));

    // The palette lists each group under "RCGroups" and its rooms under the group.
    QStandardItemModel model;
    root.buildModel(&model);
    // Without further flags this searches the top level only, which is where the section has to
    // be.
    const QList<QStandardItem *> sections = model.findItems(QStringLiteral("RCGroups"));
    QCOMPARE(sections.size(), 1);
    QStandardItem *pSection = sections.first();
    QCOMPARE(pSection->rowCount(), 2);
    QStandardItem *pGroupItem = pSection->child(0);
    QCOMPARE(pGroupItem->text(), QStringLiteral("Ballroom"));
    QStringList entries;
    for (int i = 0; i < pGroupItem->rowCount(); ++i)
        entries.append(pGroupItem->child(i)->text());
    QCOMPARE(entries,
             QStringList({"RCGroup Name", "Combination Control", "[Ballroom A-West]",
                          "[Ballroom B-East]", "[Ballroom C-Foyer]", "[Ballroom D-Terrace]"}));
    // Two entries of the group itself come before its rooms, so child 2 is room 1.
    QStandardItem *pRoomItem = pGroupItem->child(2);
    QCOMPARE(pRoomItem->rowCount(), 3);
    // The item holds the node's address as a plain number. Nothing clears it when the node is
    // deleted, so it may be turned back into a pointer only while that node lives.
    QCOMPARE(pRoomItem->child(0)->data(PaletteNodeRole).toULongLong(),
             quint64(reinterpret_cast<quintptr>(pBallroom->childAt(0))));
}

void tst_XTKWHandler::reloadKeepsRoomsAndRenamesThem()
{
    QTemporaryDir dir;
    QFile original(QFINDTESTDATA("data/groups.tkw"));
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(original.readAll());
    HRoot root;
    QVERIFY(readDesign(&root, original.fileName(), false));
    auto *pBallroom = qobject_cast<HRCGroup *>(root.findByCategoryAndAttribute(
        QStringLiteral("RCGroups"), QStringLiteral("id"), QStringLiteral("5")));
    QVERIFY(pBallroom);
    // Index 2 is room 3, whose combiner block carries the label "Ballroom C".
    const QList<HNode *> rooms = {pBallroom->childAt(0), pBallroom->childAt(1),
                                  pBallroom->childAt(2), pBallroom->childAt(3)};
    QSignalSpy renamed(rooms.at(2), &HNode::labelChangedByReload);
    QSignalSpy groupRenamed(pBallroom, &HNode::labelChangedByReload);
    QSignalSpy combos(pBallroom, &HNode::updateComboColorList);
    QSignalSpy removed(&root, &HNode::removingNode);

    QString changed = text;
    // A room's name follows its block's label.
    changed.replace(QStringLiteral("\"Ballroom C\""), QStringLiteral("\"Annex C\""));
    // With both quotes in the pattern this meets only the group's own label and leaves "Ballroom
    // A" and the other blocks alone.
    changed.replace(QStringLiteral("\"Ballroom\""), QStringLiteral("\"Grand Ballroom\""));
    QVERIFY(readDesign(&root, writeDesign(dir, QStringLiteral("changed.tkw"), changed), true));

    auto *pAgain = qobject_cast<HRCGroup *>(root.findByCategoryAndAttribute(
        QStringLiteral("RCGroups"), QStringLiteral("id"), QStringLiteral("5")));
    QCOMPARE(pAgain, pBallroom);
    // The rooms have to be the same objects in the same order, not merely rooms of the same names.
    for (int i = 0; i < rooms.size(); ++i)
        QCOMPARE(pBallroom->childAt(i), rooms.at(i));
    QCOMPARE(pBallroom->count(), 4);
    QCOMPARE(renamed.count(), 1);
    // Only the part before the hyphen comes from the block's label, so "Foyer" stays.
    QCOMPARE(renamed.at(0), QVariantList({"[Ballroom C-Foyer]", "[Annex C-Foyer]"}));
    QCOMPARE(groupRenamed.count(), 1);
    QCOMPARE(groupRenamed.at(0), QVariantList({"Ballroom", "Grand Ballroom"}));
    // The group announces its colours once per reload, not once for each of its four rooms.
    QCOMPARE(combos.count(), 1);
    QCOMPARE(removed.count(), 0);
}

// "tree" is in the form of treeText and "assigned" in that of assignments(). The tree has to be
// the same after the first import and after the reload.
void tst_XTKWHandler::hostileReloadTouchesOnlyLiveNodes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QStringList>("assigned");
    // Each once made a reload delete nodes the reader still pointed at: a
    // second "Nodes" unmarked what the first had read, and "Assignment"
    // removed it while it was still the active chassis, group or list.
    QTest::newRow("card after second nodes") << "nodes-twice-then-card.tkw"
                                             << "Stage[G]" << QStringList();
    QTest::newRow("group after second nodes") << "nodes-twice-then-group.tkw"
                                              << "Stage[Zone]" << QStringList();
    QTest::newRow("assign inside group entry") << "assignment-inside-group-entry.tkw"
                                               << "Stage[Source]" << QStringList{"3:Mic"};
    QTest::newRow("assign inside list entry") << "assignment-inside-list-entry.tkw"
                                              << "Stage[Lecture,Scenes]" << QStringList{"9:7"};
}

void tst_XTKWHandler::hostileReloadTouchesOnlyLiveNodes()
{
    QFETCH(QString, file);
    QFETCH(QString, tree);
    QFETCH(QStringList, assigned);
    // If the file isn't found the path is empty, and the array with it. The check below then
    // reports that instead of an import failure.
    const QByteArray design =
        readBytes(QFINDTESTDATA("../../fuzz/regressions/design_reload/" + file));
    QVERIFY(!design.isEmpty());
    HRoot root;
    // The design is oddly ordered but well formed, so the import accepts it.
    QVERIFY(importDesignContent(&root, design, false, nullptr));
    QCOMPARE(treeText(&root), tree);
    // The reload path: the same file read again into the tree it made.
    QVERIFY(importDesignContent(&root, design, true, nullptr));
    QCOMPARE(treeText(&root), tree);
    // Checked after the second read, so an entry that was added twice would show as "3:Mic|Mic".
    QCOMPARE(assignments(&root), assigned);
}

void tst_XTKWHandler::repeatedRoomCombineEntriesMakeEachRoomOnce()
{
    // 30 rooms of one group named by 300 assignment entries: rooms were made
    // again for each entry, and each room searched the whole palette.
    constexpr int Rooms = 30;
    QByteArray design =
        "<Project version=\"4.2\"><Nodes><Node className=\"NVA\">"
        "<Property name=\"title\" value=\"NVA-610 (Main)\"/><Property name=\"label\" value=\"S\"/>"
        "<Property name=\"isMainNVA\" value=\"True\"/></Node>";
    // Rooms count from 1 and take the node ids 101 to 130. Room 30 gets the block label "C30" and
    // the room name "R30".
    for (int room = 1; room <= Rooms; ++room) {
        design += "<Node className=\"StandardRoomCombiner\"><Property name=\"title\" "
                  "value=\"Standard Room "
                  "Combiner\"/><Property name=\"label\" value=\"C"
                  + QByteArray::number(room) + "\"/><Property name=\"nodeID\" value=\""
                  + QByteArray::number(100 + room) + "\"/><Property name=\"roomName\" value=\"R"
                  + QByteArray::number(room) + "\"/><Property name=\"roomNumber\" value=\""
                  + QByteArray::number(room)
                  + "\"/><Property name=\"rcGroupNumber\" value=\"5\"/></Node>";
    }
    design +=
        "</Nodes><RCGroups><RCGroup id=\"5\"><Property name=\"title\" value=\"RCGroup\"/>"
        "<Property name=\"label\" value=\"Hall\"/><Property name=\"index\" value=\"5\"/></RCGroup>"
        "</RCGroups><Assignment>";
    for (int entry = 0; entry < 300; ++entry)
        design += "<RCGroup id=\"5\"/>";
    design += "</Assignment></Project>";

    HRoot root;
    // The first pass builds the tree, and the second reads the same bytes into it as a reload.
    // Both must end with the same rooms.
    for (bool reload : {false, true}) {
        QVERIFY(importDesignContent(&root, design, reload, nullptr));
        auto *pGroup = qobject_cast<HRCGroup *>(root.findByCategoryAndAttribute(
            QStringLiteral("RCGroups"), QStringLiteral("id"), QStringLiteral("5")));
        QVERIFY(pGroup);
        QCOMPARE(pGroup->count(), Rooms);
        // Child 29 is the last room, number 30, so the rooms also stand in the order of their
        // numbers.
        QCOMPARE(pGroup->childAt(Rooms - 1)->label(), QStringLiteral("[C30-R30]"));
        QStandardItemModel model;
        root.buildModel(&model);
        const QList<QStandardItem *> halls =
            model.findItems(QStringLiteral("Hall"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(halls.size(), 1);
        // The group's own two entries, "RCGroup Name" and "Combination Control", and one for each
        // room: 32 rows.
        QCOMPARE(halls.first()->rowCount(), 2 + Rooms);
    }
}

void tst_XTKWHandler::teleconInputsAtTheIntegerLimitAreBounded()
{
    // 2 * (8 - inputs) overflowed for the smallest int; it now reads as 0.
    auto routerParameters = [](const QByteArray &inputs) {
        // The input count is pasted in as text, so that a row can give a number at the very edge
        // of the integer range.
        const QByteArray design =
            "<Project version=\"4.2\"><Nodes><Node className=\"NVA\" typeNumber=\"0\">"
            "<Property name=\"title\" value=\"NVA-610 (Main)\"/><Property name=\"label\" "
            "value=\"S\"/>"
            "<Property name=\"isMainNVA\" value=\"True\"/></Node>"
            "<Node className=\"ConferenceRoomRouter\" typeNumber=\"0\"><Property name=\"title\" "
            "value=\"Conference Room Router\"/><Property name=\"label\" value=\"R\"/><Property "
            "name=\"teleconInputs\" value=\""
            + inputs
            + "\"/><Property name=\"micInputs\" value=\"1\"/>"
              "</Node></Nodes></Project>";
        HRoot root;
        QStandardItemModel model;
        HNode *pRouter = nullptr;
        if (importDesignContent(&root, design, false, nullptr)) {
            root.buildModel(&model);
            pRouter = root.findByAttribute(QStringLiteral("label"), QStringLiteral("R"));
        }
        // The size is taken here, while root and its nodes still live. A failed import or a
        // missing router gives -1.
        return pRouter ? pRouter->parameters().size() : -1;
    };
    const qsizetype none = routerParameters("0");
    // Rules out the -1 of a failed import, which would make the comparisons below meaningless.
    QVERIFY(none > 0);
    // Each telecon input adds two parameters, so eight of them add sixteen.
    QCOMPARE(routerParameters("8"), none + 16);
    // Here 8 - inputs would be 2147483656, which is above the largest int, 2147483647.
    QCOMPARE(routerParameters("-2147483648"), none);
}

// An empty text leaves the attribute out altogether, which reads as port 0 and not as -1.
void tst_XTKWHandler::portIndexOutOfRangeIsNoPort_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("warns");
    QTest::newRow("port 2") << "2" << 2 << false;
    // -1 is the regular way to say "no port" and must pass without a warning, unlike the other
    // negative row.
    QTest::newRow("no port") << "-1" << -1 << false;
    // The largest port accepted; one more is refused and reads as -1.
    QTest::newRow("at the bound") << "65535" << 65535 << false;
    QTest::newRow("past the bound") << "65536" << -1 << true;
    // An amplifier's slot was the port plus one: past the integer limit at
    // the first meter request.
    QTest::newRow("largest int") << "2147483647" << -1 << true;
    QTest::newRow("smallest int") << "-2147483648" << -1 << true;
    QTest::newRow("absent") << "" << 0 << false;
}

void tst_XTKWHandler::portIndexOutOfRangeIsNoPort()
{
    QFETCH(QString, text);
    QFETCH(int, port);
    QFETCH(bool, warns);
    // Starts with a space, because it is pasted right behind the attribute before it.
    const QByteArray portAttribute =
        text.isEmpty() ? QByteArray() : " portIndex=\"" + text.toUtf8() + '"';
    const QByteArray design =
        "<Project version=\"4.2\"><Nodes><Node className=\"NVA\" typeNumber=\"0\">"
        "<Property name=\"title\" value=\"NVA-610 (Main)\"/><Property name=\"label\" "
        "value=\"S\"/><Property name=\"isMainNVA\" value=\"True\"/></Node>"
        "<Node className=\"Input\" cardType=\"4ch Mic/Line Input\" typeNumber=\"2\""
        + portAttribute
        + "><Property name=\"title\" value=\"Analog In\"/><Property name=\"label\" "
          "value=\"C\"/></Node></Nodes></Project>";
    if (warns)
        QTest::ignoreMessage(
            QtWarningMsg, QStringLiteral("Ignoring portIndex \"%1\" of node \"Input\" out of range")
                              .arg(text)
                              .toUtf8()
                              .constData());
    // An expected warning is taken by ignoreMessage first, so this fails the test on a second one,
    // and in the rows without "warns" on the first.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("portIndex")));
    HRoot root;
    QVERIFY(importDesignContent(&root, design, false, nullptr));
    HNode *pCard = root.findByAttribute(QStringLiteral("label"), QStringLiteral("C"));
    // The card is made even when its port is refused; only the port is dropped.
    QVERIFY(pCard);
    QCOMPARE(pCard->portIndex(), port);
}

QTEST_MAIN(tst_XTKWHandler)
#include "tst_XTKWHandler.moc"
