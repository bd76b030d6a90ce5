/*
 * Turns button positions into levels, sends them and shows them as text. A position counts steps,
 * so the level is the position times m_step, and dividing by m_step leads back. outputValue sets
 * the position and the pending level; sendPending then records that level in m_lastValueSent and
 * passes it to the amplifier or the protocol. Refreshes and range changes draw from
 * m_lastValueSent, so it has to agree with the value the root shows. A text with a placeholder is
 * kept as read until refreshFromNode resolves it.
 */
#include "WLevelButtons.h"

#include "CAttributes.h"
#include "CControl.h"
#include "HNode.h"
#include "PProtocol.h"
#include "WMeterSupport.h"
#include "TTransform.h"
#include "XmlWriter.h"

namespace {
const QString kLabel = QStringLiteral("*LABEL*");
const QString kTitle = QStringLiteral("*TITLE*");
} // namespace

WLevelButtons::WLevelButtons(QQuickItem *parent)
    : WSlider(parent)
{
}

WLevelButtons::~WLevelButtons() = default;

// Text that is no decimal integer, such as "true" or an empty string, reads as 0.
int WLevelButtons::readInt(const QString &text) const
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

float WLevelButtons::showValueText(float position)
{
    // Percent mode rounds to whole numbers, so 42.4 shows as "42%"; otherwise one decimal is kept,
    // so -12.34 shows as "-12.3".
    const float shown = displayValue(position);
    const QString text = m_percentMode ? QString::number(shown, 'f', 0) + QLatin1Char('%')
                                       : QString::number(shown, 'f', 1);
    setRootProperty("valueText", text);
    return shown;
}

// Send path: no delay and no comparison, so a press at an end of the range
// sends that end again.

void WLevelButtons::outputValue(int value)
{
    m_position = value;
    // With a step of 0.5, position -20 becomes a level of -10.
    m_pendingValue = float(value) * m_step;
    sendPending();
    if (WWidget *linked = linkedWidget())
        linked->linkValue(this);
}

void WLevelButtons::sendPending()
{
    // The level is recorded before a route is tried, so a refresh shows it even when no transform
    // is bound.
    m_lastValueSent = m_pendingValue;
    TTransform *target = transform();
    // An amplifier that takes the level ends the send here; going on would pass the same level to
    // the protocol as well.
    if (target && sendAmplifierGain(m_pendingValue)) {
        m_pendingValue = NoPending;
        return;
    }
    // setMinimum and setMaximum clear m_sendEnabled while they write the root's value, so an
    // output arriving meanwhile does not reach the protocol.
    if (target && protocol() && m_sendEnabled) {
        target->setValue(m_pendingValue);
        target->setDisplayValue(showValueText(float(m_position)));
        protocol()->sendValue(target);
        if (WWidget *linked = linkedWidget())
            linked->linkValue(this);
    }
    m_pendingValue = NoPending;
}

void WLevelButtons::processQueryResponse()
{
    if (TTransform *source = transform())
        applyReplyPosition(source, replyPosition(source), false);
}

float WLevelButtons::presentValue(float position)
{
    return showValueText(position);
}

void WLevelButtons::linkValue(WWidget *source)
{
    followLink(source, false);
}

void WLevelButtons::refreshFromNode()
{
    pushLastValueToLink();
    resolveLabelPlaceholder();
    showValueText(m_lastValueSent / m_step);
}

void WLevelButtons::setNode(HNode *node)
{
    WWidget::setNode(node);
    WMeterSupport::followRenames(this, node, m_reloadConnection);
}

void WLevelButtons::disconnectNode()
{
    disconnect(m_reloadConnection);
}

void WLevelButtons::onLabelChangedByReload(QString oldLabel, QString newLabel)
{
    const QString text = WMeterSupport::renamed(this->text(), oldLabel, newLabel);
    if (!text.isNull())
        setText(text);
}

void WLevelButtons::resolveLabelPlaceholder()
{
    CControl *owner = control();
    if (!owner || !m_pWidget)
        return;
    const QString current = text();
    HNode *bound = node();
    QString result = current;
    // A text that is only the placeholder waits for a node, then takes the linked port's label or,
    // failing that, the block name.
    if (current == kLabel) {
        if (!bound)
            return;
        if (!linkPortLabel(result))
            result = owner->blockName();
    } else if (current.startsWith(kLabel)) {
        // With the block name "Amp 1", "*LABEL* Gain" becomes "Amp 1 Gain". A text that has the
        // placeholder only further in does not get here and stays unchanged.
        result.replace(kLabel, owner->blockName());
        if (bound && bound->teleconInputs() > 0)
            bound->replaceLabelPlaceholder(result, false);
    } else if (current == kTitle) {
        // Only a control without a node falls back to its own name; a bound one without a port
        // label keeps the placeholder, so that a later refresh can try again.
        if (!bound)
            result = owner->name();
        else if (!linkPortLabel(result))
            return;
    } else {
        return;
    }
    setRootProperty("text", result);
}

// Elements and property ids

bool WLevelButtons::processAttribute(const QString &name, const QString &text)
{
    if (!m_pWidget)
        return false;
    if (processRect(name, text) || processIdLink(name, text) || processFraction(name, text))
        return true;
    if (name == QLatin1String("knobcolor")) {
        setRootColor("knobColor", text);
        return true;
    }
    if (name == QLatin1String("text")) {
        // Placeholders wait for the refresh after binding.
        setRootProperty("text", text);
        return false;
    }
    if (name == QLatin1String("hasBorder") || name == QLatin1String("isCircularEnabled")) {
        // The element's name is also the property's name. The Latin-1 copy lives until the call
        // returns, which keeps the pointer valid.
        setRootProperty(name.toLatin1().constData(), readInt(text));
        return true;
    }
    return false;
}

bool WLevelButtons::saveXml(XmlWriter *writer)
{
    if (!writer)
        return false;
    writer->writeStartElement(m_typeKey);
    WWidget::saveXml(writer);
    writer->writeTextElement(QStringLiteral("knobcolor"), rootColorName("knobColor"));
    writer->writeTextElement(QStringLiteral("text"), text());
    writer->writeIntElement(QStringLiteral("hasBorder"), rootProperty("hasBorder").toInt());
    writer->writeIntElement(QStringLiteral("isCircularEnabled"),
                            rootProperty("isCircularEnabled").toInt());
    writer->writeEndElement(m_typeKey);
    return true;
}

QVariant WLevelButtons::propertyValue(PropertyId id) const
{
    QVariant value;
    if (rangePropertyValue(id, value))
        return value;
    if (id == PropertyIds::Circular)
        return rootProperty("isCircularEnabled");
    // Past the fader: the level buttons do not turn.
    return WWidget::propertyValue(id);
}

void WLevelButtons::setPropertyValue(PropertyId id, const QVariant &value)
{
    if (setRangePropertyValue(id, value))
        return;
    if (id == PropertyIds::Circular)
        setRootProperty("isCircularEnabled", value);
    else
        WWidget::setPropertyValue(id, value);
}

void WLevelButtons::setMinimum(const QString &text)
{
    CAttributes *attributes = controlAttributes();
    if (!attributes || !m_pWidget)
        return;
    float v = 0.0f;
    if (acceptRangeEnd(attributes, text, true, v)) {
        m_sendEnabled = false;
        // The comparison is made in positions: with a step of 0.5 and a last level of -40 the
        // position is -80, so a new bottom at position -60 lifts the level to -30.
        if (m_minimumPosition > m_lastValueSent / m_step) {
            // The level follows the raised bottom: the next "-" press then
            // stays at the bottom instead of sending the top less one step.
            m_lastValueSent = m_minimumPosition * m_step;
            setRootProperty("value", m_minimumPosition);
        }
        m_sendEnabled = true;
    }
    refreshFromNode();
}

void WLevelButtons::setMaximum(const QString &text)
{
    CAttributes *attributes = controlAttributes();
    if (!attributes || !m_pWidget)
        return;
    float v = 0.0f;
    if (acceptRangeEnd(attributes, text, false, v)) {
        m_sendEnabled = false;
        // A lowered top pulls the level down with it: with a step of 0.5, a last level of 10 is
        // position 20, and a top at position 12 makes it 6.
        if (m_lastValueSent / m_step > m_maximumPosition)
            m_lastValueSent = m_maximumPosition * m_step;
        setRootProperty("value", m_lastValueSent / m_step);
        m_sendEnabled = true;
    }
    // Runs for a refused range end too, so the text again shows the level in force.
    refreshFromNode();
}

void WLevelButtons::setUnits(const QString &text)
{
    applyUnits(text);
}
