/*
 * Loads a control group from a design file, finds its match in an existing tree on a reload and
 * takes over the new data. The group type has to be read before the child entries, because it
 * decides whether they also feed the selector list. That list is filled from single names and
 * numeric ranges, both held to one shared cap. Matching goes through the composite's index when
 * that is switched on and through a plain search otherwise, and both paths have to pick the same
 * node.
 */
#include "HGroup.h"
#include "HComposite.h"
#include "HTranslatedText.h"

#include <QStandardItemModel>
#include <QXmlAttributes>

#include "DevicesLogging.h"

namespace {

// A design number; anything that is not a 32-bit integer reads as 0.
qint32 toNumber(const QString &text, bool *pOk = nullptr)
{
    // The optional flag lets a caller tell a real 0 from text that could not be read, as
    // appendRange needs.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (pOk)
        *pOk = ok;
    return ok ? value : 0;
}

} // namespace

HGroup::HGroup() = default;

HGroup::~HGroup() = default;

void HGroup::setAttributes(const QXmlAttributes &attributes)
{
    const QString name = attributeValue(attributes, QStringLiteral("name"));
    if (name == QLatin1String("groupType")) {
        m_groupType = attributeValue(attributes, QStringLiteral("value"));
        return;
    }
    applyProperty(name, attributeValue(attributes, QStringLiteral("value")), attributes);
}

// Handles one member entry of the group. A selector group takes a list entry from it, and under a
// chassis whose title contains "qrm", in either case, the target is also recorded as a member.
void HGroup::setChildAttributes(const QXmlAttributes &attributes, bool reloading)
{
    if (m_groupType == QLatin1String("Selector")) {
        const qint32 target = toNumber(attributeValue(attributes, QStringLiteral("targetID")));
        // The first target other than 0 becomes the group's target, since 0 stands for none chosen
        // yet. Entries for a different target leave the method here.
        if (m_selectorTarget == 0)
            m_selectorTarget = target;
        else if (m_selectorTarget != target)
            return;
        const QString prop = attributeValue(attributes, QStringLiteral("targetProp"));
        if (prop.startsWith(QLatin1String("name"))) {
            if (roomForEntries())
                m_selectorEntries.append(attributeValue(attributes, QStringLiteral("targetValue")));
        } else if (prop == QLatin1String("selector")) {
            appendRange(attributes);
        }
    }

    HNode *pChassis = findChassis();
    if (!pChassis) {
        qCWarning(lcDevices) << "No chassis for HGroup found.";
    } else if (pChassis->title().toLower().contains(QLatin1String("qrm"))) {
        const qint32 target = toNumber(attributeValue(attributes, QStringLiteral("targetID")));
        // Keeps each target once, in the order first seen, though several entries may name it.
        if (!m_memberIds.contains(target))
            m_memberIds.append(target);
    }

    if (reloading)
        emit listChangedByReload(QStringLiteral("Group"));
}

void HGroup::appendRange(const QXmlAttributes &attributes)
{
    bool okMin = false, okMax = false, okStep = false;
    const qint32 min = toNumber(attributeValue(attributes, QStringLiteral("targetMin")), &okMin);
    const qint32 max = toNumber(attributeValue(attributes, QStringLiteral("targetMax")), &okMax);
    const qint32 step = toNumber(attributeValue(attributes, QStringLiteral("targetStep")), &okStep);
    // All three numbers must be readable; otherwise the 0 put in for a missing one would pass as a
    // real bound.
    if (!okMin || !okMax || !okStep || min > max)
        return;
    // The numbers come from the design file: a range that would not end, or
    // one far larger than any drop list, is refused or cut short.
    if (step <= 0) {
        qCWarning(lcDevices).noquote()
            << QStringLiteral("Selector range %1..%2 with step %3 ignored.")
                   .arg(min)
                   .arg(max)
                   .arg(step);
        return;
    }
    // The counter is 64 bits wide so that adding the step near the top of the 32-bit range cannot
    // overflow and loop on. A range 1 to 10 with step 4 appends "<1>", "<5>" and "<9>".
    for (qint64 v = min; v <= max && roomForEntries(); v += step)
        m_selectorEntries.append(QLatin1Char('<') + QString::number(v) + QLatin1Char('>'));
}

// Asked before each append. With 1000 entries present, a range 0 to 99 with step 1 adds 0 to 23,
// and the next question finds 1024 entries and answers false. The flag limits the warning to one
// per group until copyFrom resets it.
bool HGroup::roomForEntries()
{
    // The cap holds for the whole group, however many entries feed it.
    if (m_selectorEntries.size() < MaxRangeEntries)
        return true;
    if (!m_entriesCut) {
        m_entriesCut = true;
        qCWarning(lcDevices).noquote() << QStringLiteral("Selector group %1 cut to %2 entries.")
                                              .arg(m_id)
                                              .arg(MaxRangeEntries);
    }
    return false;
}

// Derives the type number from the group type, so "Level + Mute" gives "1". A type not listed here
// leaves the number as it was.
bool HGroup::completeLoad()
{
    HNode::completeLoad();
    if (m_groupType == QLatin1String("Level"))
        m_typeNumber = QStringLiteral("0");
    else if (m_groupType == QLatin1String("Level + Mute"))
        m_typeNumber = QStringLiteral("1");
    else if (m_groupType == QLatin1String("Mute"))
        m_typeNumber = QStringLiteral("2");
    else if (m_groupType == QLatin1String("Selector"))
        m_typeNumber = QStringLiteral("3");
    return true;
}

void HGroup::copyFrom(HNode *pOther)
{
    if (!pOther)
        return;
    // Saved before HNode::copyFrom can overwrite the label; the signal at the end needs both the
    // old and the new text.
    const QString oldLabel = m_label != pOther->label() ? m_label : QString();
    HNode::copyFrom(pOther);
    if (auto *pGroup = qobject_cast<HGroup *>(pOther)) {
        m_typeNumber = pGroup->m_typeNumber;
        m_groupType = pGroup->m_groupType;
        // Target, entries and cut flag are reset together, so that child entries read afterwards
        // choose a target and fill the list afresh instead of adding to the old one.
        m_selectorTarget = 0;
        m_selectorEntries.clear();
        m_entriesCut = false;
    }
    if (!oldLabel.isEmpty())
        emit labelChangedByReload(oldLabel, m_label);
}

HNode *HGroup::chooseParent(HNode *pMainChassis, HNode *)
{
    return pMainChassis;
}

QString HGroup::getFolder() const
{
    return QStringLiteral("Meridyn");
}

// Looks for the node this group stands for in another tree: same title and label first, else same
// title and number. Take three nodes of one title, numbered 5, 5 and 7 and labelled "A", "B" and
// "C". A group numbered 5 and labelled "C" gets the third, while one labelled "D" gets the second,
// the last with number 5.
HNode *HGroup::findCounterpart(HNode *pRoot)
{
    if (!pRoot)
        return nullptr;
    if (auto *pComposite = qobject_cast<HComposite *>(pRoot);
        pComposite && pComposite->counterpartIndexEnabled()) {
        // The first of the same title and label, else the last of the same number.
        const auto pick = [this](const HComposite::Matches *pMatches, bool first) -> HNode * {
            if (!pMatches)
                return nullptr;
            for (qsizetype i = 0; i < pMatches->size(); ++i) {
                // Walks forwards for label matches and backwards for number matches, skipping this
                // group itself.
                HNode *pNode = pMatches->at(first ? i : pMatches->size() - 1 - i);
                if (pNode != this)
                    return pNode;
            }
            return nullptr;
        };
        const QString group = category();
        if (HNode *pNode =
                pick(pComposite->indexedMatches(group, HComposite::MatchTitleAndLabel, this), true))
            return pNode;
        // Numbers of 0 or below do not identify a node, so they are not used for matching.
        if (m_nodeNumber <= 0)
            return nullptr;
        return pick(pComposite->indexedMatches(group, HComposite::MatchTitleAndNumber, this),
                    false);
    }
    QList<HNode *> nodes;
    pRoot->collectByGroup(category(), &nodes);
    HNode *pCandidate = nullptr;
    for (HNode *pNode : std::as_const(nodes)) {
        if (!pNode || pNode == this || pNode->title() != m_title)
            continue;
        // Overwritten by later hits, so the last equal number wins, but a label match further on
        // still takes precedence by returning at once.
        if (m_nodeNumber > 0 && pNode->nodeNumber() == m_nodeNumber)
            pCandidate = pNode;
        if (pNode->label() == m_label)
            return pNode;
    }
    return pCandidate;
}

QString HGroup::category() const
{
    // Asked for at every search and match of the tree.
    static const HTranslatedText text(staticMetaObject.className(), QT_TR_NOOP("Groups"));
    return text.text();
}

void HGroup::watchRemoval(QObject *pControl)
{
    HNode::watchRemoval(pControl);
}

QStandardItem *HGroup::findModelItem(QStandardItemModel *pModel, const QString &text)
{
    // Every group lands in the one "Groups" folder, whoever made it.
    return uniqueModelItem(pModel, text);
}
