/*
 * Reads a design by SAX into the node tree below the root, or merges it into that tree on a
 * reload. A start tag opens a section, the tags inside it fill the current node, group or list,
 * and the end tag that closes the section completes the node and hands it to the tree. A chassis
 * must come before the nodes it holds, and a definition before the assignment that names its id.
 * On a reload the nodes found in the file are marked as seen, and the rest is pruned at the end of
 * the document.
 */
#include "XTKWHandler.h"
#include "UIpv4Address.h"
#include "FilesLogging.h"
#include "HChassis.h"
#include "HComposite.h"
#include "HNodeFactory.h"
#include "HParameterSetList.h"
#include "MProject.h"
#include "UFileNumbers.h"
#include "UMessageBox.h"

#include <QFile>
#include <QSettings>

#include "USettingsStores.h"
#include <QXmlAttributes>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

namespace {

const QString NodeElement = QStringLiteral("Node");
const QString PropertyElement = QStringLiteral("Property");
const QString PanelListElement = QStringLiteral("PanelList");

// Text that is no decimal number gives 0; pOk is the only way to tell that from a real 0.
int toInt(const QString &text, bool *pOk = nullptr)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (pOk)
        *pOk = ok;
    return ok ? value : 0;
}

// A port picks a card's slot and a meter's level: far beyond any device's
// ports it reads as -1, no port, so slot and level arithmetic cannot overflow.
constexpr int MaxPortIndex = 0xffff;

// Keeps three cases apart: "3" gives 3, an absent value gives 0, and a number out of range such as
// "70000" gives -1 with a warning.
int readPortIndex(const QString &text, const QString &node)
{
    if (const std::optional<qint64> value = UFileNumbers::integer(text, -1, MaxPortIndex))
        return int(*value);
    if (!UFileNumbers::finite(text))
        return 0; // absent or no number
    qCWarning(lcFiles).noquote()
        << QStringLiteral("Ignoring portIndex \"%1\" of node \"%2\" out of range").arg(text, node);
    return -1;
}

} // namespace

XTKWHandler::XTKWHandler()
    : m_pNodeFactory(new HNodeFactory)
{
}

XTKWHandler::~XTKWHandler()
{
    qCDebug(lcFiles) << "XTKWHandler is destroyed.";
    // A parse that stopped early can leave a node that the tree has not taken over; it is deleted
    // here.
    dropCurrentNode();
    // The tree outlives the reader, so the index that a reload turned on is turned off again.
    if (auto *pRoot = qobject_cast<HComposite *>(m_pRoot))
        pRoot->setCounterpartIndexEnabled(false);
    delete m_pNodeFactory;
}

bool XTKWHandler::startDocument()
{
    m_sectionKind = NoSection;
    m_depth = 0;
    // Must run while m_pActiveChassis is still set, because it takes the node off that chassis'
    // metered list before deleting it.
    dropCurrentNode();
    m_pCurrentGroup = nullptr;
    m_pActiveChassis = nullptr;
    m_pMainChassis = nullptr;
    return true;
}

bool XTKWHandler::endDocument()
{
    // Reached only when the whole document parsed: a reload removes what the
    // file no longer holds once, when the reader points at nothing any more.
    pruneUnusedOnReload();
    return true;
}

bool XTKWHandler::characters(const QString &)
{
    // Text between tags is skipped; the design's values are read from attributes.
    return true;
}

bool XTKWHandler::processingInstruction(const QString &, const QString &)
{
    return true;
}

bool XTKWHandler::fatalError(const QXmlParseException &exception)
{
    noteFatalError(exception);
    return false;
}

// Routes one start tag. Returning false stops the whole parse, so elements that are unknown or
// have no use in the current section return true.
bool XTKWHandler::startElement(const QString &, const QString &localName, const QString &,
                               const QXmlAttributes &attributes)
{
    if (!setCurrentElement(localName))
        return false;
    writeProxyNotice();

    // Most elements of a design are node properties; they skip the tests below.
    if (localName == PropertyElement) {
        // The Logic node is still current inside its view, so without this test the view's
        // properties would overwrite those of the node.
        if (m_inLogicView)
            return true;
        if (m_sectionKind == NodeSection)
            return processProperty(localName, attributes);
        if (m_sectionKind == ListSection)
            return processListProperty(localName, attributes);
        if (m_sectionKind == ProjectInfoSection && m_pProject)
            return m_pProject->readAttributes(localName, attributes);
        return true;
    }

    // The two proxy elements do not return here: inside a ProjectInfo section they also go on to
    // the project's readAttributes below.
    if (localName == QLatin1String("RunQRMProxyOnPC"))
        processProxySwitch(attributes);
    if (localName == QLatin1String("QRMProxyIpOnPC"))
        processProxyAddress(attributes);
    if (localName == QLatin1String("LogicView") && m_pCurrentNode
        && m_pCurrentNode->title() == QLatin1String("Logic"))
        m_inLogicView = true;

    if (localName == QLatin1String("Project") || localName == QLatin1String("ProjectInfo"))
        return processProjectInfo(localName, attributes);

    // A second "Nodes" section must not unmark what the first one read: the
    // prune at the end would then delete nodes the reader still points at.
    if (localName == QLatin1String("Nodes") && m_isReload && m_pRoot && !m_seenCleared) {
        m_seenCleared = true;
        m_pRoot->clearSeen(true);
        // The lookups were filtered by the seen marks that have just been cleared, so they must be
        // built again from what this file defines.
        dropLookups();
        if (auto *pRoot = qobject_cast<HComposite *>(m_pRoot))
            pRoot->setCounterpartIndexEnabled(true);
    }

    if (localName == NodeElement && !m_inLogicView) {
        processNode(attributes);
        return true;
    }
    if (localName == QLatin1String("Group")) {
        processGroup(attributes);
        return true;
    }
    if (localName == QLatin1String("RCGroup")) {
        processRCGroup(attributes);
        return true;
    }
    if (localName == QLatin1String("ParameterSet")) {
        processParamSet(attributes);
        return true;
    }
    if (localName == PanelListElement) {
        processPanelList(attributes);
        return true;
    }

    if (m_inLogicView)
        return true;
    // Assign elements end up here, as they have no test of their own above. A node section passes
    // them to the current group, a list section to the current list.
    switch (m_sectionKind) {
    case ProjectInfoSection:
        return m_pProject ? m_pProject->readAttributes(localName, attributes) : true;
    case ListSection:
        return processListProperty(localName, attributes);
    case NodeSection:
        return processProperty(localName, attributes);
    case NoSection:
        break;
    }
    return true;
}

bool XTKWHandler::endElement(const QString &, const QString &localName, const QString &)
{
    popElement();
    if (localName == QLatin1String("LogicView"))
        m_inLogicView = false;

    // Only the end tag that matches the opened section completes a node; tags nested in it pass
    // through. A panel list assignment is the exception: its section is named "Assign", so the end
    // of the PanelList around it closes the section here.
    if (localName != m_sectionElement) {
        if (m_sectionKind == ListSection && localName == PanelListElement) {
            resetSection();
            m_pCurrentList = nullptr;
        }
        return true;
    }

    if (m_pCurrentNode) {
        if (m_pCurrentNode->completeLoad()) {
            addActiveNode();
        } else {
            // With no active chassis, the nodes that follow a failed chassis are dropped in
            // addActiveNode instead of being hung under the chassis before it.
            if (m_pCurrentNode->hasFlags(NodeChassis))
                m_pActiveChassis = nullptr;
            dropCurrentNode();
        }
    }
    // A panel list assignment can hold several Assign elements. Closing the section at the end of
    // the first one would make the reader skip the rest.
    if (!(m_sectionKind == ListSection && localName == QLatin1String("Assign") && m_pCurrentList))
        resetSection();
    // Deletes nothing: by now the node belongs to the tree or is already gone.
    setCurrentNode(nullptr, false);
    m_pCurrentGroup = nullptr;
    return true;
}

void XTKWHandler::writeProxyNotice()
{
    // The same two values at every element: written once per import, so a
    // large design does not rewrite the settings file thousands of times.
    if (m_proxyNoticeWritten)
        return;
    m_proxyNoticeWritten = true;
    const auto store = USettingsStores::proxyStore();
    QSettings &settings = *store;
    // A value set rewrites the whole file; after the first import they hold already.
    const auto write = [&settings](const QString &key, const QString &value) {
        if (settings.value(key) != QVariant(value))
            settings.setValue(key, value);
    };
    write(QStringLiteral("proxyInfo"),
          QStringLiteral("Builder needs to Go Online before initializing the Proxy connection."));
    write(QStringLiteral("proxyType"), QStringLiteral("qpd"));
}

void XTKWHandler::processProxySwitch(const QXmlAttributes &attributes)
{
    const QString value = attributeValue(QStringLiteral("value"), attributes);
    qCDebug(lcFiles).noquote() << "RunQRMProxyOnPC attribute value: " + value;
    // No value switches the flag off again. addActiveNode copies it to each node it handles, so
    // the element has to come before the nodes it should affect.
    if (value == QLatin1String("PCProxyOnly"))
        m_pcProxyOnly = true;
    qCDebug(lcFiles).noquote() << QStringLiteral("QRM Use PC Proxy: ")
                                      + (m_pcProxyOnly ? QStringLiteral("true")
                                                       : QStringLiteral("false"));
}

void XTKWHandler::processProxyAddress(const QXmlAttributes &attributes)
{
    const QString value = attributeValue(QStringLiteral("value"), attributes);
    qCDebug(lcFiles).noquote() << "Loading QRMProxyIpOnPC attribute value: " + value;
    // The address ends up as a connection target: only a plain IPv4 address
    // is taken from the file ("127.1" would reach another host than it says).
    if (!UIpv4Address::isValid(value)) {
        qCWarning(lcFiles).noquote()
            << "Ignoring QRMProxyIpOnPC value that is not an IPv4 address: " + value;
        return;
    }
    m_pcProxyIp = value;
    const auto store = USettingsStores::proxyStore();
    QSettings &settings = *store;
    // The first valid address from a design is stored and from then on wins over the address in
    // later designs, which only serves as the default of the read.
    if (!settings.value(QStringLiteral("isQrmIpSet"), false).toBool()) {
        qCDebug(lcFiles).noquote() << "PC Ip not yet set. Using QVX's value: " + value;
        settings.setValue(QStringLiteral("qrmIp"), value);
        settings.setValue(QStringLiteral("isQrmIpSet"), true);
    } else {
        m_pcProxyIp = settings.value(QStringLiteral("qrmIp"), value).toString();
        qCDebug(lcFiles).noquote()
            << "PC Ip Setting already set. Using that value instead of QVX: " + m_pcProxyIp;
    }
}

bool XTKWHandler::processProjectInfo(const QString &name, const QXmlAttributes &attributes)
{
    if (name == QLatin1String("ProjectInfo")) {
        openSection(ProjectInfoSection, name);
        return true;
    }
    const QString version = attributeValue(QStringLiteral("version"), attributes);
    // "inf" and "nan" are no version at all and are refused like an old one.
    if (UFileNumbers::finite(version).value_or(0.0) >= 4.2)
        return true;
    const QString text =
        tr("Meridyn Remote builder cannot open this file. (version: ") + version
        + QStringLiteral(")\n\n")
        + tr("Meridyn Designer files saved in a version earlier than Meridyn v4.2 can't be opened.")
        + QStringLiteral("\n\n")
        + tr("Once you have installed the latest version of Meridyn Designer, open the design file "
             "and re-save it. This will update the file to the newest format which can then be "
             "opened in Meridyn Remote builder. Also ensure that your system devices have been "
             "updated to the latest firmware (System->Update Firmware). ");
    UMessageBox::warning(nullptr, tr("Open Meridyn Designer File Error"), text);
    // The parse stops with the return below, and this text is what the caller gets as the reason.
    m_errorString = QStringLiteral("design file version %1 is older than 4.2").arg(version);
    return false;
}

bool XTKWHandler::processProperty(const QString &name, const QXmlAttributes &attributes)
{
    if (name == PropertyElement) {
        // There is no current node when the factory did not know the type; its properties are then
        // skipped and the parse goes on.
        if (m_pCurrentNode)
            m_pCurrentNode->setAttributes(attributes);
    } else if (name == QLatin1String("Assign")) {
        // Groups take the reload flag along with the assignment (see their nodes).
        if (m_pCurrentGroup)
            m_pCurrentGroup->setChildAttributes(attributes, m_isReload);
    }
    return true;
}

bool XTKWHandler::processListProperty(const QString &name, const QXmlAttributes &attributes)
{
    if (name == QLatin1String("Property")) {
        if (m_pCurrentNode)
            m_pCurrentNode->setAttributes(attributes);
    }
    if (name == QLatin1String("Assign") && m_pCurrentList) {
        HNode *pParent = m_pCurrentList->parentNode();
        // The labels are collected once per parent and kept until the next node joins the tree, so
        // a long list of Assign elements does not repeat the search.
        auto labels = m_setLabelsById.find(pParent);
        if (labels == m_setLabelsById.end()) {
            // As with the definitions, a reload names only the sets this file defined.
            labels = m_setLabelsById.insert(
                pParent, HParameterSetList::setLabelsById(pParent, m_seenCleared));
        }
        m_pCurrentList->addTarget(attributeValue(QStringLiteral("targetID"), attributes), *labels);
    }
    return true;
}

void XTKWHandler::processNode(const QXmlAttributes &attributes)
{
    // Only a Node directly below Nodes defines a node; one found elsewhere is passed over without
    // touching the open section.
    if (elementName(m_depth - 2) != QLatin1String("Nodes"))
        return;
    openSection(NodeSection, NodeElement);
    QString typeName = attributeValue(QStringLiteral("className"), attributes);
    // The factory is given the bare type name: once the leading namespace is cut, "Devices.Mixer"
    // becomes "Mixer".
    typeName.remove(QStringLiteral("Korvane.Forge.Nodes."));
    typeName.remove(QStringLiteral("Devices."));
    dropCurrentNode();
    HNode *pNode = m_pNodeFactory->createNode(
        typeName, attributeValue(QStringLiteral("cardType"), attributes));
    // The reader owns the node until addActiveNode gives it to the tree, so that an aborted parse
    // can still free it.
    setCurrentNode(pNode, pNode != nullptr);
    if (!pNode)
        return;
    pNode->setTypeNumber(attributeValue(QStringLiteral("typeNumber"), attributes));
    pNode->setPortIndex(
        readPortIndex(attributeValue(QStringLiteral("portIndex"), attributes), typeName));
    // Nodes of this section lose the flag at once. Groups, parameter sets and panel lists lose it
    // only when an assignment names them.
    pNode->clearFlags(NodeTemporary);
    const QString pin = attributeValue(QStringLiteral("pinIndex"), attributes);
    bool ok = false;
    const int pinIndex = toInt(pin, &ok);
    // Without a readable number the node keeps the pin index it was created with, rather than
    // taking the 0 that toInt returns.
    if (!pin.isEmpty() && ok)
        pNode->setPinIndex(pinIndex);
}

// Moves the completed node into the tree, or merges it into its counterpart on a reload.
// Afterwards the current node belongs to the tree, or there is none.
void XTKWHandler::addActiveNode()
{
    HNode *pNode = m_pCurrentNode;
    if (!pNode)
        return;
    dropLookups();
    pNode->shareTexts(m_texts);
    const bool chassis = pNode->hasFlags(NodeChassis);

    const bool metered = pNode->title() == QLatin1String("Analog In")
                         || pNode->title() == QLatin1String("Amp Output");
    if (metered) {
        // The node is listed before it is known whether it survives; replaceInLists or
        // dropCurrentNode corrects the entry if it does not.
        if (m_pActiveChassis)
            m_pActiveChassis->meteredNodes()->append(pNode);
        else
            qCWarning(lcFiles) << "Metered HNode does not have an active chassis set.";
    }
    if (chassis) {
        m_pActiveChassis = pNode;
        m_chassisList.append(pNode);
        if (pNode->hasFlags(NodeMainChassis)) {
            m_pMainChassis = pNode;
            qCDebug(lcFiles).noquote() << "Main Chassis set: " + pNode->title();
            // The main chassis may come after others, so those read before it are told now. Later
            // ones get it from the common call below.
            for (HNode *pChassis : std::as_const(m_chassisList))
                pChassis->setMainChassis(pNode);
        }
    }
    pNode->setMainChassis(m_pMainChassis);
    pNode->setProxyOnPc(m_pcProxyOnly);
    pNode->setProxyText(m_pcProxyIp);

    if (chassis) {
        // On a reload the existing node stays and only takes over the new content, so pointers to
        // it from outside the reader remain valid.
        HNode *pCounterpart = m_isReload ? pNode->findCounterpart(m_pRoot) : nullptr;
        if (pCounterpart) {
            m_pActiveChassis = pCounterpart;
            pCounterpart->copyFrom(pNode);
            pCounterpart->setFlags(NodeSeen);
            if (auto *pExisting = qobject_cast<HChassis *>(pCounterpart))
                pExisting->roomCombineInfo()->clear();
            // Must come before the delete, since the chassis list and the main chassis can still
            // point at the parsed node.
            replaceInLists(pNode, pCounterpart);
            delete pNode;
            setCurrentNode(pCounterpart, false);
        } else if (m_pRoot) {
            m_pRoot->addChild(pNode);
            pNode->setFlags(NodeSeen);
            // The root owns the node from here on; with the flag left set, dropCurrentNode would
            // delete a node that is still in the tree.
            m_currentNodeOwned = false;
        } else {
            qCDebug(lcFiles) << "Error in XTKWHandler::addActiveNode() - m_pRoot is null.";
            // Without a root the chassis cannot be kept, so the reader's own pointers to it go
            // before the node does.
            m_chassisList.removeAll(pNode);
            if (m_pMainChassis == pNode)
                m_pMainChassis = nullptr;
            m_pActiveChassis = nullptr;
            dropCurrentNode();
        }
        return;
    }

    if (!m_pActiveChassis) {
        qCDebug(lcFiles) << "ActiveChassis is null. Deleting parsed node.";
        dropCurrentNode();
        return;
    }
    HNode *pParent = pNode->chooseParent(m_pMainChassis, m_pActiveChassis);
    if (!pParent) {
        qCDebug(lcFiles) << "Failed to select chassis to attach node.";
        replaceInLists(pNode, nullptr);
        dropCurrentNode();
        return;
    }
    HNode *pCounterpart = m_isReload ? pNode->findCounterpart(pParent) : nullptr;
    if (pCounterpart) {
        // Moving each node found again to the end puts the children in file order. With A, B, C in
        // the tree and C, A in the file, the order becomes B, C, A, and C, A once B is pruned.
        pParent->moveChildToEnd(pCounterpart);
        pCounterpart->copyFrom(pNode);
        pCounterpart->setFlags(NodeSeen);
        replaceInLists(pNode, pCounterpart);
        delete pNode;
        setCurrentNode(pCounterpart, false);
        pParent->onChildAttached(pCounterpart);
    } else {
        pParent->addChild(pNode);
        pNode->setFlags(NodeSeen);
        m_currentNodeOwned = false;
        pParent->onChildAttached(pNode);
    }
}

// Swaps a node for its replacement wherever the reader or a chassis refers to it. A null pNew
// takes the entries out instead.
void XTKWHandler::replaceInLists(HNode *pOld, HNode *pNew)
{
    // No list of the reader or the tree may keep a node that is deleted.
    for (HNode *&pChassis : m_chassisList) {
        if (pChassis == pOld)
            pChassis = pNew;
    }
    // The null entries must be gone before the loop below, which reads through each pointer in the
    // list.
    m_chassisList.removeAll(nullptr);
    if (m_pMainChassis == pOld) {
        m_pMainChassis = pNew;
        for (HNode *pChassis : std::as_const(m_chassisList)) {
            if (pChassis->mainChassis() == pOld)
                pChassis->setMainChassis(pNew);
        }
    }
    if (m_pActiveChassis) {
        QList<HNode *> *pMetered = m_pActiveChassis->meteredNodes();
        const qsizetype at = pMetered->indexOf(pOld);
        if (at >= 0) {
            // A counterpart may already be listed from the earlier load; then the old entry is
            // removed, so that no node is metered twice.
            if (pNew && !pMetered->contains(pNew))
                (*pMetered)[at] = pNew;
            else
                pMetered->removeAt(at);
        }
    }
}

bool XTKWHandler::activeChassisIsQrm() const
{
    return m_pActiveChassis
           && m_pActiveChassis->title().contains(QLatin1String("qrm"), Qt::CaseInsensitive);
}

// Common start of the elements that define something by id. The node returned is still owned by
// the reader and joins the tree at its end tag; null means that the factory made none.
HNode *XTKWHandler::startDefinition(SectionKind kind, const QString &sectionElement,
                                    const QString &typeName, const QXmlAttributes &attributes)
{
    openSection(kind, sectionElement);
    dropCurrentNode();
    HNode *pNode = m_pNodeFactory->createNode(typeName, QString());
    setCurrentNode(pNode, pNode != nullptr);
    if (pNode)
        pNode->setId(attributeValue(QStringLiteral("id"), attributes));
    return pNode;
}

HNode *XTKWHandler::findDefined(const char *category, const QXmlAttributes &attributes) const
{
    if (!m_pRoot)
        return nullptr;
    // Categories are compared in translated form, so the nodes must report theirs in the same
    // language.
    const QString text = tr(category);
    auto byCategory = m_definedById.find(text);
    // The whole tree is walked once per category, and later ids are looked up in the hash until
    // dropLookups empties it.
    if (byCategory == m_definedById.end()) {
        // The first node in tree order wins, as a search from the root finds it.
        QHash<QString, QPointer<HNode>> byId;
        // Depth first, each composite's children in order: a stack of the
        // composites entered and where each one's walk stands.
        QList<QPair<const HComposite *, int>> open;
        if (const auto *pRoot = qobject_cast<const HComposite *>(m_pRoot))
            open.append({pRoot, 0});
        while (!open.isEmpty()) {
            // Both names refer into the last stack entry. The append at the end of the loop may
            // move the entries, so neither may be used after it.
            auto &[pComposite, next] = open.last();
            if (next >= pComposite->count()) {
                open.removeLast();
                continue;
            }
            // A reload leaves an empty place behind each child it found again
            // until the end: the walk steps over them instead of stopping.
            HNode *pChild = pComposite->childAt(next++);
            if (!pChild)
                continue;
            // On a reload only what this file defined counts: the rest is
            // removed at the end.
            if (pChild->category() == text && !byId.contains(pChild->id())
                && (!m_seenCleared || pChild->hasFlags(NodeSeen)))
                byId.insert(pChild->id(), pChild);
            if (const auto *pInner = qobject_cast<const HComposite *>(pChild))
                open.append({pInner, 0});
        }
        byCategory = m_definedById.insert(text, byId);
    }
    // An unknown id gives null, and so does a node deleted since the hash was built, as the hash
    // holds guarded pointers.
    return byCategory->value(attributeValue(QStringLiteral("id"), attributes));
}

void XTKWHandler::processGroup(const QXmlAttributes &attributes)
{
    // The same element defines a group below Groups and refers to one below Assignment; the
    // parent's name decides which.
    const QString parent = elementName(m_depth - 2);
    if (parent == QLatin1String("Groups")) {
        if (HNode *pNode = startDefinition(NodeSection, QStringLiteral("Group"),
                                           QStringLiteral("Group"), attributes))
            pNode->setQrmComponent(activeChassisIsQrm());
    } else if (parent == QLatin1String("Assignment")) {
        openSection(NodeSection, QStringLiteral("Assignment"));
        // Stays set until the section ends, so that the Assign elements that follow reach this
        // group through processProperty.
        m_pCurrentGroup = findDefined(QT_TR_NOOP("Groups"), attributes);
        if (m_pCurrentGroup)
            m_pCurrentGroup->clearFlags(NodeTemporary);
    }
}

void XTKWHandler::processRCGroup(const QXmlAttributes &attributes)
{
    const QString parent = elementName(m_depth - 2);
    if (parent == QLatin1String("RCGroups")) {
        startDefinition(NodeSection, QStringLiteral("RCGroup"), QStringLiteral("RCGroup"),
                        attributes);
    } else if (parent == QLatin1String("Assignment")) {
        const QString id = attributeValue(QStringLiteral("id"), attributes);
        bool ok = false;
        const int number = id.toInt(&ok, 10);
        // Only a positive number names a group here; "0" or text leaves both the link and the
        // rooms alone.
        if (!ok || number <= 0)
            return;
        if (m_pMainChassis && m_pRoot)
            m_pRoot->linkRoomCombineGroup(m_pMainChassis, id);
        if (HNode *pGroup = findDefined(QT_TR_NOOP("RCGroups"), attributes))
            pGroup->buildRooms(m_pNodeFactory, m_isReload);
    }
}

void XTKWHandler::processParamSet(const QXmlAttributes &attributes)
{
    const QString parent = elementName(m_depth - 2);
    if (parent == QLatin1String("ParameterSets")) {
        HNode *pNode = startDefinition(NodeSection, QStringLiteral("ParameterSet"),
                                       QStringLiteral("ParameterSet"), attributes);
        if (!pNode) {
            qCDebug(lcFiles) << "XTKWHandler::processParamSet - Failed to create HParameterSet";
            return;
        }
        pNode->setQrmComponent(activeChassisIsQrm());
    } else if (parent == QLatin1String("Assignment")) {
        openSection(NodeSection, QStringLiteral("Assignment"));
        if (HNode *pSet = findDefined(QT_TR_NOOP("ParameterSets"), attributes))
            pSet->clearFlags(NodeTemporary);
    }
}

void XTKWHandler::processPanelList(const QXmlAttributes &attributes)
{
    const QString parent = elementName(m_depth - 2);
    if (parent == QLatin1String("ParameterSetLists")) {
        if (HNode *pNode =
                startDefinition(ListSection, PanelListElement, PanelListElement, attributes))
            pNode->setQrmComponent(activeChassisIsQrm());
    } else if (parent == QLatin1String("Assignment")) {
        // The section is named after the inner Assign and not after the list, which is what
        // endElement relies on to keep it open between several of them.
        openSection(ListSection, QStringLiteral("Assign"));
        m_pCurrentList = qobject_cast<HParameterSetList *>(
            findDefined(QT_TR_NOOP("ParameterSetLists"), attributes));
        if (m_pCurrentList)
            m_pCurrentList->clearFlags(NodeTemporary);
    }
}

// The element given here is the one whose end tag will complete the current node, so it must be
// the tag being read or one around or inside it.
void XTKWHandler::openSection(SectionKind kind, const QString &element)
{
    m_sectionKind = kind;
    m_sectionElement = element;
}

void XTKWHandler::resetSection()
{
    m_sectionKind = NoSection;
    m_sectionElement.clear();
}

void XTKWHandler::pruneUnusedOnReload()
{
    if (!m_isReload || !m_pRoot)
        return;
    // The lookups hold pointers into the tree and go first, because pruning deletes nodes.
    dropLookups();
    if (auto *pRoot = qobject_cast<HComposite *>(m_pRoot))
        pRoot->pruneUnused();
}

// Has to be called whenever a node joins or leaves the tree or the seen marks change; otherwise a
// search could miss a new definition or return an outdated one.
void XTKWHandler::dropLookups()
{
    m_definedById.clear();
    m_setLabelsById.clear();
}

// Only overwrites the pointer. A node that the reader still owns must go through dropCurrentNode
// first, or it leaks.
void XTKWHandler::setCurrentNode(HNode *pNode, bool owned)
{
    m_pCurrentNode = pNode;
    m_currentNodeOwned = owned;
}

void XTKWHandler::dropCurrentNode()
{
    if (m_pCurrentNode && m_currentNodeOwned) {
        // A chassis that is itself the current node is left out, since its metered list goes away
        // with it.
        if (m_pActiveChassis && m_pActiveChassis != m_pCurrentNode)
            m_pActiveChassis->meteredNodes()->removeAll(m_pCurrentNode);
        delete m_pCurrentNode;
    }
    setCurrentNode(nullptr, false);
}

namespace {

// Parses design bytes; the handler's error texts stay readable afterwards.
bool parseDesign(XTKWHandler &handler, HNode *pRoot, const QByteArray &content, bool reload,
                 MProject *pProject)
{
    QXmlSimpleReader reader;
    QXmlInputSource source;
    handler.setReload(reload);
    // The handler keeps the content, and the source is then filled from the handler's copy, so
    // this call must come before setData.
    handler.setDesignContent(content);
    source.setData(handler.designContent());
    handler.install(&reader);
    handler.setRoot(pRoot);
    handler.setProject(pProject);
    return reader.parse(&source, false);
}

} // namespace

bool importDesignFile(HNode *pRoot, const QString &filePath, bool reload, MProject *pProject,
                      QString *pError)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (pError)
            *pError = file.errorString();
        return false;
    }
    XTKWHandler handler;
    const bool parsed = parseDesign(handler, pRoot, file.readAll(), reload, pProject);
    // Success clears the text, so the caller need not empty it beforehand.
    if (pError)
        *pError = parsed ? QString() : handler.errorString();
    return parsed;
}

bool importDesignContent(HNode *pRoot, const QByteArray &content, bool reload, MProject *pProject,
                         QString *pErrorText)
{
    XTKWHandler handler;
    const bool parsed = parseDesign(handler, pRoot, content, reload, pProject);
    // Unlike the file import, this asks the handler for its text after a successful parse too, so
    // the return value decides, not the text.
    if (pErrorText)
        *pErrorText = handler.errorText();
    return parsed;
}
