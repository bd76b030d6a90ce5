/*
 * Runs a room-combining group: it builds the room nodes, passes their clicks on and polls the
 * processor for the group's state. The state itself lives in the HRCGroupInfo of the parent
 * chassis, so the group must hang under a chassis before buildRooms, clicks or replies have any
 * effect. A click arrives queued from a room, is turned into a command and a colour by
 * HRCGroupInfo, and goes back out as signals that carry the room's number. For polling,
 * queryCommand gives the text to send and starts a guard time, isQueryPending tells whether that
 * time still runs, and processQueryReply takes the answer.
 */
#include "HRCGroup.h"
#include "HTranslatedText.h"

#include <QStandardItemModel>
#include <QTimer>

#include "HChassis.h"
#include "HNodeFactory.h"
#include "HRCGroupInfo.h"
#include "HRCRoom.h"
#include "RCGroup.h"

HRCGroup::HRCGroup()
    : m_pPollTimer(new QTimer)
{
    m_title = tr("RCGroup");
    m_typeNumber = QStringLiteral("0");
    // The timer serves as a clock: its timeout is connected to nothing here, and being single-shot
    // it turns inactive by itself once the guard time is over.
    m_pPollTimer->setSingleShot(true);
    // A coarse timer may fire up to 5% early, which would let a second poll in.
    m_pPollTimer->setTimerType(Qt::PreciseTimer);
    m_pPollTimer->setInterval(PollGuardMs);
}

HRCGroup::~HRCGroup()
{
    delete m_pPollTimer;
}

// The id text is the key into the shared state: "3" gives group 3, and text that is no number
// gives 0.
int HRCGroup::groupNumber() const
{
    bool ok = false;
    const int number = m_id.toInt(&ok, 10);
    return ok ? number : 0;
}

// Null without a parent or when the parent is no chassis, so callers must test it. It is looked up
// each time and therefore follows a change of parent.
HRCGroupInfo *HRCGroup::state() const
{
    auto *pChassis = qobject_cast<HChassis *>(static_cast<QObject *>(m_pParent));
    return pChassis ? pChassis->roomCombineInfo() : nullptr;
}

void HRCGroup::copyFrom(HNode *pOther)
{
    if (!pOther)
        return;
    const QString oldLabel = m_label;
    HNode::copyFrom(pOther);
    if (m_label != oldLabel)
        emit labelChangedByReload(oldLabel, m_label);
}

// The group's own category is matched against this node alone; other categories are left to the
// composite search. The two searches by category below split the same way.
HNode *HRCGroup::findByCategory(const QString &category)
{
    return category == this->category() ? HNode::findByCategory(category)
                                        : HComposite::findByCategory(category);
}

HNode *HRCGroup::findByNumber(int number)
{
    return m_nodeNumber == number ? this : HComposite::findByNumber(number);
}

HNode *HRCGroup::findByCategoryAndNumber(const QString &category, int number)
{
    return category == this->category() ? HNode::findByCategoryAndNumber(category, number)
                                        : HComposite::findByCategoryAndNumber(category, number);
}

HNode *HRCGroup::findByAttribute(const QString &name, const QString &value)
{
    // The composite search goes first, so a match there wins over the group's own attribute.
    if (HNode *pRoom = HComposite::findByAttribute(name, value))
        return pRoom;
    return HNode::findByAttribute(name, value);
}

HNode *HRCGroup::findByCategoryAndAttribute(const QString &category, const QString &name,
                                            const QString &value)
{
    return category == this->category()
               ? HNode::findByCategoryAndAttribute(category, name, value)
               : HComposite::findByCategoryAndAttribute(category, name, value);
}

void HRCGroup::clearSeen(bool)
{
    // The rooms are marked by buildRooms, which the reader runs after this.
    clearFlags(NodeSeen);
}

bool HRCGroup::collectByCategory(const QString &category, QList<HNode *> *pList)
{
    if (!pList)
        return false;
    for (HNode *pRoom : std::as_const(m_children))
        pRoom->collectByCategory(category, pList);
    HNode::collectByCategory(category, pList);
    // Tells whether the list holds anything at all, including what the caller had put in before
    // the call.
    return !pList->isEmpty();
}

bool HRCGroup::collectByGroup(const QString &category, QList<HNode *> *pList)
{
    if (!pList)
        return false;
    for (HNode *pRoom : std::as_const(m_children))
        pRoom->collectByGroup(category, pList);
    HNode::collectByGroup(category, pList);
    return !pList->isEmpty();
}

// Brings the room nodes into line with the chassis state: known rooms are relabelled, renumbered
// and marked seen, new ones are created and wired. It can run repeatedly for the same group
// without making a room twice.
void HRCGroup::buildRooms(HNodeFactory *pFactory, bool reloading)
{
    clearFlags(NodeTemporary);
    HRCGroupInfo *pState = state();
    if (!pState)
        return;
    const int group = groupNumber();
    if (const RCGroup *pGroup = pState->findGroup(group)) {
        // A design names a group in many entries; each names the same rooms,
        // which are made once and found again by their id.
        QHash<QString, HNode *> existing;
        // Walks backwards because insert replaces an earlier value: if children 2 and 5 had the
        // same id, child 2 would go in last and be the one found.
        for (int i = count() - 1; i >= 0; --i) {
            if (HNode *pChild = childAt(i))
                existing.insert(pChild->id(), pChild);
        }
        // Rooms count from 1 and the loop ends at the first number the group lacks; if hasRoom
        // held for 1, 2 and 4, rooms 1 and 2 would be built.
        for (int f = 1; pGroup->hasRoom(f); ++f) {
            const QString label = QLatin1Char('[') + pState->roomName(group, f) + QLatin1Char(']');
            HNode *pExisting = existing.value(QString::number(f));
            if (pExisting) {
                const QString old = pExisting->label();
                if (old != label) {
                    pExisting->setLabel(label);
                    emit pExisting->labelChangedByReload(old, label);
                }
                pExisting->setNodeNumber(pState->roomNodeNumber(group, f));
                pExisting->setFlags(NodeSeen);
                continue;
            }
            HNode *pNode = pFactory ? pFactory->createNode(tr("RCRoom"), QString()) : nullptr;
            auto *pRoom = qobject_cast<HRCRoom *>(pNode);
            // A missing factory, a failed creation or a node of another type skips this room
            // number; deleting null does nothing.
            if (!pRoom) {
                delete pNode;
                continue;
            }
            pRoom->setLabel(label);
            pRoom->setFlags(NodeSeen);
            pRoom->clearFlags(NodeTemporary);
            pRoom->setId(QString::number(f));
            pRoom->setRoomNumber(f);
            pRoom->setParentNode(this);
            pRoom->setProtocol(m_pProtocol);
            pRoom->setNodeNumber(pState->roomNodeNumber(group, f));
            addChild(pRoom);
            existing.insert(pRoom->id(), pRoom);
            // Wired once, when the room is created. Connecting a room found again would deliver
            // each signal twice.
            connect(this, &HNode::queryResponseReady, pRoom, &HNode::queryResponseReady);
            connect(pRoom, &HNode::updateComboColorList, this, &HNode::updateComboColorList);
            // Queued, so the click is handled from the event loop after the room's own code has
            // returned; the answers below travel back the same way.
            connect(pRoom, &HRCRoom::roomControlClicked, this, &HRCGroup::onRoomControlClicked,
                    Qt::QueuedConnection);
            connect(this, &HNode::updateRoomColor, pRoom, &HRCRoom::onUpdateRoomColor,
                    Qt::QueuedConnection);
            connect(this, &HNode::sendMessage, pRoom, &HRCRoom::onSendMessage,
                    Qt::QueuedConnection);
            connect(this, &HNode::showErrorDialog, pRoom, &HRCRoom::onShowErrorDialog,
                    Qt::QueuedConnection);
        }
    }
    if (reloading)
        emit updateComboColorList();
    // The next reply must be parsed even if its text is unchanged, because the rooms it applies to
    // may be new.
    HRCGroupInfo::forgetLastReply();
}

QString HRCGroup::roomColor(int room) const
{
    HRCGroupInfo *pState = state();
    return pState ? pState->roomColor(groupNumber(), room) : QStringLiteral("lightblue");
}

const QStringList &HRCGroup::comboColorList() const
{
    HRCGroupInfo *pState = state();
    // The caller gets a reference to this member, so the next call changes the list it already
    // holds.
    m_comboColors = pState ? pState->comboColors(groupNumber()) : QStringList();
    return m_comboColors;
}

void HRCGroup::roomsInCombo(int room, QStringList &names)
{
    if (HRCGroupInfo *pState = state())
        pState->roomsInCombo(room, groupNumber(), names);
}

// Depends on time alone: a reply does not end the wait early.
bool HRCGroup::isQueryPending() const
{
    return m_pPollTimer->isActive();
}

QString HRCGroup::queryCommand() const
{
    // Asking for the command starts the guard time anew, so call this only when the text is really
    // sent, after isQueryPending has answered false. Id "3" gives "GRC 3" and a carriage return.
    m_pPollTimer->start(PollGuardMs);
    return QStringLiteral("GRC %1\r").arg(m_id);
}

void HRCGroup::processQueryReply(const QString &reply)
{
    HRCGroupInfo *pState = state();
    if (!pState)
        return;
    pState->parseGrcResponse(reply);
    emit queryResponseReady();
}

// Each connected room receives these signals; roomID tells which one is meant.
void HRCGroup::onRoomControlClicked(int roomID)
{
    HRCGroupInfo *pState = state();
    if (!pState)
        return;
    QString message, color, failure;
    pState->handleRoomClick(roomID, groupNumber(), m_selectedCombo, message, color, &failure);
    if (!failure.isEmpty()) {
        // A split made before the refusal still has to reach the processor.
        if (!message.isEmpty())
            emit sendMessage(message, roomID);
        // Cuts the nine characters of the marker: "FAILURE::Not allowed" is shown as "Not
        // allowed".
        emit showErrorDialog(failure.mid(int(qstrlen("FAILURE::"))), roomID);
        return;
    }
    emit updateRoomColor(color, roomID);
    emit sendMessage(message, roomID);
}

void HRCGroup::setProtocol(PProtocol *pProtocol)
{
    HNode::setProtocol(pProtocol);
    HComposite::setProtocol(pProtocol);
}

HNode *HRCGroup::chooseParent(HNode *pMainChassis, HNode *)
{
    return pMainChassis;
}

QString HRCGroup::getFolder() const
{
    return QStringLiteral("Meridyn");
}

QString HRCGroup::category() const
{
    // Asked for at every search and match of the tree.
    static const HTranslatedText text(staticMetaObject.className(), QT_TR_NOOP("RCGroups"));
    return text.text();
}

HNode *HRCGroup::findCounterpart(HNode *pRoot)
{
    return findCounterpartByTitle(pRoot);
}

void HRCGroup::setParentNode(HComposite *pParent)
{
    HNode::setParentNode(pParent);
    // The parent is told the label as it stands now, so index and label must be set before the
    // group is given its parent.
    if (pParent)
        pParent->setRoomCombineGroupName(m_index, m_label);
}

void HRCGroup::buildModel(QStandardItemModel *pModel)
{
    HNode::buildModel(pModel);
    // Every room is listed under this group's entry: found once for all of
    // them instead of once per room.
    m_pRoomsItem = uniqueModelItem(pModel, m_label);
    HComposite::buildModel(pModel);
    // The model owns the item and may delete it later; a pointer kept past the build would dangle
    // in roomsItem.
    m_pRoomsItem = nullptr;
}

QStandardItem *HRCGroup::roomsItem(QStandardItemModel *pModel) const
{
    // The remembered item serves only the model it belongs to; any other model, or a call outside
    // buildModel, is searched by label.
    return m_pRoomsItem && m_pRoomsItem->model() == pModel ? m_pRoomsItem
                                                           : uniqueModelItem(pModel, m_label);
}

QStandardItem *HRCGroup::findModelItem(QStandardItemModel *pModel, const QString &text)
{
    return uniqueModelItem(pModel, text);
}
