/*
 * Loads a link card with its port labels and level ranges, and takes over new data on a reload.
 * Port labels are kept in file order, and their position is the port index. The card label may be
 * replaced by "Veylink" depending on the chassis, both on attaching to a parent and on copying,
 * and it forms the first part of the port names given out.
 */
#include "HNVALink.h"
#include "DevicesLogging.h"
#include "HChassis.h"

#include <QXmlAttributes>

HNVALink::HNVALink()
    : HAudioIO(QString(), LinkDirection)
{
    m_ioCategory = tr("Digital I/O");
}

HNVALink::~HNVALink() = default;

void HNVALink::setAttributes(const QXmlAttributes &attributes)
{
    const QString name = attributeValue(attributes, QStringLiteral("name"));
    const QString value = attributeValue(attributes, QStringLiteral("value"));
    // Tested before the prefix below, which would otherwise take the card label for a port label.
    if (name == QLatin1String("label")) {
        m_label = value;
        noteTreeChange();
    } else if (name.startsWith(QLatin1String("label"))) {
        m_linkPortLabels.append(value);
    } else if (name.startsWith(QLatin1String("level"))) {
        // Stored with the maximum first: max "10" and min "-60" become "10,-60".
        m_rangeMap.insert(name, attributeValue(attributes, QStringLiteral("max")) + QLatin1Char(',')
                                    + attributeValue(attributes, QStringLiteral("min")));
        m_hasLevelRange = true;
    } else {
        HNode::setAttributes(attributes);
    }
}

void HNVALink::copyFrom(HNode *pOther)
{
    HNode::copyFrom(pOther);
    // Comes after HNode::copyFrom so that the copied label does not win, and before the port
    // signals, which use the card label.
    if (m_pParent && m_pParent->chassisName().startsWith(QLatin1String("QA-2070C")))
        m_label = QStringLiteral("Veylink");
    auto *pLink = qobject_cast<HNVALink *>(pOther);
    if (!pLink)
        return;
    takeCardData(*pLink);
    const QStringList &theirs = pLink->m_linkPortLabels;
    // Needs the old list still in place. Ports beyond the shorter list are not announced.
    for (int i = 0; i < qMin(m_linkPortLabels.size(), theirs.size()); ++i) {
        if (m_linkPortLabels.at(i) != theirs.at(i))
            emit labelChangedByReload(m_label + QLatin1Char('-') + m_linkPortLabels.at(i),
                                      m_label + QLatin1Char('-') + theirs.at(i));
    }
    m_linkPortLabels = theirs;
}

void HNVALink::dump()
{
    qCDebug(lcDevices) << "==================";
    qCDebug(lcDevices).noquote() << m_label;
    for (int i = 0; i < portCount(); ++i)
        qCDebug(lcDevices).noquote() << portLabel(i);
}

// Joins card label and port text, so port "1" of a card "Veylink" reads "Veylink-1"; an index out
// of range gives an empty string.
QString HNVALink::portLabel(int i) const
{
    if (i < 0 || i >= m_linkPortLabels.size())
        return QString();
    return m_label + QLatin1Char('-') + m_linkPortLabels.at(i);
}

QString HNVALink::getPath(const QString &)
{
    return QStringLiteral(":/data/") + getFolder() + QStringLiteral("/NVALink_0.xml");
}

void HNVALink::setParentNode(HComposite *pParent)
{
    HNode::setParentNode(pParent);
    // For a parent that is not an HChassis the cast gives null and the label stays.
    if (auto *pChassis = qobject_cast<HChassis *>(pParent); pChassis && pChassis->hasVeylinkPorts())
        m_label = QStringLiteral("Veylink");
}

int HNVALink::portCount() const
{
    return m_linkPortLabels.size();
}

// Compares with the stored port text, without the card label in front; -1 when there is no such
// port.
int HNVALink::portIndexOf(const QString &label) const
{
    return m_linkPortLabels.indexOf(label);
}
