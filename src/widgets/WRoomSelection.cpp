/*
 * Shows whether a room is combined and passes presses on to the room's node. Colours arrive from
 * the node by signal or query reply and meet in setRoomColor, where a colour other than the
 * no-combination one makes the tile selected. A press goes the other way, through the hit test to
 * the node, and messages the node emits leave through the tile's transform and protocol. The node
 * connections are kept in a list, so that rebinding or destruction can cut them.
 */
#include "WRoomSelection.h"

#include "CComposite.h"
#include "CControl.h"
#include "CDocument.h"
#include "HNode.h"
#include "HRCGroupInfo.h"
#include "PProtocol.h"
#include "TTransform.h"
#include "UFileNumbers.h"
#include "UMessageBox.h"
#include "XmlWriter.h"

namespace {
// The colour the tile takes as a preview of the combined look.
QString previewColor()
{
    // Takes the first entry, so the list of combination colours must not be empty.
    return HRCGroupInfo::combineColors().constFirst();
}
} // namespace

WRoomSelection::WRoomSelection(QQuickItem *parent)
    : WPolygon(parent)
    , m_roomColor(HRCGroupInfo::noComboColor())
{
}

WRoomSelection::~WRoomSelection()
{
    // In a destructor this call reaches this class's own version, the one that knows the stored
    // connections.
    disconnectNode();
}

bool WRoomSelection::saveXml(XmlWriter *writer)
{
    if (!writer)
        return false;
    writer->writeStartElement(m_typeKey);
    // Goes past WPolygon to the common part; the border, the vertices and the opacities are added
    // here, without the path and fieldcolor that processAttribute skips on reading.
    WWidget::saveXml(writer);
    writer->writeTextElement(QStringLiteral("bordercolor"), rootColorName("borderColor"));
    writer->writeFloatElement(QStringLiteral("borderwidth"), rootProperty("borderWidth").toFloat());
    writer->writeTextElement(QStringLiteral("polygon"), vertexText());
    writer->writeFloatElement(QStringLiteral("selectedOpacity"), m_selectedOpacity);
    writer->writeFloatElement(QStringLiteral("unselectedOpacity"), m_unselectedOpacity);
    writer->writeEndElement(m_typeKey);
    return true;
}

bool WRoomSelection::readOpacity(const QString &name, const QString &text, float &target)
{
    // A text refused for the range 0 to 1 leaves the target as it was: "1.7" keeps a default of
    // 0.3 and is noted at the control.
    if (const std::optional<float> value = UFileNumbers::boundedFloat(text, 0.0f, 1.0f))
        target = *value;
    else if (m_pControl)
        m_pControl->noteRefusedNumber(name, text);
    return true;
}

bool WRoomSelection::processAttribute(const QString &name, const QString &text)
{
    if (!m_pWidget)
        return false;
    if (processRect(name, text))
        return true;
    // Older files carry these for every polygon; a tile has no use for them.
    if (name == QLatin1String("path") || name == QLatin1String("fieldcolor"))
        return true;
    if (name == QLatin1String("selectedOpacity")) {
        readOpacity(name, text, m_selectedOpacity);
        emit selectedOpacityChanged();
        return true;
    }
    if (name == QLatin1String("unselectedOpacity")) {
        readOpacity(name, text, m_unselectedOpacity);
        emit unselectedOpacityChanged();
        return true;
    }
    return WPolygon::processAttribute(name, text);
}

void WRoomSelection::setRoomColor(const QString &color)
{
    if (color == m_roomColor)
        return;
    m_roomColor = color;
    // Keeps m_isSelected equal to "the colour is not the no-combination one". A change from one
    // combination colour to another therefore emits nothing.
    const bool selected = m_roomColor != HRCGroupInfo::noComboColor();
    if (selected != m_isSelected) {
        m_isSelected = selected;
        emit isSelectedChanged();
    }
}

void WRoomSelection::processQueryResponse()
{
    // Without a node the last colour stays.
    if (HNode *n = node())
        setRoomColor(n->roomColor(-1));
}

void WRoomSelection::onQueryResponseReady()
{
    processQueryResponse();
}

void WRoomSelection::onUpdateRoomColor(QString color, int)
{
    // The room node has already kept only its own room's colour.
    setRoomColor(color);
}

void WRoomSelection::onSendMessage(QString message, int)
{
    TTransform *t = transform();
    PProtocol *p = protocol();
    if (!t || !p || message.isEmpty() || !isPlaced())
        return;
    // sendValue is given just the transform, so the text has to be in it first.
    t->setValueText(message);
    p->sendValue(t);
}

void WRoomSelection::onShowErrorDialog(QString message, int)
{
    // Only a tile on the application's panels shows it; the refusal names
    // rooms of the design file, and the box shows them as plain text.
    if (!controlModel() || !isPlaced())
        return;
    UMessageBox::warning(nullptr, tr("Room Combine Failure"), message);
}

bool WRoomSelection::isPlaced() const
{
    // An undone drop, a delete or a cut keeps the tile, still bound to its
    // room, for a redo, an undo or a paste: it must not send the room's
    // commands a second time.
    CControl *c = control();
    return c && c->parentComposite() && c->parentComposite()->contains(c);
}

bool WRoomSelection::outputPressed(float x, float y)
{
    CDocument *model = controlModel();
    if (!model)
        return true;
    // While connectInd contains "red" the press counts as handled, but the node is not told.
    if (model->qmlProperty("connectInd").toString().contains(QLatin1String("red")))
        return true;
    if (containsPoint(x, y)) {
        if (HNode *n = node())
            n->controlClicked();
    }
    return true;
}

void WRoomSelection::applyShowSelected()
{
    // The preview shares the setter with the live colours and replaces the current one; switched
    // off, the tile looks uncombined until the node's next colour.
    setRoomColor(m_showSelected ? previewColor() : HRCGroupInfo::noComboColor());
}

void WRoomSelection::setNode(HNode *n)
{
    // Must come before the new connections are stored, or the tile would go on answering its
    // former room, or handle each message twice when bound to the same node again.
    disconnectNode();
    WWidget::setNode(n);
    if (!n)
        return;
    // Colours are queued and reach the tile from the event loop, after the emitting code has
    // finished; messages and errors run at once when both objects live in one thread.
    m_nodeConnections << connect(n, &HNode::queryResponseReady, this,
                                 &WRoomSelection::onQueryResponseReady, Qt::QueuedConnection)
                      << connect(n, &HNode::updateRoomColor, this,
                                 &WRoomSelection::onUpdateRoomColor, Qt::QueuedConnection)
                      << connect(n, &HNode::sendMessage, this, &WRoomSelection::onSendMessage)
                      << connect(n, &HNode::showErrorDialog, this,
                                 &WRoomSelection::onShowErrorDialog);
}

void WRoomSelection::disconnectNode()
{
    for (const QMetaObject::Connection &c : std::as_const(m_nodeConnections))
        disconnect(c);
    m_nodeConnections.clear();
}

QWidget *WRoomSelection::createPropertiesDialog(QWidget *parent)
{
    // Opening the dialog puts the tile into the look m_showSelected asks for, in place of the
    // room's live colour.
    applyShowSelected();
    return WWidget::createPropertiesDialog(parent);
}

QVariant WRoomSelection::propertyValue(PropertyId id) const
{
    switch (id) {
    case PropertyIds::SelectedOpacity:
        return m_selectedOpacity;
    case PropertyIds::UnselectedOpacity:
        return m_unselectedOpacity;
    case PropertyIds::ShowSelected:
        return m_showSelected;
    default:
        return WPolygon::propertyValue(id);
    }
}

void WRoomSelection::setPropertyValue(PropertyId id, const QVariant &value)
{
    switch (id) {
    case PropertyIds::SelectedOpacity:
        m_selectedOpacity = value.toFloat();
        emit selectedOpacityChanged();
        break;
    case PropertyIds::UnselectedOpacity:
        m_unselectedOpacity = value.toFloat();
        emit unselectedOpacityChanged();
        break;
    case PropertyIds::ShowSelected:
        m_showSelected = value.toBool();
        applyShowSelected();
        break;
    default:
        WPolygon::setPropertyValue(id, value);
    }
}

QPointF WRoomSelection::pressToShape(float x, float y) const
{
    // Has to agree with outputPressed, which also takes zone coordinates as those of the shape.
    return QPointF(x, y);
}
