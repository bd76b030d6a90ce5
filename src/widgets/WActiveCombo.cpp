/*
 * Shows the names of the rooms combined with a room, taken from the bound node. Each reply
 * signalled by the node leads, through a queued connection, to processQueryResponse, which fetches
 * the names and reports a change only when the joined list differs. The colours, border and scale
 * live on the root item, while the separator and margins are members with their own signals. The
 * panel file and the property ids share the same parsing helpers for scale and margins, so both
 * follow the same limits.
 */
#include "WActiveCombo.h"

#include "CControl.h"
#include "HNode.h"
#include "UFileNumbers.h"
#include "XmlWriter.h"

#include <limits>

WActiveCombo::WActiveCombo(QQuickItem *parent)
    : WWidget(parent)
{
}

WActiveCombo::~WActiveCombo()
{
    // A virtual call made in a destructor runs this class's own version, which is the one that
    // drops the reply connection.
    disconnectNode();
}

bool WActiveCombo::saveXml(XmlWriter *writer)
{
    if (!writer)
        return false;
    writer->writeStartElement(m_typeKey);
    // The base writes its elements first, inside this widget's element; the start and end calls
    // must use the same key.
    WWidget::saveXml(writer);
    writer->writeTextElement(QStringLiteral("color"), rootColorName("textColor"));
    writer->writeTextElement(QStringLiteral("bordercolor"), rootColorName("borderColor"));
    writer->writeFloatElement(QStringLiteral("borderwidth"), rootProperty("borderWidth").toFloat());
    writer->writeTextElement(QStringLiteral("separator"), m_separator);
    writer->writeIntElement(QStringLiteral("sideMargins"), m_sideMargins);
    writer->writeTextElement(QStringLiteral("scale"),
                             QString::number(rootProperty("textScale").toFloat(), 'g', 6));
    writer->writeEndElement(m_typeKey);
    return true;
}

bool WActiveCombo::processAttribute(const QString &name, const QString &text)
{
    if (!m_pWidget)
        return false;
    // Geometry names are offered to the shared handlers first. A false result at the end tells the
    // caller that the name is unknown here.
    if (processRect(name, text) || processFraction(name, text))
        return true;
    if (name == QLatin1String("color")) {
        setRootColor("textColor", text);
        return true;
    }
    if (name == QLatin1String("scale")) {
        setTextScale(text);
        return true;
    }
    if (name == QLatin1String("bordercolor") || name == QLatin1String("borderwidth"))
        return processFillAndBorder(name, text);
    if (name == QLatin1String("separator")) {
        m_separator = text;
        emit separatorChanged();
        return true;
    }
    if (name == QLatin1String("sideMargins")) {
        setSideMarginsText(text);
        return true;
    }
    if (name == QLatin1String("autosize")) {
        // Only the exact lower-case word switches it on.
        setRootProperty("autoSize", text == QLatin1String("true"));
        return true;
    }
    return false;
}

void WActiveCombo::setTextScale(const QString &text)
{
    // Text that gives no number from 0 to 100 leaves the old scale in place and is noted on the
    // control, if there is one. "250" is refused, not cut to 100.
    if (const std::optional<float> scale = UFileNumbers::boundedFloat(text, 0.0f, MaxTextScale))
        setRootProperty("textScale", *scale);
    else if (CControl *owner = control())
        owner->noteRefusedNumber(QStringLiteral("scale"), text);
}

QString WActiveCombo::scaleText() const
{
    // A whole number gets a decimal part, so 2 reads "2.0" while 1.25 stays "1.25". saveXml writes
    // the plain form without it.
    QString text = QString::number(rootProperty("textScale").toFloat(), 'g', 6);
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text;
}

void WActiveCombo::setSideMarginsText(const QString &text)
{
    // Unlike a refused scale, text that is not an integer resets the margins to 0. The signal goes
    // out even when the value is the same.
    m_sideMargins = int(UFileNumbers::integer(text.trimmed(), std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max())
                            .value_or(0));
    emit sideMarginsChanged();
}

void WActiveCombo::processQueryResponse()
{
    HNode *n = node();
    if (!n)
        return;
    // The room node passes its own room; the -1 is not used.
    QStringList names;
    n->roomsInCombo(-1, names);
    // The list is stored before the signal, so a reader reacting to it gets the new names. The
    // joined text is only for comparison: a second reply with "A,B" after "A,B" stays silent.
    m_roomNames = names;
    const QString joined = m_roomNames.join(QLatin1Char(','));
    if (joined != m_roomNamesText) {
        m_roomNamesText = joined;
        emit otherRoomNamesChanged();
    }
}

void WActiveCombo::onQueryResponseReady()
{
    processQueryResponse();
}

void WActiveCombo::setControl(CControl *control)
{
    WWidget::setControl(control);
    if (control)
        control->growMinimum(MinimumWidth, MinimumHeight);
}

void WActiveCombo::setNode(HNode *n)
{
    // The old connection goes first, so replies from a former node no longer arrive and binding
    // the same node twice does not refresh twice. The queued connection runs the slot from the
    // event loop, after the node's emitting code has returned. A null node leaves no connection.
    disconnectNode();
    WWidget::setNode(n);
    if (n)
        m_replyConnection = connect(n, &HNode::queryResponseReady, this,
                                    &WActiveCombo::onQueryResponseReady, Qt::QueuedConnection);
}

void WActiveCombo::disconnectNode()
{
    disconnect(m_replyConnection);
    m_replyConnection = {};
}

QWidget *WActiveCombo::createPropertiesDialog(QWidget *parent)
{
    return WWidget::createPropertiesDialog(parent);
}

QVariant WActiveCombo::propertyValue(PropertyId id) const
{
    switch (id) {
    case PropertyIds::Separator:
        return m_separator;
    case PropertyIds::SideMargins:
        return m_sideMargins;
    case PropertyIds::TextScale:
        return scaleText();
    default:
        return WWidget::propertyValue(id);
    }
}

void WActiveCombo::setPropertyValue(PropertyId id, const QVariant &value)
{
    switch (id) {
    case PropertyIds::Separator:
        m_separator = value.toString();
        emit separatorChanged();
        break;
    case PropertyIds::SideMargins:
        setSideMarginsText(value.toString());
        break;
    case PropertyIds::TextScale:
        setTextScale(value.toString());
        break;
    default:
        WWidget::setPropertyValue(id, value);
    }
}
