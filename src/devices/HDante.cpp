/*
 * Reads a Dante card from a design file, takes over fresh data on a reload and builds the card's
 * palette rows. Port labels and card pins are kept in the order they are read, and that position
 * is the port index used by the lookups and by the pairing of parameters with ports. A reload
 * compares old and new labels before replacing them, so that listeners learn of each rename. The
 * palette code works by kind: one kind gives a single item for the whole card, the others a row
 * per port.
 */
#include "HDante.h"
#include "CParameter.h"
#include "DevicesLogging.h"
#include "HComposite.h"
#include "HModelRules.h"

#include <QStandardItemModel>
#include <QXmlAttributes>

HDante::HDante()
    : HDante(QString(), 0)
{
}

HDante::HDante(const QString &cardType, int direction)
    : HAudioIO(cardType, direction)
{
    m_ioCategory = tr("Dante I/O");
}

HDante::~HDante() = default;

void HDante::setAttributes(const QXmlAttributes &attributes)
{
    const QString name = attributeValue(attributes, QStringLiteral("name"));
    const QString value = attributeValue(attributes, QStringLiteral("value"));
    // The exact name has to be tested before the prefix below, or the card's own label would be
    // appended as a port label.
    if (name == QLatin1String("label")) {
        m_label = value;
        noteTreeChange();
    } else if (name.startsWith(QLatin1String("label"))) {
        m_dantePortLabels.append(value);
    } else if (name.startsWith(QLatin1String("cardPin"))) {
        bool ok = false;
        const int pin = value.toInt(&ok, 10);
        // An unreadable pin is stored as 0 rather than skipped, so that later pins keep their
        // positions.
        m_cardPins.append(ok ? pin : 0);
    } else {
        HNode::setAttributes(attributes);
    }
}

void HDante::copyFrom(HNode *pOther)
{
    // Read before HNode::copyFrom can overwrite m_label; it stays empty when the label does not
    // change, which suppresses the signal at the end.
    const QString oldLabel = pOther && m_label != pOther->label() ? m_label : QString();
    HNode::copyFrom(pOther);
    if (auto *pCard = qobject_cast<HDante *>(pOther)) {
        takeCardData(*pCard);
        const QStringList &theirs = pCard->m_dantePortLabels;
        // Compares by position up to the shorter list, so ports added or dropped at the end
        // announce nothing. On a card "D", a port going from "In1" to "Mic" emits "D-In1" and
        // "D-Mic". This has to run before the old list is replaced.
        for (int i = 0; i < qMin(m_dantePortLabels.size(), theirs.size()); ++i) {
            if (m_dantePortLabels.at(i) != theirs.at(i))
                emit labelChangedByReload(m_label + QLatin1Char('-') + m_dantePortLabels.at(i),
                                          m_label + QLatin1Char('-') + theirs.at(i));
        }
        m_dantePortLabels = theirs;
    }
    if (!oldLabel.isEmpty())
        emit labelChangedByReload(oldLabel, m_label);
}

void HDante::dump()
{
    qCDebug(lcDevices) << "==================";
    qCDebug(lcDevices).noquote() << m_label;
    for (int i = 0; i < portLabelCount(); ++i)
        qCDebug(lcDevices).noquote() << portLabel(i);
}

QString HDante::portLabel(int i) const
{
    return i >= 0 && i < m_dantePortLabels.size() ? m_dantePortLabels.at(i) : QString();
}

int HDante::cardPinAt(int i) const
{
    // Gives -1 outside the list, which differs from the 0 stored for an unreadable pin.
    return i >= 0 && i < m_cardPins.size() ? m_cardPins.at(i) : -1;
}

QString HDante::getPath(const QString &)
{
    return QStringLiteral(":/data/") + getFolder() + QStringLiteral("/Dante_0.xml");
}

void HDante::setParentNode(HComposite *pParent)
{
    HNode::setParentNode(pParent);
}

int HDante::portIndexOf(const QString &label) const
{
    return m_dantePortLabels.indexOf(label);
}

int HDante::portLabelCount() const
{
    return m_dantePortLabels.size();
}

int HDante::cardPinCount() const
{
    return m_cardPins.size();
}

void HDante::buildModel(QStandardItemModel *pModel)
{
    int kind = 0;
    QStandardItem *pFolder = preparePaletteEntry(pModel, kind);
    if (!pFolder)
        return;
    // The rule holds for chassis titles starting with "NVA-77". The meters have to go before the
    // entry is appended.
    if (kind == 2 && m_pParent && HModelRules::chassis(m_pParent->title()).dropsMeters)
        dropMeterParameters();
    appendPaletteEntry(pModel, pFolder, kind);
}

bool HDante::offersPaletteEntries(int kind) const
{
    // Kinds other than 1 pair parameters with ports, so without at least one of both there would
    // be no row to show.
    return kind == 1 || (!m_parameters.isEmpty() && portLabelCount() > 0);
}

void HDante::buildPaletteEntries(QStandardItem *pNodeItem, int kind)
{
    if (!pNodeItem)
        return;
    // The item carries the node's address as a plain number, so it neither owns the node nor
    // notices its deletion.
    const QVariant self = QVariant::fromValue(quint64(reinterpret_cast<quintptr>(this)));
    if (kind == 1) {
        auto *pPanel =
            new QStandardItem(paletteIcon(QStringLiteral(":/images/CompletePanel.png")), m_label);
        pPanel->setData(self, PaletteNodeRole);
        pPanel->setFlags(m_itemFlags | Qt::ItemFlags(0x800) | Qt::ItemIsDragEnabled);
        pNodeItem->appendRow(pPanel);
        return;
    }
    // Parameter i belongs to port i.
    QList<QStandardItem *> ports;
    // Stops at the shorter of the two lists: five parameters and three labels give three port
    // rows.
    for (int i = 0; i < m_parameters.size() && i < portLabelCount(); ++i) {
        auto *pPort = new QStandardItem(portLabel(i));
        pPort->setFlags(m_itemFlags);
        CParameter *pParameter = m_parameters.at(i);
        auto *pItem = new QStandardItem(paletteIcon(pParameter->iconPath()), pParameter->text());
        pItem->setFlags(m_itemFlags | Qt::ItemFlags(0x400) | Qt::ItemIsDragEnabled);
        pItem->setData(self, PaletteNodeRole);
        pParameter->setItem(pItem);
        pPort->appendRow(pItem);
        ports.append(pPort);
    }
    // One row at a time: appendRows leaves the rows' own rows outside the
    // model when the entry is in one already.
    for (QStandardItem *pRow : std::as_const(ports))
        pNodeItem->appendRow(pRow);
}
