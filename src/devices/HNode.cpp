/*
 * Gives a device tree node its base behaviour: it takes named properties from parsed XML, finds
 * matching nodes, keeps marks for use and listing, and turns the node into palette rows.
 * Properties arrive one at a time through applyProperty, where the title already held decides
 * which are kept. For the palette, buildModel loads the title's template into m_parameters, trims
 * that list by the counts read earlier and makes rows from the rest. Searches upward follow
 * m_pParent, while many child methods are defaults that do nothing. Nodes share a change counter,
 * icon and template caches, and the palette build in charge.
 */
#include "HNode.h"
#include "CParameter.h"
#include "DevicesLogging.h"
#include "HChassis.h"
#include "UFileNumbers.h"
#include "HComposite.h"
#include "HModelRules.h"
#include "HPaletteEntry.h"
#include "HPaletteModel.h"
#include "HTranslatedText.h"
#include "UIpv4Address.h"
#include "USettingsStores.h"
#include "UWords.h"
#include "XParameterHandler.h"

#include <QHash>
#include <QFile>
#include <QIcon>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QXmlAttributes>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include <limits>

namespace {

// Palette entry kinds in the item flags (project tree drag code reads them).
constexpr quint32 ControlItemFlags = 0x400 | Qt::ItemIsDragEnabled;
constexpr quint32 PanelItemFlags = 0x800 | Qt::ItemIsDragEnabled;

// Text that is not a whole decimal int, including empty or out-of-range text, becomes 0, so
// callers cannot tell it from a real 0.
int toInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// Counts from the design size template lists and are added to: a count
// outside any real device's range is brought back to it first.
int toCount(const QString &text, int max = 0xffff)
{
    // When clampedInt yields no value the count falls back to 0, which the palette code treats as
    // "no count given".
    return UFileNumbers::clampedInt(text, 0, max).value_or(0);
}

// The address serves as a plain identity key, both in PaletteNodeRole and for palette sections. It
// does not keep the node alive, and a null node gives 0.
quint64 addressOf(const HNode *pNode)
{
    return quint64(reinterpret_cast<quintptr>(pNode));
}

} // namespace

// One counter serves the nodes of every tree, so a change in one tree also moves the revision seen
// for another.
std::atomic<quint64> HNode::s_treeChanges{0};

// Adding the two counts works as a revision because neither goes down: a change in either one
// changes the sum. Relaxed order is enough for a number that is only compared; it does not order
// access to the node data itself.
quint64 HNode::treeRevision()
{
    // Category texts follow the language; both counts only grow.
    return s_treeChanges.load(std::memory_order_relaxed) + HTranslatedText::languageGeneration();
}

HNode::HNode() = default;

// The node owns its parameters and both label maps. The change is counted here so that each way of
// deleting a node moves the revision.
HNode::~HNode()
{
    noteTreeChange();
    qDeleteAll(m_parameters);
    m_parameters.clear();
    delete m_pLabelMap;
    delete m_pSecondLabelMap;
}

void HNode::setAttributes(const QXmlAttributes &attributes)
{
    // The property is a name and value pair, but the whole attribute set goes along because range
    // properties also read "max" and "min" from it.
    applyProperty(attributeValue(attributes, QStringLiteral("name")),
                  attributeValue(attributes, QStringLiteral("value")), attributes);
}

namespace {

// The property names with a row of their own in the property switch.
enum class Property {
    Title,
    Label,
    ScriptFile,
    Module,
    Channel,
    ActionCount,
    ControlCount,
    Index,
    NodeId,
    ChannelCount,
    RoomNumber,
    RcGroupNumber,
    CombinerRange,
    Level,
    TeleconInputs,
    MicInputs,
    RoomCombine,
    RouterRange,
    Band,
};

// Names that are treated alike share one value, for example "low", "mid" and "high" are all Band.
// The hash is built on the first call and kept.
const QHash<QString, Property> &propertyNames()
{
    static const QHash<QString, Property> names = {
        {QStringLiteral("title"), Property::Title},
        {QStringLiteral("label"), Property::Label},
        {QStringLiteral("scriptFile"), Property::ScriptFile},
        {QStringLiteral("module"), Property::Module},
        {QStringLiteral("channel"), Property::Channel},
        {QStringLiteral("actionCount"), Property::ActionCount},
        {QStringLiteral("controlCount"), Property::ControlCount},
        {QStringLiteral("index"), Property::Index},
        {QStringLiteral("nodeID"), Property::NodeId},
        {QStringLiteral("channelCount"), Property::ChannelCount},
        {QStringLiteral("roomNumber"), Property::RoomNumber},
        {QStringLiteral("rcGroupNumber"), Property::RcGroupNumber},
        {QStringLiteral("bgmLevel"), Property::CombinerRange},
        {QStringLiteral("inputLevel"), Property::CombinerRange},
        {QStringLiteral("level"), Property::Level},
        {QStringLiteral("teleconInputs"), Property::TeleconInputs},
        {QStringLiteral("micInputs"), Property::MicInputs},
        {QStringLiteral("roomCombine"), Property::RoomCombine},
        {QStringLiteral("masterVolume"), Property::RouterRange},
        {QStringLiteral("micMixLevel"), Property::RouterRange},
        {QStringLiteral("programMixLevel"), Property::RouterRange},
        {QStringLiteral("preAecMicsLevel"), Property::RouterRange},
        {QStringLiteral("programLevel"), Property::RouterRange},
        {QStringLiteral("teleconLevel1"), Property::RouterRange},
        {QStringLiteral("low"), Property::Band},
        {QStringLiteral("mid"), Property::Band},
        {QStringLiteral("high"), Property::Band},
    };
    return names;
}

} // namespace

// The result depends on the order of properties. A "title" property only affects those that come
// after it, so counts, ranges and room values tied to a kind of title need the title first; where
// the kind does not fit, the value is dropped without a message.
void HNode::applyProperty(const QString &name, const QString &value,
                          const QXmlAttributes &attributes)
{
    // The rules of the title the node had when this property arrived.
    const HModelRules::Block kind = HModelRules::block(m_title);
    const bool router = kind.conferenceRouter;
    const bool combiner = kind.roomCombiner;
    const bool amm = kind.mixer;
    // Any title that is neither a room combiner nor a mixer.
    const bool other = !combiner && !amm;
    // Ranges are kept as text with the maximum first: max "12" and min "-60" become "12,-60". A
    // missing attribute leaves its side empty, and a repeated name replaces the earlier entry.
    const auto rangeEntry = [&] {
        m_rangeMap.insert(name, attributeValue(attributes, QStringLiteral("max")) + QLatin1Char(',')
                                    + attributeValue(attributes, QStringLiteral("min")));
        m_hasLevelRange = true;
    };
    // Unlike rangeEntry, this keeps a single pair for the whole node, so the last level property
    // read wins.
    const auto levelTexts = [&] {
        m_maxText = attributeValue(attributes, QStringLiteral("max"));
        m_minText = attributeValue(attributes, QStringLiteral("min"));
        m_hasLevelRange = true;
    };

    // One lookup chooses the row; the title conditions are those of the table.
    const auto it = propertyNames().constFind(name);
    if (it != propertyNames().constEnd()) {
        switch (*it) {
        case Property::Title:
            m_title = value;
            break;
        // Labels and node numbers count as tree changes, so anything compared against treeRevision
        // notices a rename or renumbering.
        case Property::Label:
            m_label = value;
            noteTreeChange();
            break;
        case Property::ScriptFile:
            m_scriptFile = value;
            break;
        case Property::Module:
            m_module = toInt(value);
            break;
        case Property::Channel:
            m_channel = toInt(value);
            break;
        case Property::ActionCount:
            if (kind.actionIo) {
                m_ioCount = toCount(value);
                m_perControlTransforms = true;
            }
            break;
        // The same property fills m_ioCount or m_logicCount depending on the title. Only m_ioCount
        // shortens the parameter list in buildModel.
        case Property::ControlCount:
            if (kind.controlIo) {
                m_ioCount = toCount(value);
                m_perControlTransforms = true;
            } else if (kind.logic) {
                m_logicCount = toCount(value);
                m_perControlTransforms = true;
            }
            break;
        case Property::Index:
            m_index = toInt(value);
            break;
        case Property::NodeId:
            m_nodeNumber = toInt(value);
            noteTreeChange();
            break;
        // The channel count wins over m_ioCount in buildModel, so it is kept for mixers only.
        case Property::ChannelCount:
            if (amm) {
                m_channelCount = toCount(value);
                m_perControlTransforms = true;
            }
            break;
        case Property::RoomNumber:
            if (combiner)
                m_roomNumber = toInt(value);
            break;
        case Property::RcGroupNumber:
            if (combiner)
                m_rcGroupNumber = toInt(value);
            break;
        case Property::CombinerRange:
            if (combiner)
                rangeEntry();
            break;
        // A room combiner files its level under the property name, while other titles keep the
        // single pair of texts. A mixer's level is ignored.
        case Property::Level:
            if (combiner)
                rangeEntry();
            else if (other)
                levelTexts();
            break;
        // The cap keeps the count within the number of far-end pairs in the router template, which
        // applyConferenceRouterCounts relies on when it works out how many to drop.
        case Property::TeleconInputs:
            if (router)
                m_teleconInputs = toCount(value, MaxTeleconInputs);
            break;
        case Property::MicInputs:
            if (router)
                m_micInputs = toCount(value);
            break;
        case Property::RoomCombine:
            if (router)
                m_roomCombine = value;
            break;
        case Property::RouterRange:
            if (router)
                rangeEntry();
            break;
        case Property::Band:
            if (other)
                rangeEntry();
            break;
        }
    } else if (other) {
        // Only names absent from the table get here, so plain "level" and "label" never do. The
        // size test admits exactly one character after "label": "label1" is taken, "label10" is
        // not. Port labels are appended as they arrive, so their order in the XML becomes their
        // port index.
        if (name.startsWith(QLatin1String("level")) && kind.usbLevels)
            levelTexts();
        else if (name.startsWith(QLatin1String("outName")) && kind.usbInLabels)
            m_portLabels.append(value);
        else if (name.startsWith(QLatin1String("label")) && name.size() == 6 && kind.usbOutLabels)
            m_portLabels.append(value);
    }

    // This stands outside the table and applies to every title. Position in the list is what
    // counts later: the third input label read is entry 2, whatever number its property name
    // carries.
    if (name.startsWith(QLatin1String("inputLabel")))
        m_inputLabels.append(value);
}

void HNode::setChildAttributes(const QXmlAttributes &, bool) {}

void HNode::setConnectionProperty(const QString &, const QString &) {}

void HNode::connectionPropertyDone(const QString &) {}

bool HNode::completeLoad()
{
    // The parent must have its protocol before its children finish loading, as the pointer is
    // copied once here. A node without a parent keeps the protocol it has.
    if (m_pParent)
        m_pProtocol = m_pParent->protocol();
    return true;
}

bool HNode::writeConnections(XmlWriter *, QStringList &)
{
    return true;
}

// Takes over the identity, counts and input labels of another node while staying in its own place:
// parent, parameters, port labels and ranges are left as they are. A null source changes nothing.
void HNode::copyFrom(HNode *pOther)
{
    if (!pOther)
        return;
    // A protocol already set is kept; the other node's is only taken to fill a gap.
    if (!m_pProtocol)
        m_pProtocol = pOther->m_pProtocol;
    m_label = pOther->m_label;
    noteTreeChange();
    m_title = pOther->m_title;
    m_scriptFile = pOther->m_scriptFile;
    m_module = pOther->m_module;
    m_channel = pOther->m_channel;
    m_index = pOther->m_index;
    m_nodeNumber = pOther->m_nodeNumber;
    m_typeNumber = pOther->m_typeNumber;
    m_id = pOther->m_id;
    m_logicCount = pOther->m_logicCount;
    m_channelCount = pOther->m_channelCount;
    m_ioCount = pOther->m_ioCount;
    m_teleconInputs = pOther->m_teleconInputs;
    m_micInputs = pOther->m_micInputs;
    // The node in the tree keeps what its controls and the palette marked on it;
    // the freshly read twin has none of those marks.
    constexpr quint32 stateBits = NodeUsed | NodeHasUsedChild | NodeListed;
    // Every bit outside stateBits comes from the other node, and those inside stay. If this node
    // is used and the twin is not, it is still used afterwards.
    m_flags = (pOther->m_flags & ~stateBits) | (m_flags & stateBits);
    m_inputLabels = pOther->m_inputLabels;
}

void HNode::shareTexts(UTextShare &texts)
{
    texts.share(m_title);
    texts.share(m_scriptFile);
    texts.share(m_typeNumber);
    texts.share(m_inputChannelName);
    texts.share(m_roomCombine);
    texts.share(m_maxText);
    texts.share(m_minText);
    texts.share(m_rangeMap);
    texts.share(m_inputLabels);
    texts.share(m_portLabels);
    texts.share(m_proxyText);
}

HNode *HNode::findByCategory(const QString &category)
{
    // The parameter hides the method of the same name, hence the explicit this. The base version
    // can only answer for itself; it does not look at other nodes.
    return this->category() == category ? this : nullptr;
}

HNode *HNode::findByNumber(int number)
{
    return m_nodeNumber == number ? this : nullptr;
}

HNode *HNode::findByCategoryAndNumber(const QString &category, int number)
{
    return this->category() == category && m_nodeNumber == number ? this : nullptr;
}

// getAttribute gives empty text for a name it does not know, so an unknown name matches when the
// wanted value is empty too.
HNode *HNode::findByAttribute(const QString &name, const QString &value)
{
    return getAttribute(name) == value ? this : nullptr;
}

HNode *HNode::findByCategoryAndAttribute(const QString &category, const QString &name,
                                         const QString &value)
{
    return this->category() == category && getAttribute(name) == value ? this : nullptr;
}

bool HNode::removeChild(HNode *)
{
    return false;
}

// A result of true means this object no longer exists, so the caller must drop its pointer.
// Temporary nodes that are still in use survive.
bool HNode::deleteIfTemporary()
{
    if (!hasFlags(NodeTemporary) || isUsed())
        return false;
    // The signal goes out while the node is still whole, so that the controls connected by
    // watchRemoval can let go of it before the memory is freed.
    emit removingNode(this);
    delete this;
    return true;
}

void HNode::clearUsed()
{
    if (hasFlags(NodeUsed))
        setUsed(false);
}

// Deletes the node when its used state equals the argument, so one method can clear out either the
// used or the unused nodes. A node without a parent is never deleted here. After true the pointer
// is dead.
bool HNode::deleteByUsed(bool used)
{
    if (!m_pParent || isUsed() != used)
        return false;
    delete this;
    return true;
}

// A node without a parent cannot be marked. Marking also flags the direct parent, but not nodes
// further up.
void HNode::setUsed(bool used)
{
    if (!m_pParent)
        return;
    if (used) {
        setFlags(NodeUsed);
        m_pParent->setFlags(NodeHasUsedChild);
    } else {
        // The parent's mark stays, since another of its children may still be in use;
        // clearChildUsedMark is the call that takes it off.
        clearFlags(NodeUsed);
    }
}

bool HNode::isUsed() const
{
    return hasFlags(NodeUsed);
}

void HNode::clearSeen(bool)
{
    clearFlags(NodeSeen);
}

// The return value tells whether something was added. findCounterpart and findCounterpartByTitle
// give up at once on false, so an override has to keep that meaning.
bool HNode::collectByCategory(const QString &category, QList<HNode *> *pList)
{
    if (!pList || this->category() != category)
        return false;
    pList->append(this);
    return true;
}

bool HNode::collectDashboardChassis(QList<HNode *> *)
{
    return false;
}

void HNode::sortByKey(QList<HNode *> *) {}

bool HNode::collectByGroup(const QString &category, QList<HNode *> *pList)
{
    // The qualified call runs the base version even when a subclass overrides collectByCategory,
    // so only this node can be added.
    return HNode::collectByCategory(category, pList);
}

void HNode::clearChildUsedMark()
{
    clearFlags(NodeHasUsedChild);
}

// The NodeListed mark comes from preparePaletteEntry, so this belongs after the palette was built;
// run earlier, it would delete nodes that had no chance to be listed. After true the object is
// gone.
bool HNode::deleteIfNotListed()
{
    if (hasFlags(NodeListed))
        return false;
    delete this;
    return true;
}

void HNode::dump() {}

bool HNode::isOnline() const
{
    return false;
}

void HNode::adjustControlName(QString &) {}

bool HNode::acceptControlDrop(const QString &, bool)
{
    return true;
}

void HNode::addChild(HNode *pNode)
{
    // The base node keeps no children: the call is logged, and pNode is neither stored nor owned.
    qCDebug(lcDevices).noquote() << "Adding node: " + (pNode ? pNode->label() : QString());
}

void HNode::moveChildToEnd(HNode *) {}

HNode *HNode::childAt(int) const
{
    return nullptr;
}

void HNode::onChildAttached(HNode *) {}

void HNode::linkRoomCombineGroup(HNode *, const QString &) {}

void HNode::registerRoomCombiner(HRCGroupInfo *) {}

void HNode::setRoomCombineGroupName(int, const QString &) {}

void HNode::buildRooms(HNodeFactory *, bool) {}

void HNode::controlClicked() {}

QString HNode::roomColor(int) const
{
    return QStringLiteral("black");
}

int HNode::selectedCombo() const
{
    return 0;
}

void HNode::setSelectedCombo(int) {}

const QStringList &HNode::comboColorList() const
{
    // The method returns a reference, so the empty list has to outlive the call.
    static const QStringList empty;
    return empty;
}

void HNode::roomsInCombo(int, QStringList &) {}

bool HNode::isQueryPending() const
{
    return false;
}

QString HNode::queryCommand() const
{
    return QString();
}

void HNode::processQueryReply(const QString &) {}

QString HNode::replyText() const
{
    return QString();
}

void HNode::setProtocol(PProtocol *pProtocol)
{
    m_pProtocol = pProtocol;
}

// By default a node goes under the active chassis, whatever the first argument is. The result is
// null if no chassis is active.
HNode *HNode::chooseParent(HNode *, HNode *pActiveChassis)
{
    return pActiveChassis;
}

QString HNode::portLabel(int) const
{
    return QString();
}

int HNode::cardPinAt(int) const
{
    return -1;
}

// Builds the resource path of the node's template. With folder "Cards", title "Amp Output" and
// type number "3" the result is ":/data/Cards/AmpOutput_3.xml". Only blanks are removed from the
// title. The control name goes into the log line and has no effect on the path.
QString HNode::getPath(const QString &controlName)
{
    QString title = m_title;
    title.remove(QLatin1Char(' '));
    const QString path = QStringLiteral(":/data/") + getFolder() + QLatin1Char('/') + title
                         + QLatin1Char('_') + m_typeNumber + QStringLiteral(".xml");
    // A palette build asks once per entry: those lines only when asked for.
    const auto category = s_pPaletteBuild ? lcDevicesNodes : lcDevices;
    qCDebug(category).noquote() << "HNode::getPath returning " + path
                                       + ", control = " + controlName;
    return path;
}

QString HNode::getFolder() const
{
    // The request climbs the parents until one of them supplies a folder; a root that supplies
    // none gives empty text.
    return m_pParent ? m_pParent->getFolder() : QString();
}

// Finds the node in another tree that stands for the same device part. A root with its counterpart
// index enabled answers from that index, which spares a walk through its nodes for each lookup.
HNode *HNode::findCounterpart(HNode *pRoot)
{
    if (!pRoot)
        return nullptr;
    if (auto *pComposite = qobject_cast<HComposite *>(pRoot);
        pComposite && pComposite->counterpartIndexEnabled())
        return pComposite->indexedCounterpart(category(), this);
    QList<HNode *> candidates;
    if (!pRoot->collectByGroup(category(), &candidates))
        return nullptr;
    // Number, title, type number and index must all agree, and the first such node wins. The label
    // is not compared, so a renamed node still finds its partner.
    for (HNode *pNode : std::as_const(candidates)) {
        if (pNode && pNode->m_nodeNumber == m_nodeNumber && pNode->m_title == m_title
            && pNode->m_typeNumber == m_typeNumber && pNode->m_index == m_index)
            return pNode;
    }
    return nullptr;
}

QString HNode::category() const
{
    return QString();
}

// Sets only the link upwards; putting the node among the parent's children is a separate step.
void HNode::setParentNode(HComposite *pParent)
{
    m_pParent = pParent;
    noteTreeChange();
}

bool HNode::getParameterSetList(QStringList &, QList<int> &)
{
    return false;
}

bool HNode::getLabelList(QStringList &)
{
    return false;
}

int HNode::portCount() const
{
    return 0;
}

int HNode::portIndexOf(const QString &) const
{
    return -1;
}

// Loads the parameters and finds the folder item for the node's category. The kind is 0 without a
// template, 1 for a single panel entry and 2 for separate controls. A null result can come with a
// kind above 0, when no folder exists, so callers test the pointer.
QStandardItem *HNode::preparePaletteEntry(QStandardItemModel *pModel, int &kind)
{
    kind = 0;
    if (!pModel)
        return nullptr;
    // loadParameters appends to the list, so building the palette again without this would show
    // every control twice.
    clearParameters();
    kind = loadParameters();
    if (kind == 0)
        return nullptr;
    // The mark is set as soon as a template was opened, even if no folder is found below, and it
    // protects the node from deleteIfNotListed.
    setFlags(NodeListed);
    return findModelItem(pModel, category());
}

namespace {

// Controls per port of a link node in the palette.
int linkStep(const HModelRules::Chassis &chassis, const QString &title)
{
    // With a step of 3, parameters 0 to 2 belong to port 0 and 3 to 5 to port 1. Where meters are
    // dropped a port has a different number of controls left, so the model rules supply the step.
    return chassis.dropsMeters && title.startsWith(QLatin1String("NVALink"))
               ? chassis.nvaLinkPortStep
               : 3;
}

} // namespace

// The order of the steps matters. Parameters are loaded and renamed first, meters are removed
// next, and only then is the list cut to its counts, since those count what is left. Rows come
// last because they take their text and number from the finished list.
void HNode::buildModel(QStandardItemModel *pModel)
{
    int kind = 0;
    QStandardItem *pFolder = preparePaletteEntry(pModel, kind);
    if (!pFolder)
        return;

    if (m_teleconInputs > 0)
        replaceParameterPlaceholders();

    const HModelRules::Chassis chassis =
        HModelRules::chassis(m_pParent ? m_pParent->title() : QString());
    if (chassis.dropsMeters)
        dropMeterParameters();
    // An amplifier output without a label gets no row on such a chassis, although it is already
    // marked as listed and keeps its parameters.
    if (chassis.hidesUnlabelledAmpOutput && m_title == QLatin1String("Amp Output")
        && m_label == QLatin1String("----"))
        return;

    if (kind == 2) {
        // One parameter more than there are channels is kept: 8 channels leave 9 entries. The I/O
        // count is only looked at when no channel count was read, and it is taken as it is.
        if (m_channelCount >= 1) {
            truncateParameters(m_channelCount + 1);
            m_perControlTransforms = true;
        } else if (m_ioCount > 0) {
            truncateParameters(m_ioCount);
            m_perControlTransforms = true;
        }
        // Does nothing for other titles. For a router it cuts from the end of the list, so it
        // expects the template's closing pairs to be there still.
        applyConferenceRouterCounts();
    }
    appendPaletteEntry(pModel, pFolder, kind);
}

// pFolder takes over the new item. An HPaletteEntry is told beforehand whether it will have rows,
// so that it can answer for them before they are made.
void HNode::appendPaletteEntry(QStandardItemModel *pModel, QStandardItem *pFolder, int kind)
{
    // A palette that makes entries when they are needed gets the node's own
    // entry now and the rest later. A composite's entry also holds its
    // children's entries, which follow at once, so it is made whole.
    QStandardItem *pNodeItem = nullptr;
    if (qobject_cast<HPaletteModel *>(pModel) && !qobject_cast<HComposite *>(this))
        pNodeItem = new HPaletteEntry(this, kind, offersPaletteEntries(kind));
    else
        pNodeItem = new QStandardItem;
    pNodeItem->setText(m_label);
    pNodeItem->setFlags(m_itemFlags);
    // The item gets its rows before it joins the model, which then announces
    // one insertion instead of one per control.
    if (pNodeItem->type() != HPaletteEntry::Type)
        buildPaletteEntries(pNodeItem, kind);
    pFolder->appendRow(pNodeItem);
}

// Predicts, without making items, whether buildPaletteEntries would add a row. Each test mirrors a
// way that method can end up with none, so a new condition there needs its match here.
bool HNode::offersPaletteEntries(int kind) const
{
    if (kind == 1)
        return true;
    if (m_parameters.isEmpty())
        return false;
    const HModelRules::Chassis chassis =
        HModelRules::chassis(m_pParent ? m_pParent->title() : QString());
    // A limit of 0 stops the row loop at its first pass for this label, so there would be nothing
    // to show.
    if (chassis.veylinkParameterLimit == 0 && m_label == QLatin1String("Veylink"))
        return false;
    if (HModelRules::block(m_title).link)
        return portCount() * linkStep(chassis, m_title) > 0;
    return true;
}

// Makes the rows below the node's entry from m_parameters, which must be loaded and trimmed by
// now. Depending on the title, controls stand alone, each in a group of its own, or several to a
// group.
void HNode::buildPaletteEntries(QStandardItem *pNodeItem, int kind)
{
    if (!pNodeItem)
        return;
    // Each draggable item carries the node's address, which is how the palette gets from an item
    // back to its node.
    const QVariant self = QVariant::fromValue(addressOf(this));
    // Kind 1 means the template gave no list of controls, so a single draggable entry stands for
    // the complete panel.
    if (kind == 1) {
        auto *pPanel =
            new QStandardItem(paletteIcon(QStringLiteral(":/images/CompletePanel.png")), m_label);
        pPanel->setData(self, PaletteNodeRole);
        pPanel->setFlags(Qt::ItemFlags(quint32(m_itemFlags) | PanelItemFlags));
        pNodeItem->appendRow(pPanel);
        return;
    }

    const HModelRules::Chassis chassis =
        HModelRules::chassis(m_pParent ? m_pParent->title() : QString());
    const int step = linkStep(chassis, m_title);
    const HModelRules::Block block = HModelRules::block(m_title);
    const bool link = block.link;
    const bool toneEq = block.toneEq;
    const bool mixer = block.mixer;
    // Groups get their rows before they join the node's entry.
    QList<QStandardItem *> rows;
    QStandardItem *pGroup = nullptr;
    for (int i = 0; i < m_parameters.size(); ++i) {
        // A negative limit means there is none. A limit of 6 keeps parameters 0 to 5 and ends the
        // loop at index 6, but only for nodes with this label.
        if (chassis.veylinkParameterLimit >= 0 && i >= chassis.veylinkParameterLimit
            && m_label == QLatin1String("Veylink"))
            break;
        if (link) {
            // Parameters beyond the last port have no label to stand under: with 2 ports and a
            // step of 3 the loop ends at index 6.
            if (i >= portCount() * step)
                break;
            // A new group starts at the first control of each port; index 3 with a step of 3 opens
            // the group for port 1. As 0 divides evenly, pGroup is set before its first use.
            if (i % step == 0) {
                pGroup = new QStandardItem(portLabel(i / step));
                pGroup->setFlags(m_itemFlags);
            }
        } else if (toneEq && i % 2 == 0) {
            // Tone controls come in pairs: 0 and 1 under Low, 2 and 3 under Mid, 4 and 5 under
            // High. Any later pair gets a group with an empty title.
            QString text;
            if (i == 0)
                text = QStringLiteral("Low");
            else if (i == 2)
                text = QStringLiteral("Mid");
            else if (i == 4)
                text = QStringLiteral("High");
            pGroup = new QStandardItem(text);
            pGroup->setFlags(m_itemFlags);
        }

        CParameter *pParameter = m_parameters.at(i);
        auto *pItem = new QStandardItem(paletteIcon(pParameter->iconPath()), pParameter->text());
        pItem->setFlags(Qt::ItemFlags(quint32(m_itemFlags) | ControlItemFlags));
        pItem->setData(self, PaletteNodeRole);
        pParameter->setItem(pItem);

        if (mixer) {
            QString text = pParameter->text();
            // "Mic 3 Level" gives channel 2 and so the third input label as group title. When the
            // number cannot be read or there are too few labels, the parameter's own text stays.
            // The control inside the group keeps its text either way.
            if (text.startsWith(QLatin1String("Mic"))) {
                const int channel = channelFromString(text);
                if (channel >= 0 && channel < m_inputLabels.size())
                    text = m_inputLabels.at(channel);
            }
            auto *pMixerGroup = new QStandardItem(text);
            pMixerGroup->setFlags(m_itemFlags);
            pMixerGroup->appendRow(pItem);
            rows.append(pMixerGroup);
        } else if (link) {
            // The group is listed once, with its first control; later controls join the same group
            // while it is still outside the model.
            pGroup->appendRow(pItem);
            if (i % step == 0)
                rows.append(pGroup);
        } else if (toneEq) {
            pGroup->appendRow(pItem);
            if (i % 2 == 0)
                rows.append(pGroup);
        } else {
            rows.append(pItem);
        }
    }
    // One row at a time: appendRows leaves the rows' own rows outside the
    // model when the entry is in one already.
    for (QStandardItem *pRow : std::as_const(rows))
        pNodeItem->appendRow(pRow);
}

// Connects removingNode to a control's onRemovingNode slot. A control class without that slot is
// skipped silently, as is a null control.
void HNode::watchRemoval(QObject *pControl)
{
    if (!pControl)
        return;
    // Controls live in another layer; the slot is found by its signature,
    // once per class, as a panel binds thousands of them. Each call connects:
    // a unique connection would scan every control already bound here.
    static const int signal = staticMetaObject.indexOfSignal("removingNode(HNode*)");
    static QHash<const QMetaObject *, int> slotIndices;
    const QMetaObject *meta = pControl->metaObject();
    auto slot = slotIndices.constFind(meta);
    // A class without the slot is stored as -1, so the search by signature is not repeated for it
    // either.
    if (slot == slotIndices.constEnd())
        slot = slotIndices.insert(meta, meta->indexOfSlot("onRemovingNode(HNode*)"));
    if (*slot >= 0)
        QMetaObject::connect(this, signal, pControl, *slot);
}

QList<QStandardItem *> HNode::madeItems(QStandardItemModel *pModel, const QString &text)
{
    // Folders are always made at once; a palette that makes the rest later
    // is searched without making it all first.
    if (auto *pPalette = qobject_cast<HPaletteModel *>(pModel))
        return pPalette->findMadeItems(text);
    // Without the recursive flag only top-level items would be searched, and folders inside other
    // entries would be missed.
    return pModel->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchRecursive);
}

// Several parents can have a folder with the same text, so the text alone does not settle it: the
// folder must also carry the address of this node's parent.
QStandardItem *HNode::findModelItem(QStandardItemModel *pModel, const QString &text)
{
    if (!m_pParent || !pModel)
        return nullptr;
    const quint64 parent = addressOf(m_pParent);
    // During a build the recorded sections are the whole answer. A null from here means the
    // section was not made, and no search of the model follows.
    if (s_pPaletteBuild && s_pPaletteBuild->model() == pModel)
        return s_pPaletteBuild->section(parent, text);
    const QList<QStandardItem *> items = madeItems(pModel, text);
    for (QStandardItem *pItem : items) {
        if (pItem->data(PaletteNodeRole).toULongLong() == parent)
            return pItem;
    }
    return nullptr;
}

// Finds a partner by title when index and type number may differ. Nodes without a number are told
// apart by label and the first match wins; numbered ones go by number and the last match wins. The
// indexed and the plain search must keep to the same choice.
HNode *HNode::findCounterpartByTitle(HNode *pRoot)
{
    if (!pRoot)
        return nullptr;
    if (auto *pComposite = qobject_cast<HComposite *>(pRoot);
        pComposite && pComposite->counterpartIndexEnabled()) {
        // The first of the same title and label, or the last of the same number.
        if (m_nodeNumber < 1) {
            const HComposite::Matches *pMatches =
                pComposite->indexedMatches(category(), HComposite::MatchTitleAndLabel, this);
            return pMatches ? pMatches->first() : nullptr;
        }
        const HComposite::Matches *pMatches =
            pComposite->indexedMatches(category(), HComposite::MatchTitleAndNumber, this);
        return pMatches ? pMatches->last() : nullptr;
    }
    QList<HNode *> candidates;
    if (!pRoot->collectByGroup(category(), &candidates))
        return nullptr;
    HNode *pFound = nullptr;
    for (HNode *pNode : std::as_const(candidates)) {
        if (!pNode || pNode->m_title != m_title)
            continue;
        if (m_nodeNumber < 1) {
            if (pNode->m_label == m_label)
                return pNode;
        } else if (pNode->m_nodeNumber == m_nodeNumber) {
            // The loop goes on after a hit: if the second and fifth candidates both fit, the fifth
            // is returned.
            pFound = pNode;
        }
    }
    return pFound;
}

// Returns an item only when the text is unambiguous: with two items of the same text the search
// gives null instead of picking one.
QStandardItem *HNode::uniqueModelItem(QStandardItemModel *pModel, const QString &text) const
{
    if (!m_pParent || !pModel)
        return nullptr;
    // While a whole palette is built, the root's own sections are known; a
    // search of the whole model for each group or set would make the build
    // grow with their number times the size of the palette.
    if (s_pPaletteBuild && s_pPaletteBuild->model() == pModel) {
        // Climbs to the root, as the sections wanted here are filed under the topmost node and not
        // under the direct parent. If the root has none of that name, the ordinary search below
        // still runs.
        const HNode *pTop = m_pParent;
        while (pTop->m_pParent)
            pTop = pTop->m_pParent;
        if (QStandardItem *pSection = s_pPaletteBuild->section(addressOf(pTop), text))
            return pSection;
    }
    const QList<QStandardItem *> items = madeItems(pModel, text);
    return items.size() == 1 ? items.first() : nullptr;
}

// Adds a control that does not come from the template. The node owns the new parameter and the
// section owns the item, so clearParameters later frees only the first. The section must not be
// null.
void HNode::appendControlEntry(QStandardItem *pSection, const QString &text, const QString &type)
{
    auto *pParameter = new CParameter;
    pParameter->setText(text);
    pParameter->setType(type);
    m_parameters.append(pParameter);
    auto *pItem = new QStandardItem(paletteIcon(pParameter->iconPath()), text);
    pItem->setFlags(Qt::ItemFlags(quint32(m_itemFlags) | ControlItemFlags));
    pItem->setData(QVariant::fromValue(addressOf(this)), PaletteNodeRole);
    pParameter->setItem(pItem);
    pSection->appendRow(pItem);
}

// The search begins with the node itself, so the node is its own answer when it has the flags;
// otherwise the nearest ancestor wins.
HNode *HNode::findAncestorWithFlags(quint32 bits)
{
    for (HNode *pNode = this; pNode; pNode = pNode->m_pParent) {
        if (pNode->hasFlags(bits))
            return pNode;
    }
    return nullptr;
}

HNode *HNode::findChassis()
{
    // Remembers the last node passed, so that the warning can name the top of the tree where the
    // search ended.
    HNode *pTop = this;
    for (HNode *pNode = this; pNode; pNode = pNode->m_pParent) {
        if (qobject_cast<HChassis *>(pNode))
            return pNode;
        pTop = pNode;
    }
    qCWarning(lcDevices).noquote() << "No chassis found in a parent search from " + pTop->label();
    return nullptr;
}

QString HNode::parentTitle() const
{
    return m_pParent ? m_pParent->title() : QString();
}

QString HNode::chassisName() const
{
    // Goes by the chassis flag, unlike findChassis, which goes by class. The node itself is
    // included.
    for (const HNode *pNode = this; pNode; pNode = pNode->m_pParent) {
        if (pNode->hasFlags(NodeChassis))
            return pNode->m_label;
    }
    return QStringLiteral("???");
}

QString HNode::connectionName() const
{
    for (const HNode *pNode = this; pNode; pNode = pNode->m_pParent) {
        if (!pNode->hasFlags(NodeChassis))
            continue;
        // A numbered chassis is named by its number, so number 3 gives "Chassis|||3" and the name
        // survives a new label. Without a number the label is all there is.
        if (pNode->m_nodeNumber < 1)
            return pNode->m_label;
        return QStringLiteral("%1|||%2").arg(QStringLiteral("Chassis")).arg(pNode->m_nodeNumber);
    }
    return QStringLiteral("???");
}

// Only five names are known here. Any other gives empty text, which looks the same as an attribute
// that is known but empty.
QString HNode::getAttribute(const QString &name) const
{
    if (name == QLatin1String("category"))
        return category();
    if (name == QLatin1String("id"))
        return m_id;
    if (name == QLatin1String("label"))
        return m_label;
    if (name == QLatin1String("title"))
        return m_title;
    if (name == QLatin1String("typenum"))
        return m_typeNumber;
    return QString();
}

// Compares local names, so a namespace prefix in the XML makes no difference. A missing attribute
// and an empty one both give empty text.
QString HNode::attributeValue(const QXmlAttributes &attributes, const QString &name)
{
    for (int i = 0; i < attributes.count(); ++i) {
        if (attributes.localName(i) == name)
            return attributes.value(i);
    }
    return QString();
}

QString HNode::listEntry(int n) const
{
    return n >= 0 && n < m_inputLabels.size() ? m_inputLabels.at(n) : QString();
}

// A port without a label gives a fixed marker text, where listEntry gives empty text for the same
// case.
QString HNode::portLabelAt(int n) const
{
    return n >= 0 && n < m_portLabels.size() ? m_portLabels.at(n) : QStringLiteral("noPortLabel");
}

// The text comes back as applyProperty stored it, maximum before minimum, or empty if the name had
// no range.
QString HNode::rangeText(const QString &name) const
{
    return m_rangeMap.value(name);
}

QString HNode::pcProxyAddress() const
{
    QStringList refused;
    const QString value = pcProxyAddressOr(m_proxyText, &refused);
    // Refused values are reported here and not in the static method, which leaves its callers free
    // to stay quiet. Each is cut to 64 characters to keep the log line short.
    for (const QString &bad : std::as_const(refused))
        qCWarning(lcDevices).noquote()
            << "Ignoring a PC proxy address that is not an IPv4 address: " + bad.left(64);
    qCDebug(lcDevices).noquote() << "Getting Pc Proxy value: " + value;
    return value;
}

// Tries the runtime store, then the proxy store if its "is set" value is true, then the given last
// resort. If the runtime value is "host1", the proxy is not set and the last resort is valid,
// "host1" goes to the refused list and the last resort is returned. If nothing is valid the result
// is empty.
QString HNode::pcProxyAddressOr(const QString &lastResort, QStringList *pRefused)
{
    QStringList candidates;
    const auto runtime = USettingsStores::runtimeStore();
    if (runtime->contains(QLatin1String(USettingsStores::RuntimeQrmIp)))
        candidates << runtime->value(QLatin1String(USettingsStores::RuntimeQrmIp)).toString();
    // What the proxy dialog shows: an address entered after loading wins
    // over the design's text.
    const auto proxy = USettingsStores::proxyStore();
    if (proxy->value(QLatin1String(USettingsStores::IsQrmIpSet), false).toBool())
        candidates << proxy->value(QLatin1String(USettingsStores::ProxyQrmIp)).toString();
    candidates << lastResort;
    for (const QString &candidate : std::as_const(candidates)) {
        if (UIpv4Address::isValid(candidate))
            return candidate;
        // An empty value is no address, not a refused one.
        if (!candidate.isEmpty() && pRefused)
            pRefused->append(candidate);
    }
    return QString();
}

// Makes a category folder that carries its owner's address, which is what findModelItem looks for
// later. The parent item takes ownership of it.
void HNode::addCategoryItem(HNode *pOwner, QStandardItemModel *pModel, QStandardItem *pParentItem,
                            const QString &text)
{
    if (!pModel || !pParentItem)
        return;
    auto *pItem = new QStandardItem(text);
    pItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    pItem->setData(QVariant::fromValue(addressOf(pOwner)), PaletteNodeRole);
    pParentItem->appendRow(pItem);
    // Every section made during a build has to be recorded, because findModelItem does not search
    // the model while the build is in charge.
    if (s_pPaletteBuild && s_pPaletteBuild->model() == pModel)
        s_pPaletteBuild->addSection(addressOf(pOwner), text, pItem);
}

QIcon HNode::paletteIcon(const QString &path)
{
    // Making an icon from a file name looks up icon engines each time; a
    // palette shows a handful of icons on many thousands of items.
    static QHash<QString, QIcon> icons;
    // The cache lives as long as the program and has no lock, so calls must stay on one thread. An
    // empty path is stored as well, as an icon without a picture.
    auto it = icons.constFind(path);
    if (it == icons.constEnd())
        it = icons.insert(path, path.isEmpty() ? QIcon() : QIcon(path));
    return *it;
}

// Points to the build in charge, or is null outside a build. The lifetime of the PaletteBuild
// object sets and clears it; the pointer does not own it.
HNode::PaletteBuild *HNode::s_pPaletteBuild = nullptr;

HNode::PaletteBuild::PaletteBuild(QStandardItemModel *pModel)
{
    // Only a build into an empty model can answer every lookup from the
    // sections it made itself; nested builds leave the outer one in charge.
    if (pModel && pModel->rowCount() == 0 && !s_pPaletteBuild) {
        m_pModel = pModel;
        s_pPaletteBuild = this;
    }
}

HNode::PaletteBuild::~PaletteBuild()
{
    // Only the build in charge clears the pointer. A nested one that never took over leaves the
    // outer build running when it ends.
    if (s_pPaletteBuild == this)
        s_pPaletteBuild = nullptr;
}

void HNode::PaletteBuild::addSection(quint64 owner, const QString &text, QStandardItem *pItem)
{
    // The first section of a name wins, as the model search would find it first.
    const QPair<quint64, QString> key(owner, text);
    // A plain insert would replace the earlier item, so the key is checked first.
    if (!m_sections.contains(key))
        m_sections.insert(key, pItem);
}

QStandardItem *HNode::PaletteBuild::section(quint64 owner, const QString &text) const
{
    // An unknown pair of owner and text gives null, as value() returns a default pointer.
    return m_sections.value({owner, text});
}

void HNode::clearParameters()
{
    qDeleteAll(m_parameters);
    m_parameters.clear();
}

namespace {

// What one read of a template gave: whether it opened and parsed, and its parameters.
struct TemplateParameters
{
    bool opened = false;
    bool parsed = false;
    QList<CParameter> parameters;
};

TemplateParameters readTemplateParameters(const QString &path)
{
    TemplateParameters result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return result;
    result.opened = true;
    // The handler fills this list with objects that belong to this function: they are copied into
    // the result and then deleted. Parameters read before a parse error are copied too.
    QList<CParameter *> parameters;
    QXmlSimpleReader reader;
    QXmlInputSource source(&file);
    XParameterHandler handler;
    handler.setTarget(&parameters);
    handler.install(&reader);
    result.parsed = reader.parse(&source);
    file.close();
    for (const CParameter *pParameter : std::as_const(parameters))
        result.parameters.append(*pParameter);
    qDeleteAll(parameters);
    return result;
}

} // namespace

// Returns 0 if the template cannot be opened, 1 if it fails to parse or has no parameters, and 2
// if controls were loaded. The new ones are appended, so the list should be cleared beforehand.
int HNode::loadParameters()
{
    const QString path = getPath(QString());
    if (path.isEmpty())
        return 0;
    // Compiled-in templates never change, and a palette of thousands of nodes
    // reads the same few dozen of them over and over.
    static QHash<QString, TemplateParameters> resourceCache;
    TemplateParameters read;
    if (path.startsWith(QLatin1String(":/"))) {
        // A resource that failed to open is cached too, so a missing template is not tried again
        // for each node. Paths outside the resources are read afresh every time.
        auto it = resourceCache.constFind(path);
        if (it == resourceCache.constEnd())
            it = resourceCache.insert(path, readTemplateParameters(path));
        read = *it;
    } else {
        read = readTemplateParameters(path);
    }
    if (!read.opened)
        return 0;
    m_parameters.reserve(m_parameters.size() + read.parameters.size());
    // Each node gets its own copies, since it changes their texts, links them to items and deletes
    // them.
    for (const CParameter &parameter : std::as_const(read.parameters))
        m_parameters.append(new CParameter(parameter));
    return read.parsed && !m_parameters.isEmpty() ? 2 : 1;
}

// Removes from the end only: 8 parameters with n = 5 lose the last three. A shorter list is left
// alone, and a negative n empties it.
void HNode::truncateParameters(int n)
{
    while (m_parameters.size() > qMax(n, 0))
        delete m_parameters.takeLast();
}

void HNode::dropMeterParameters()
{
    // Going backwards means that a removal only shifts entries already looked at.
    for (int i = m_parameters.size() - 1; i >= 0; --i) {
        if (m_parameters.at(i)->type().startsWith(QLatin1String("Meter")))
            delete m_parameters.takeAt(i);
    }
}

// Cuts the far-end pairs that are not in use. With 8 pairs and 3 inputs, 2 * (8 - 3) = 10
// parameters go from the end, leaving the first three pairs.
void HNode::applyConferenceRouterCounts()
{
    if (!HModelRules::block(m_title).conferenceRouter)
        return;
    // The router template ends with eight pairs of far-end level and mute.
    for (int drop = 2 * (MaxTeleconInputs - qBound(0, m_teleconInputs, MaxTeleconInputs));
         drop > 0 && !m_parameters.isEmpty(); --drop)
        delete m_parameters.takeLast();
    m_perControlTransforms = true;
    // Without microphone inputs their controls are taken out wherever they stand in the list. Any
    // other count keeps all of them.
    if (m_micInputs == 0) {
        for (int i = m_parameters.size() - 1; i >= 0; --i) {
            if (m_parameters.at(i)->text().startsWith(QLatin1String("Pre-AEC Mic")))
                delete m_parameters.takeAt(i);
        }
    }
}

void HNode::replaceParameterPlaceholders()
{
    // Runs before the palette items are made, because those copy the parameter's text.
    for (CParameter *pParameter : std::as_const(m_parameters)) {
        QString text = pParameter->text();
        if (replaceLabelPlaceholder(text, false))
            pParameter->setText(text);
    }
}

// Reads the second word as a channel counted from 1 and returns it counted from 0: "Mic 3 Level"
// gives 2. "Mic 0" gives -1 just as a failure does, so callers must test for a negative result.
int HNode::channelFromString(const QString &text) const
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    const QStringList words = text.split(whitespace);
    bool ok = false;
    const int number = words.size() > 1 ? words.at(1).toInt(&ok, 10) : 0;
    // The smallest int is refused as well, because subtracting 1 from it below would overflow.
    if (!ok || number == std::numeric_limits<int>::min()) {
        qCWarning(lcDevices).noquote() << "Failed to convert string attribute to channel number. "
                                          "Original value: "
                                              + text;
        return -1;
    }
    return number - 1;
}

namespace {

struct SlotRange
{
    int low;
    int high;
    int slot;
};

struct SlotRule
{
    QStringList titleKeys;   // own title contains any of these
    QList<SlotRange> ranges; // n ranges, when the slot depends on n
    int fixed = -1;          // slot when it does not
};

struct SlotFamily
{
    QStringList parentKeys; // parent title contains any of these
    QList<SlotRule> rules;
};

// The match is case-sensitive and may be anywhere in the text. An empty key list matches nothing.
bool containsAny(const QString &text, const QStringList &keys)
{
    for (const QString &key : keys) {
        if (text.contains(key))
            return true;
    }
    return false;
}

const QList<SlotFamily> &slotFamilies()
{
    // A range row reads low, high, slot: {5, 8, 4} puts numbers 5 to 8 in slot 4. Rows with empty
    // ranges use the fixed slot after them. Families and rules are tried from top to bottom and
    // the first match wins, so a new key contained in another title has to be placed with care.
    static const QList<SlotFamily> families = {
        {{"QA-2070"},
         {{{"Input"}, {{1, 4, 3}, {5, 8, 4}, {9, 12, 5}}},
          {{"Output"}, {{1, 4, 1}, {5, 8, 2}}},
          {{"Veylink"}, {}, 6},
          {{"Dante"}, {}, 7},
          {{"VoIP"}, {}, 9},
          {{"USB"}, {}, 10},
          {{"PSTN"}, {}, 11}}},
        {{"NVA-610AD", "NVA-610A", "NVA-610"},
         {{{"Input"}, {{1, 4, 1}, {5, 8, 3}}},
          {{"Output"}, {{1, 4, 2}, {5, 8, 4}}},
          {{"Veylink", "NVALink"}, {}, 5},
          {{"Dante"}, {}, 6}}},
        {{"NVA-930AD", "NVA-930A", "NVA-930"},
         {{{"Input"}, {{1, 4, 1}, {5, 8, 3}, {9, 12, 4}}},
          {{"Output"}, {{1, 4, 2}}},
          {{"Veylink", "NVALink"}, {}, 5},
          {{"Dante"}, {}, 6}}},
        {{"NVA-350"},
         {{{"Input"}, {{1, 4, 1}}},
          {{"Output"}, {{1, 4, 2}, {5, 8, 3}, {9, 12, 4}}},
          {{"Veylink", "NVALink"}, {}, 5}}},
        {{"NVA-970"},
         {{{"Input"}, {{1, 4, 1}, {5, 8, 2}, {9, 12, 3}, {13, 16, 4}}},
          {{"Veylink", "NVALink"}, {}, 5}}},
        {{"QA-550C"},
         {{{"Input"}, {{1, 4, 3}}},
          {{"Output"}, {{1, 4, 1}}},
          {{"Veylink"}, {}, 6},
          {{"Dante"}, {}, 7},
          {{"VoIP"}, {}, 9},
          {{"USB"}, {}, 10},
          {{"PSTN"}, {}, 11}}},
        {{"QA-23AEC"}, {{{"Dante"}, {}, 7}}},
    };
    return families;
}

// With the ranges {1, 4, 3} and {5, 8, 4}, n = 6 gives slot 4. A number outside every range is
// returned unchanged, so 20 stays 20.
int slotFromRule(const SlotRule &rule, int n)
{
    if (rule.ranges.isEmpty())
        return rule.fixed;
    for (const SlotRange &range : rule.ranges) {
        if (n >= range.low && n <= range.high)
            return range.slot;
    }
    return n;
}

} // namespace

// Works out the slot from the parent's title, the node's title and the number in it. Without a
// parent the result is -1; where no rule applies it is the number itself.
int HNode::moduleSlot() const
{
    if (!m_pParent)
        return -1;
    const QString parentTitle = m_pParent->title();
    // Asked at every meter request: the number is read in place.
    const QStringView number = UWords::at(m_title, 1);
    // A title without a number word leaves n at -1, while a word that is not a number makes it 0,
    // so the two cases stay distinct in the result.
    int n = -1;
    if (!number.isNull()) {
        bool ok = false;
        n = number.toInt(&ok, 10);
        if (!ok)
            n = 0;
    }

    for (const SlotFamily &family : slotFamilies()) {
        if (!containsAny(parentTitle, family.parentKeys))
            continue;
        for (const SlotRule &rule : family.rules) {
            if (containsAny(m_title, rule.titleKeys))
                return slotFromRule(rule, n);
        }
        // Once the family is known no other is tried: a title without a rule falls back to its
        // number.
        return n;
    }

    // Amplifier families number their cards by port.
    if (containsAny(parentTitle,
                    {QStringLiteral("VT"), QStringLiteral("KD"), QStringLiteral("QRM")})) {
        // A port index the reader did not bound never overflows here.
        if (m_portIndex >= 0 && m_portIndex < std::numeric_limits<int>::max())
            n = m_portIndex + 1;
        // Inputs are tested before outputs, since the output test also accepts a parent title
        // containing "Out" and would otherwise claim the input cards of such a parent. Port index
        // 3 makes n = 4, which gives slot 1 for an input and 2 for an output. Numbers outside 1 to
        // 8 are returned as they are.
        if (m_title.contains(QLatin1String("Analog In"))
            || m_title.contains(QLatin1String("Digital In")))
            return n >= 1 && n <= 8 ? 1 : n;
        if (m_title.contains(QLatin1String("Output")) || parentTitle.contains(QLatin1String("Out")))
            return n >= 1 && n <= 8 ? 2 : n;
    }
    return n;
}

// Swaps the first placeholder in the text for its name from a label map. If "Phone2" maps to
// "Lobby", "Phone2 Level" becomes "Lobby Level". On false the text is unchanged.
bool HNode::replaceLabelPlaceholder(QString &text, bool mode) const
{
    QString pattern;
    if (!mode) {
        pattern = QStringLiteral("Phone[1-8]");
    } else {
        // In this mode the text up to its last blank is the key: "Line One 3" looks for "Line
        // One". Without a blank, or with one only at the start, the whole text is used.
        const int blank = text.lastIndexOf(QLatin1Char(' '));
        pattern = blank > 0 ? text.left(blank) : text;
    }
    const QRegularExpression expression(pattern);
    const QRegularExpressionMatch match = expression.match(text);
    // In the second mode the pattern comes from the text itself and can be an invalid expression,
    // for example with an unclosed bracket; then nothing is replaced.
    if (!expression.isValid() || !match.hasMatch())
        return false;
    const QHash<QString, QString> *pMap = mode ? m_pSecondLabelMap : m_pLabelMap;
    const QString name = pMap ? pMap->value(match.captured(0)) : QString();
    // A missing map, an unknown placeholder and an empty name all end here, so a placeholder is
    // never replaced by nothing.
    if (name.isEmpty())
        return false;
    text.replace(match.capturedStart(0), match.capturedLength(0), name);
    return true;
}
