/*
 * Shows which combination of a room-combining group is selected and passes presses on to the group
 * node. Seven built-in colours serve until setNode brings the node's own list, which is then
 * followed through a single connection until disconnectNode drops it. The index is read from the
 * node each time, so no copy here can fall out of step with it.
 */
#include "WComboSelection.h"

#include "CControl.h"
#include "HNode.h"
#include "UFileNumbers.h"
#include "XmlWriter.h"

#include <limits>

WComboSelection::WComboSelection(QQuickItem *parent)
    : WWidget(parent)
    , m_comboColors({QStringLiteral("crimson"), QStringLiteral("orange"), QStringLiteral("yellow"),
                     QStringLiteral("lime"), QStringLiteral("skyblue"), QStringLiteral("orchid"),
                     QStringLiteral("sienna")})
{
}

WComboSelection::~WComboSelection()
{
    disconnectNode();
}

bool WComboSelection::saveXml(XmlWriter *writer)
{
    if (!writer)
        return false;
    writer->writeStartElement(m_typeKey);
    WWidget::saveXml(writer);
    writer->writeIntElement(QStringLiteral("sideMargins"), m_sideMargins);
    writer->writeEndElement(m_typeKey);
    return true;
}

bool WComboSelection::processAttribute(const QString &name, const QString &text)
{
    if (!m_pWidget)
        return false;
    if (processRect(name, text) || processFraction(name, text))
        return true;
    if (name == QLatin1String("sideMargins")) {
        setSideMarginsText(text);
        return true;
    }
    return false;
}

void WComboSelection::setSideMarginsText(const QString &text)
{
    // File and property dialog both end here and are treated alike: " 12 " gives 12, and text that
    // yields no int gives 0.
    m_sideMargins = int(UFileNumbers::integer(text.trimmed(), std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max())
                            .value_or(0));
    emit sideMarginsChanged();
}

void WComboSelection::setControl(CControl *control)
{
    WWidget::setControl(control);
    // The squares need room, so the control's minimum size is raised for 15 by 40.
    if (control)
        control->growMinimum(MinimumWidth, MinimumHeight);
}

void WComboSelection::setNode(HNode *n)
{
    // The former node is let go first. Otherwise its colour changes would still arrive here, and
    // setting the same node again would add a second connection.
    disconnectNode();
    WWidget::setNode(n);
    if (!n)
        return;
    // The signal reports later changes only, so the present list is fetched once by hand.
    onUpdateComboColorList();
    m_colorConnection =
        connect(n, &HNode::updateComboColorList, this, &WComboSelection::onUpdateComboColorList);
}

void WComboSelection::disconnectNode()
{
    // Disconnecting an empty handle does nothing, so this may run repeatedly, as it does from
    // setNode and again from the destructor.
    disconnect(m_colorConnection);
    m_colorConnection = {};
}

void WComboSelection::onUpdateComboColorList()
{
    HNode *n = node();
    if (!n)
        return;
    // The count property shares this signal, so a list of another length also updates the number
    // of squares.
    m_comboColors = n->comboColorList();
    emit comboColorsChanged();
}

int WComboSelection::selectedIndex() const
{
    HNode *n = node();
    // Without a node the first square counts as selected.
    return n ? n->selectedCombo() : 0;
}

void WComboSelection::setSelectedIndex(int index)
{
    if (HNode *n = node())
        n->setSelectedCombo(index);
}

QString WComboSelection::getComboColor(int index) const
{
    // The list asks only for its own entries; anything else has no colour.
    return m_comboColors.value(index);
}

void WComboSelection::selectorClicked(int index)
{
    HNode *n = node();
    if (!n)
        return;
    n->setSelectedCombo(index);
    // The frame reads the node's value again, whatever the node kept.
    emit selectedIndexChanged();
}

QWidget *WComboSelection::createPropertiesDialog(QWidget *parent)
{
    return WWidget::createPropertiesDialog(parent);
}

QVariant WComboSelection::propertyValue(PropertyId id) const
{
    if (id == PropertyIds::SideMargins)
        return m_sideMargins;
    return WWidget::propertyValue(id);
}

void WComboSelection::setPropertyValue(PropertyId id, const QVariant &value)
{
    if (id == PropertyIds::SideMargins)
        setSideMarginsText(value.toString());
    else
        WWidget::setPropertyValue(id, value);
}
