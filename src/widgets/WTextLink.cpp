/*
 * Sends a fixed index to the device on a click and records the index the device reports back. The
 * index and label come from the panel file or the node through processAttribute; outputClicked
 * writes m_index to the transform, and replies reach processQueryResponse through the connection
 * made in setTransform. Several overrides call WWidget directly to bypass the button's own
 * handling, while other attributes and properties still fall through to WButton.
 */
#include "WTextLink.h"

#include "HNode.h"
#include "PProtocol.h"
#include "TTransform.h"
#include "WidgetsLogging.h"
#include "XmlWriter.h"

namespace {
// Text that is not a whole decimal number gives 0, not the unset index -1: "3" gives 3, "3a" and
// "" give 0.
int toInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}
} // namespace

WTextLink::WTextLink(QQuickItem *parent)
    : WButton(parent)
{
}

WTextLink::~WTextLink() = default;

void WTextLink::init(QObject *) {}

void WTextLink::setCanvasItem(QQuickItem *) {}

bool WTextLink::providesName() const
{
    return true;
}

QWidget *WTextLink::createPropertiesDialog(QWidget *parent)
{
    return WWidget::createPropertiesDialog(parent);
}

QString WTextLink::buttonModeText() const
{
    if (!m_pWidget)
        return QString();
    return rootProperty("buttonMode").toBool() ? tr("Button") : tr("Blank");
}

// Binding and value flow

void WTextLink::setNode(HNode *node)
{
    // The button's own reload rule reads texts a link does not have.
    WWidget::setNode(node);
    // Dropped before connecting again, so a change of node leaves no link to the old one and a
    // repeated call does not double the slot.
    disconnect(m_linkReloadConnection);
    if (node)
        m_linkReloadConnection =
            connect(node, &HNode::labelChangedByReload, this, &WTextLink::onLabelChangedByReload);
}

void WTextLink::disconnectNode()
{
    disconnect(m_linkReloadConnection);
}

void WTextLink::setTransform(TTransform *transform)
{
    WWidget::setTransform(transform);
    // A second connection to the same transform would run processQueryResponse twice for one
    // reply. The source is a QPointer, so it turns null when the transform is destroyed and a new
    // object at the same address is not mistaken for it.
    if (!transform || (m_pLinkReplySource == transform && m_linkReplyConnection))
        return;
    disconnect(m_linkReplyConnection);
    m_linkReplyConnection =
        connect(transform, &TTransform::replyValueReady, this, &WTextLink::processQueryResponse);
    m_pLinkReplySource = transform;
}

void WTextLink::outputClicked()
{
    if (!m_pWidget)
        return;
    // m_current is left alone here: with m_index 3 and m_current 1, a click sends 3, and m_current
    // changes only when a reply is processed.
    sendThroughTransform([this](TTransform *transform) { transform->setIntValue(m_index); });
}

void WTextLink::processQueryResponse()
{
    if (!m_pWidget || !m_pTransform)
        return;
    int value = m_current;
    m_pTransform->replyInt(value);
    m_current = value;
    applyReply("current", m_current);
}

void WTextLink::onLabelChangedByReload(QString oldLabel, QString newLabel)
{
    // Only a text that still equals the old label follows the rename; a text set by hand stays.
    if (m_pWidget && rootProperty("text").toString() == oldLabel)
        setRootProperty("text", newLabel);
}

// The panel file

bool WTextLink::processAttribute(const QString &name, const QString &text)
{
    if (name == QLatin1String("text")) {
        if (m_pWidget && node()) {
            // "?" stands for the node's label and is replaced at once, so saveXml later writes the
            // label itself.
            setRootProperty("text", text == QLatin1String("?") ? node()->label() : text);
            setRootProperty("hasText", true);
        }
        return true;
    }
    if (name == QLatin1String("index")) {
        if (m_pWidget && node()) {
            // The element's text is ignored and the node's index is taken, whereas "paramidx"
            // below takes the number from the text. Both set m_index, so the one read last wins.
            m_index = node()->index();
            setRootProperty("index", m_index);
        }
        return true;
    }
    if (name == QLatin1String("paramidx")) {
        if (m_pWidget) {
            m_index = toInt(text);
            setRootProperty("index", m_index);
        }
        return true;
    }
    if (name == QLatin1String("scale")) {
        if (m_pWidget) {
            setRootProperty("hasText", true);
            setRootProperty("hasImage", false);
        }
        return true;
    }
    if (name == QLatin1String("buttonmode")) {
        if (m_pWidget)
            setRootProperty("buttonMode", text == tr("Button"));
        return true;
    }
    return WButton::processAttribute(name, text);
}

bool WTextLink::saveXml(XmlWriter *writer)
{
    if (!writer || !m_pWidget)
        return false;
    writer->writeStartElement(m_typeKey);
    // The base class is called past WButton, and the button's elements are added below by
    // writeButtonElements, between this link's own.
    WWidget::saveXml(writer);
    if (rootProperty("hasText").toBool())
        writer->writeTextElement(QStringLiteral("text"), rootProperty("text").toString());
    writer->writeIntElement(QStringLiteral("paramidx"), m_index);
    writeButtonElements(writer);
    writer->writeTextElement(QStringLiteral("buttonmode"), buttonModeText());
    writer->writeEndElement(m_typeKey);
    return true;
}

// Property ids

QVariant WTextLink::propertyValue(PropertyId id) const
{
    if (id == PropertyIds::ButtonMode)
        return buttonModeText();
    return WButton::propertyValue(id);
}

void WTextLink::setPropertyValue(PropertyId id, const QVariant &value)
{
    if (id == PropertyIds::ButtonMode) {
        if (m_pWidget)
            setRootProperty("buttonMode", value.toString() == tr("Button"));
        return;
    }
    WButton::setPropertyValue(id, value);
}
