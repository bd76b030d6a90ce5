/*
 * Keeps a fader's knob, its level and its range in step. The knob counts in positions, and a level
 * is a position times m_step, so each value must be read in the right one of the two. A knob move
 * enters at outputValue, waits in m_pendingValue for the delay timer and leaves through the
 * amplifier binding or the protocol. Replies, linked widgets and amplifier polls come the other
 * way, set the QML value and record the level in m_lastValueSent. That field filters repeated
 * moves and is pulled back inside when the range changes, so setAttributes has to supply step and
 * range first.
 */
#include "WSlider.h"

#include "CAttributes.h"
#include "CControl.h"
#include "HNode.h"
#include "PProtocol.h"
#include "TTransform.h"
#include "UFileNumbers.h"
#include "WMeterSupport.h"
#include "WidgetsLogging.h"
#include "XmlWriter.h"

#include <QRegularExpression>

namespace {
const QString kLabel = QStringLiteral("*LABEL*");
const QString kTitle = QStringLiteral("*TITLE*");

// No parameter a fader drives goes this far; within it a position (value
// over a step of at least 0.02) still fits the knob's whole steps.
constexpr float MaxLevel = 1e6f;

// A fader value from the device tree or the property panel; an empty text is
// an unset one and reads 0 quietly, anything else unusable reads 0 and is
// listed in refused.
float readLevel(const QString &text, QStringList &refused)
{
    if (const std::optional<float> value = UFileNumbers::boundedFloat(text, -MaxLevel, MaxLevel))
        return *value;
    if (!text.isEmpty())
        refused << QLatin1Char('"') + text + QLatin1Char('"');
    return 0.0f;
}

void warnRefusedLevels(const CControl *control, const QString &what, const QStringList &refused)
{
    // One log line covers all texts refused in one reading; with nothing refused it stays silent.
    if (refused.isEmpty())
        return;
    qCWarning(lcWidgets).noquote() << QStringLiteral("Control \"%1\": %2 %3 not usable; 0 used.")
                                          .arg(control ? control->name() : QString(), what,
                                               refused.join(QStringLiteral(", ")));
}

// The range key of a room router or room combiner control, by its name.
QString combinerRangeKey(const QString &title, const QString &controlName)
{
    static const QList<QPair<QString, QString>> router = {
        {QStringLiteral("Program Level"), QStringLiteral("programLevel")},
        {QStringLiteral("Non-Mic Mix Level"), QStringLiteral("programMixLevel")},
        {QStringLiteral("Mic Mix Level"), QStringLiteral("micMixLevel")},
        {QStringLiteral("Master Volume"), QStringLiteral("masterVolume")},
        {QStringLiteral("Far End 1 Level"), QStringLiteral("teleconLevel1")},
    };
    static const QList<QPair<QString, QString>> combiner = {
        {QStringLiteral("Input Level"), QStringLiteral("inputLevel")},
        {QStringLiteral("Background Music Level"), QStringLiteral("bgmLevel")},
        {QStringLiteral("Output Level"), QStringLiteral("level")},
    };
    // Any other title reads the combiner table, so the caller must have checked the title. A name
    // found in neither row gives an empty key, and applyRangeLimits then keeps the limits it had.
    const auto &table = title == QLatin1String("Conference Room Router") ? router : combiner;
    for (const auto &row : table) {
        if (row.first == controlName)
            return row.second;
    }
    return QString();
}
} // namespace

WSlider::WSlider(QQuickItem *parent)
    : WWidget(parent)
{
    m_sendDelayTimer.setSingleShot(true);
    m_sendDelayTimer.setInterval(SendDelayMs);
    connect(&m_sendDelayTimer, &QTimer::timeout, this, &WSlider::onSendDelayTimerTimeout);
}

WSlider::~WSlider() = default;

void WSlider::init(QObject *) {}

void WSlider::setCanvasItem(QQuickItem *) {}

bool WSlider::hasProperties() const
{
    return true;
}

void WSlider::showProperties(CAttributes *) {}

float WSlider::displayValue(float position) const
{
    // In dB mode position -20 at a step of 0.5 shows -10. In percent mode the position is placed
    // within the range: -15 between -60 and 0 gives 45 * 100 / 60 = 75.
    if (!m_percentMode)
        return position * m_step;
    const float range = m_maximumPosition - m_minimumPosition;
    // A range without width has no percentage; show the bottom.
    if (range == 0.0f)
        return 0.0f;
    return (position - m_minimumPosition) * 100.0f / range;
}

// Send path

void WSlider::outputValue(int value)
{
    // Levels are compared, not positions: at a step of 0.5 knob position 4 is level 2. With 0 last
    // sent, a move to 4 waits as 2, a move on to 6 replaces it by 3, and a move back to 0 cancels
    // the send. The same knob position gives the same product, so the exact comparison with the
    // waiting level holds.
    const float candidate = float(value) * m_step;
    if (hasPendingValue()) {
        if (candidate == m_pendingValue)
            return;
        if (candidate == m_lastValueSent) {
            // Back where the device already is: the waiting value must not go.
            m_pendingValue = NoPending;
            m_sendDelayTimer.stop();
            m_position = value;
            return;
        }
    } else if (candidate == m_lastValueSent) {
        return;
    }
    m_pendingValue = candidate;
    m_position = value;
    // A running timer is not restarted. During a long drag the newest level goes out at each
    // timeout, instead of waiting until the hand rests.
    if (!m_sendDelayTimer.isActive())
        m_sendDelayTimer.start();
}

void WSlider::setIsSendNeeded(bool state)
{
    m_sendNeeded = state;
}

void WSlider::onSendDelayTimerTimeout()
{
    // A timeout without a waiting move, or during a link update, changes nothing.
    if (!hasPendingValue() || m_linkUpdate)
        return;
    // The level counts as sent from here on, whichever route below takes it, so that outputValue
    // treats a repeat of it as no change.
    m_lastValueSent = m_pendingValue;
    TTransform *target = transform();
    // An amplifier takes its gain through its own binding; the transform, the protocol and the
    // linked widget are then left out.
    if (target && sendAmplifierGain(m_pendingValue)) {
        m_pendingValue = NoPending;
        return;
    }
    if (target && protocol() && m_sendEnabled) {
        // The transform is filled before sendValue, which receives nothing else. With m_sendNeeded
        // off it is still filled, but neither the protocol nor the linked widget hears of the
        // move.
        target->setValue(m_pendingValue);
        target->setDisplayValue(displayValue(float(m_position)));
        if (m_sendNeeded) {
            protocol()->sendValue(target);
            if (WWidget *linked = linkedWidget())
                linked->linkValue(this);
        }
    }
    m_pendingValue = NoPending;
}

// Reply and link paths

void WSlider::processQueryResponse()
{
    TTransform *source = transform();
    if (!source) {
        qCWarning(lcWidgets) << "Cannot set state on WSlider with no TTransform";
        return;
    }
    applyReplyPosition(source, replyPosition(source), true);
}

float WSlider::presentValue(float position)
{
    return displayValue(position);
}

float WSlider::replyPosition(TTransform *source) const
{
    float reply = 0.0f;
    source->replyFloat(reply);
    // The reply is a level and is turned into a position before the clamp: -72 at a step of 0.5 is
    // -144, and with the bottom at -120 the knob stops there. Positions are not rounded to whole
    // steps here.
    const float position = reply / m_step;
    if (position < m_minimumPosition)
        return m_minimumPosition;
    if (position > m_maximumPosition)
        return m_maximumPosition;
    return position;
}

void WSlider::applyReplyPosition(TTransform *source, float position, bool subscriptionsStopSend)
{
    // A move waiting out its send delay is newer than any reply: the knob
    // stays and the move goes; the device's next reply shows it.
    if (hasPendingValue())
        return;
    // The text is made from the clamped position, so it agrees with the knob even when the device
    // reports a level outside the range.
    source->setDisplayValue(presentValue(position));
    // Sending stays off while knob and linked widget take over the reply, so that it is not
    // handled as a user's move. It is switched on again at the end, whereas m_sendNeeded, once
    // cleared below, stays off until setIsSendNeeded raises it.
    m_sendEnabled = false;
    // A subscribed value arrives unasked: it must not go back even while dragging.
    if (subscriptionsStopSend && protocol() && protocol()->subscriptionsActive())
        m_sendNeeded = false;
    setRootProperty("value", position);
    // The device holds this value now: a move back to what was last sent
    // (or to where a new range end put it) is a change and must go.
    m_lastValueSent = position * m_step;
    if (WWidget *linked = linkedWidget())
        linked->linkValue(this);
    m_sendEnabled = true;
}

void WSlider::linkValue(WWidget *source)
{
    followLink(source, true);
}

void WSlider::followLink(WWidget *source, bool log)
{
    // The widget that began the update is handed along unchanged, so a ring of links ends when it
    // comes round to its source.
    if (source == this)
        return;
    TTransform *values = transform();
    if (!values)
        return;
    float value = 0.0f;
    values->floatValue(value);
    // A second stop for rings: a fader already at this level neither moves nor passes it on.
    if (value == m_lastValueSent)
        return;
    if (m_pWidget) {
        if (log)
            qCDebug(lcWidgets) << "WSlider::linkValue setting value: " << value;
        // The transform holds a level and the knob wants a position, hence the division. Without a
        // QML item the level is not recorded here, but it still travels on to the next link.
        applyLinked("value", value / m_step);
        m_lastValueSent = value;
    }
    if (WWidget *linked = linkedWidget())
        linked->linkValue(source);
}

void WSlider::refreshFromNode()
{
    // The range and unit setters end here, so the linked widget receives the level and its text in
    // the new terms.
    pushLastValueToLink();
    resolveLabelPlaceholder();
}

void WSlider::pushLastValueToLink()
{
    TTransform *values = transform();
    if (!linkedWidget() || !values)
        return;
    // Nothing goes to the device: the last level is put into the transform, with a text in the
    // current units, and the linked widget is told.
    values->setValue(m_lastValueSent);
    values->setDisplayValue(presentValue(m_lastValueSent / m_step));
    linkedWidget()->linkValue(this);
}

void WSlider::setTransform(TTransform *transform)
{
    // m_pTransform still names the old transform here. Disconnecting after the base call could
    // miss it, and its replies would go on moving this knob.
    if (m_pTransform)
        disconnect(m_pTransform, &TTransform::replyValueReady, this,
                   &WSlider::processQueryResponse);
    WWidget::setTransform(transform);
    // A null transform has reached the base class by now; there is just nothing to connect to.
    if (!transform) {
        qCWarning(lcWidgets) << "Setting a null TTransform on" << metaObject()->className();
        return;
    }
    connect(transform, &TTransform::replyValueReady, this, &WSlider::processQueryResponse,
            Qt::UniqueConnection);
    WAmplifierBinding::followRestModel(this, &WSlider::onQrmRestPollResponse);
}

double WSlider::amplifierFraction(double dB)
{
    // Maps -60 to 0 dB linearly onto 0 to 1: -15 dB gives 45 / 60 = 0.75. Levels above 0 dB give
    // 1, those at or below -60 dB give 0. onQrmRestPollResponse holds the inverse, so the two must
    // change together.
    if (dB > 0.0)
        return 1.0;
    if (dB > -60.0)
        return (dB + 60.0) / 60.0;
    return 0.0;
}

bool WSlider::sendAmplifierGain(float dB)
{
    if (!isQrmDevice())
        return false;
    // True tells the caller that this is an amplifier, not that something was written:
    // m_sendEnabled is handed to the binding, and the protocol route is skipped either way.
    m_amplifier.writeGainFraction(this, amplifierFraction(double(dB)), m_sendEnabled);
    return true;
}

void WSlider::onQrmRestPollResponse(QrmRestModel model)
{
    // A poll may still carry the gain from before the latest move. It is dropped whole while the
    // binding guards or a move waits.
    if (m_amplifier.isGuarding() || hasPendingValue())
        return;
    const int channel = ioIndex();
    // The control's channel picks its entry in the polled list; a channel the list does not hold
    // leaves the knob alone.
    if (channel < 0 || channel >= model.channelGainPercents.size())
        return;
    // A gain of 0 reads as the smallest integer: the clamp shows it at the bottom.
    const int percent = qBound(0, model.channelGainPercents.at(channel), 100);
    // The percent is the fraction the dB rule wrote, 0 at -60 dB and 100 at 0 dB:
    // shown as that level, so a fader reaching above 0 dB shows what it sent.
    const float dB = float(percent) * 0.6f - 60.0f;
    // 75 percent is 0.75 * 60 - 60 = -15 dB, at a step of 0.5 position -30. The clamp keeps the
    // knob inside a range that is narrower than -60 to 0 dB.
    const float position = qBound(m_minimumPosition, dB / m_step, m_maximumPosition);
    m_sendEnabled = false;
    m_lastValueSent = position * m_step;
    setRootProperty("value", position);
    m_sendEnabled = true;
}

void WSlider::setNode(HNode *node)
{
    WWidget::setNode(node);
    if (!node)
        return;
    // Both spellings of the title count. Without a node the function has returned, and the flag
    // keeps its value.
    m_toneEqControl =
        node->title() == QLatin1String("Tone EQ") || node->title() == QLatin1String("ToneEQ");
    emit isToneEqControlChanged();
}

bool WSlider::isType(const QString &key) const
{
    // A key that merely contains the type key matches too. The empty test is needed because every
    // string contains the empty one.
    return !m_typeKey.isEmpty() && key.contains(m_typeKey);
}

QWidget *WSlider::createPropertiesDialog(QWidget *parent)
{
    return WWidget::createPropertiesDialog(parent);
}

// Elements and property ids

bool WSlider::processAttribute(const QString &name, const QString &text)
{
    if (!m_pWidget)
        return false;
    // The elements shared with other widgets are tried first; false at the end tells the caller
    // that the name is unknown here.
    if (processRect(name, text) || processIdLink(name, text) || processFraction(name, text))
        return true;
    // Accepted and ignored; saveXml writes a fixed "vertical" for it.
    if (name == QLatin1String("orient"))
        return true;
    if (name == QLatin1String("knobcolor")) {
        setRootColor("knobColor", text);
        return true;
    }
    if (name == QLatin1String("rotation")) {
        bool ok = false;
        // A text that is no whole number, such as "12.5", turns the fader to 0. Loading turns the
        // item and locks its size at 90, but does not rearrange the parts as setPropertyValue
        // does.
        const int degrees = text.toInt(&ok, 10);
        m_rotation = ok ? float(degrees) : 0.0f;
        setRootProperty("rotation", m_rotation);
        if (m_rotation == 90.0f && control())
            control()->setSizeLock(true);
    }
    return false;
}

bool WSlider::saveXml(XmlWriter *writer)
{
    if (!writer)
        return false;
    writer->writeStartElement(m_typeKey);
    WWidget::saveXml(writer);
    writer->writeTextElement(QStringLiteral("orient"), QStringLiteral("vertical"));
    writer->writeTextElement(QStringLiteral("knobcolor"), rootColorName("knobColor"));
    // An upright fader gets no rotation element, so a reader has to take its absence as 0.
    if (m_rotation != 0.0f)
        writer->writeTextElement(QStringLiteral("rotation"), QString::number(m_rotation, 'g', 6));
    writer->writeEndElement(m_typeKey);
    return true;
}

QString WSlider::minimumText() const
{
    // Read from the attributes in level units, not from m_minimumPosition, which counts steps.
    const CAttributes *attributes = controlAttributes();
    return attributes ? QString::number(attributes->minimum(), 'g', 6) : QString();
}

QString WSlider::maximumText() const
{
    const CAttributes *attributes = controlAttributes();
    return attributes ? QString::number(attributes->maximum(), 'g', 6) : QString();
}

QString WSlider::unitsName() const
{
    return m_percentMode ? tr("Percent") : tr("dB");
}

bool WSlider::rangePropertyValue(PropertyId id, QVariant &value) const
{
    // The result says whether the id belongs to the range family, not whether there is a value:
    // Minimum without attributes gives true and an empty text.
    switch (id) {
    case PropertyIds::Minimum:
        value = minimumText();
        return true;
    case PropertyIds::Maximum:
        value = maximumText();
        return true;
    case PropertyIds::Units:
        value = unitsName();
        return true;
    case PropertyIds::KnobColor:
        value = rootProperty("knobColor");
        return true;
    default:
        return false;
    }
}

bool WSlider::setRangePropertyValue(PropertyId id, const QVariant &value)
{
    switch (id) {
    case PropertyIds::Minimum:
        // A text that setMinimum refuses still counts as handled, so the id does not fall through
        // to the base class.
        setMinimum(value.toString());
        return true;
    case PropertyIds::Maximum:
        setMaximum(value.toString());
        return true;
    case PropertyIds::Units:
        setUnits(value.toString());
        return true;
    case PropertyIds::KnobColor:
        setRootProperty("knobColor", value);
        return true;
    default:
        return false;
    }
}

QVariant WSlider::propertyValue(PropertyId id) const
{
    QVariant value;
    if (rangePropertyValue(id, value))
        return value;
    if (id == PropertyIds::Rotation)
        return rootProperty("rotation");
    return WWidget::propertyValue(id);
}

void WSlider::setPropertyValue(PropertyId id, const QVariant &value)
{
    if (setRangePropertyValue(id, value))
        return;
    if (id == PropertyIds::Rotation) {
        // Has to be set before arrangeForRotation, which chooses the layout by it.
        m_rotation = float(value.toInt());
        arrangeForRotation();
        setRootProperty("rotation", m_rotation);
        return;
    }
    WWidget::setPropertyValue(id, value);
}

// Range and units

void WSlider::setAttributes(CAttributes *attributes)
{
    if (!m_pWidget || !attributes)
        return;
    // Steps below 0.02 become 1. This keeps the divisions by m_step finite and the positions
    // within MaxLevel / 0.02.
    m_step = attributes->step() < 0.02f ? 1.0f : attributes->step();
    m_lowerLimit = attributes->minimum();
    m_upperLimit = attributes->maximum();
    // The first call alone asks the node for limits and places the knob. Later calls take the
    // limits from the attributes' own range.
    const bool firstTime = !m_rangeReady;
    if (firstTime)
        applyRangeLimits(attributes);
    m_sendEnabled = false;
    m_minimumPosition = attributes->minimum() / m_step;
    m_maximumPosition = attributes->maximum() / m_step;
    const float position = m_lastValueSent / m_step;
    // A last level outside the range becomes the top: 5 with a range of -60 to 0 becomes 0. This
    // precedes the first setting of the knob, which uses the corrected level.
    if (position < m_minimumPosition || position > m_maximumPosition)
        m_lastValueSent = m_maximumPosition * m_step;
    if (firstTime) {
        setRootProperty("value", m_lastValueSent / m_step);
        m_rangeReady = true;
    }
    m_sendEnabled = true;
    // Other units leave m_percentMode as it is; applyUnits is where it can be switched off.
    if (attributes->units() == QLatin1String("pct")) {
        m_percentMode = true;
        attributes->setDecimals(0);
    }
    setRootProperty("maximumValue", m_maximumPosition);
    setRootProperty("minimumValue", m_minimumPosition);
    // True for a range symmetric about zero: -12 to 12 at a step of 0.5 gives -24 and 24. A range
    // of -60 to 0 is not bipolar.
    setRootProperty("bipolar", -m_maximumPosition == m_minimumPosition);
}

void WSlider::applyRangeLimits(CAttributes *attributes)
{
    HNode *bound = node();
    if (!bound || !attributes)
        return;
    const QString title = bound->title();
    const QString name = control() ? control()->name() : QString();
    QString rangeText;
    // The node's title decides where the limits come from: a range text found under a key, or,
    // when this turns false, the node's separate maximum and minimum texts.
    bool fromRange = true;
    if (isLinkTitle(title)) {
        rangeText = bound->rangeText(channelRangeKey(attributes->channelLabel()));
    } else if (title == QLatin1String("Tone EQ") || title == QLatin1String("ToneEQ")) {
        // The band is known just by the text of the label beside the fader. Any other text leaves
        // rangeText empty and so the limits untouched.
        WWidget *label = control() ? control()->findWidget(QStringLiteral("label")) : nullptr;
        const QString band = label ? label->text() : QString();
        if (band == QLatin1String("LOW"))
            rangeText = bound->rangeText(QStringLiteral("low"));
        else if (band == QLatin1String("MID"))
            rangeText = bound->rangeText(QStringLiteral("mid"));
        else if (band == QLatin1String("HIGH"))
            rangeText = bound->rangeText(QStringLiteral("high"));
    } else if (title == QLatin1String("Conference Room Router")
               || title == QLatin1String("Standard Room Combiner")) {
        const QString key = combinerRangeKey(title, name);
        if (!key.isEmpty())
            rangeText = bound->rangeText(key);
    } else {
        fromRange = false;
    }

    float upper = 0.0f;
    float lower = 0.0f;
    QStringList refused;
    if (fromRange) {
        const QStringList parts = rangeText.split(QLatin1Char(','));
        // The upper limit comes first: "12,-60" means 12 down to -60. An empty text splits into
        // one part, so an unknown key or band ends here with the former limits kept.
        if (parts.size() < 2)
            return;
        upper = readLevel(parts.at(0), refused);
        lower = readLevel(parts.at(1), refused);
    } else {
        upper = readLevel(bound->maxText(), refused);
        // A group has a fixed floor of -60, whatever its minimum text says.
        lower = title == QLatin1String("Group") ? -60.0f : readLevel(bound->minText(), refused);
    }
    warnRefusedLevels(control(), QStringLiteral("fader limits"), refused);
    m_upperLimit = upper;
    m_lowerLimit = lower;
    // Equal ends, such as two unset texts that both read 0, are not written to the attributes.
    // Nine significant digits bring a float back unchanged.
    if (upper != lower) {
        attributes->setAttribute(attributes->kind(), QStringLiteral("maxLimit"),
                                 QString::number(upper, 'g', 9));
        attributes->setAttribute(attributes->kind(), QStringLiteral("minLimit"),
                                 QString::number(lower, 'g', 9));
    }
}

bool WSlider::isLinkTitle(const QString &title)
{
    return title == QLatin1String("Veylink") || title == QLatin1String("NVALink");
}

QString WSlider::channelRangeKey(const QString &channelLabel) const
{
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    const QRegularExpressionMatch match = digit.match(channelLabel);
    // The first digit in the label names the level: "Input 3" gives "level3". A label without a
    // digit is looked up among the node's ports instead, and without a node the key is "level-1".
    if (match.hasMatch())
        return QStringLiteral("level") + match.captured(0);
    const int index = node() ? node()->portIndexOf(channelLabel) : -1;
    return QStringLiteral("level") + QString::number(index);
}

bool WSlider::acceptRangeEnd(CAttributes *attributes, const QString &text, bool minimum,
                             float &value)
{
    // A text that is no usable level changes nothing, as one outside the limits.
    QStringList refused;
    // An empty text is not refused: it reads 0 and is accepted when 0 lies within the limits. The
    // value is also written on failure, so callers may use it only after true.
    value = readLevel(text, refused);
    warnRefusedLevels(control(), minimum ? QStringLiteral("minimum") : QStringLiteral("maximum"),
                      refused);
    if (!refused.isEmpty() || value < m_lowerLimit || value > m_upperLimit)
        return false;
    // Member, QML end and attribute must change together. The first two count steps and the
    // attribute holds the level: -40 at a step of 0.5 is position -80.
    const float position = value / m_step;
    (minimum ? m_minimumPosition : m_maximumPosition) = position;
    setRootProperty(minimum ? "minimumValue" : "maximumValue", position);
    attributes->setAttribute(attributes->kind(),
                             minimum ? QStringLiteral("minimum") : QStringLiteral("maximum"),
                             QString::number(value, 'g', 9));
    return true;
}

void WSlider::setMinimum(const QString &text)
{
    CAttributes *attributes = controlAttributes();
    if (!attributes || !m_pWidget)
        return;
    float v = 0.0f;
    if (acceptRangeEnd(attributes, text, true, v)) {
        m_sendEnabled = false;
        // With the last level at -50, a new minimum of -40 moves level and knob to -40. A level
        // already above the new bottom stays where it is.
        if (v > m_lastValueSent) {
            // The level follows the raised bottom, not the top: a "-" press
            // must not jump to the other end of the range.
            m_lastValueSent = m_minimumPosition * m_step;
            qCDebug(lcWidgets) << "WSlider::setMinimum setting value: " << m_lastValueSent;
            setRootProperty("value", m_minimumPosition);
        }
        m_sendEnabled = true;
    }
    // Also runs after a refused text; the linked widget then gets the unchanged level again.
    refreshFromNode();
}

void WSlider::setMaximum(const QString &text)
{
    CAttributes *attributes = controlAttributes();
    if (!attributes || !m_pWidget)
        return;
    float v = 0.0f;
    if (acceptRangeEnd(attributes, text, false, v)) {
        m_sendEnabled = false;
        const float position = m_lastValueSent / m_step;
        // Here a level outside the range goes to the top: 6 with a new maximum of 0 becomes 0. The
        // knob is written below even when the level already fits.
        if (position < m_minimumPosition || position > m_maximumPosition)
            m_lastValueSent = m_maximumPosition * m_step;
        qCDebug(lcWidgets) << "WSlider::setMaximum setting value: " << m_lastValueSent;
        setRootProperty("value", m_lastValueSent / m_step);
        m_sendEnabled = true;
    }
    refreshFromNode();
}

void WSlider::setUnits(const QString &text)
{
    qCDebug(lcWidgets) << "setUnits: " << text;
    applyUnits(text);
}

void WSlider::applyUnits(const QString &text)
{
    // Compared with the same translated word that unitsName returns, so the panel's text works in
    // any language; every other text means dB. The mode is set before refreshFromNode, which
    // formats the level with it.
    m_percentMode = text == tr("Percent");
    CAttributes *attributes = controlAttributes();
    if (!attributes)
        return;
    if (m_percentMode) {
        attributes->setAttribute(attributes->kind(), QStringLiteral("units"),
                                 QStringLiteral("pct"));
        attributes->setDecimals(0);
    } else {
        attributes->setAttribute(attributes->kind(), QStringLiteral("units"), QString());
        attributes->setDecimals(1);
    }
    refreshFromNode();
}

QString WSlider::chassisText() const
{
    return node() ? node()->chassisName() : QString();
}

// Labels

bool WSlider::linkPortLabel(QString &text) const
{
    return WMeterSupport::linkPortLabel(node(), control(), text);
}

void WSlider::resolveLabelPlaceholder()
{
    CControl *owner = control();
    WWidget *label = owner ? owner->findWidget(QStringLiteral("label")) : nullptr;
    if (!label)
        return;
    const QString current = label->text();
    HNode *bound = node();
    // Texts without a placeholder are left alone, so a title the user typed survives repeated
    // calls.
    if (current == kLabel) {
        label->setTitle(owner->blockName());
    } else if (current.startsWith(kLabel)) {
        QString text = current;
        // Text after the placeholder is kept: "*LABEL* 2" on a block named "Amp" becomes "Amp 2".
        text.replace(kLabel, owner->blockName());
        if (bound && bound->teleconInputs() > 0)
            bound->replaceLabelPlaceholder(text, false);
        label->setTitle(text);
    } else if (current == kTitle) {
        // Without a node the control's own name is used. With one, the port's label is used if
        // found; otherwise the placeholder stays for a later call.
        QString port;
        if (!bound)
            label->setTitle(owner->name());
        else if (linkPortLabel(port))
            label->setTitle(port);
    }
}

void WSlider::arrangeForRotation()
{
    CControl *owner = control();
    if (!m_pWidget || !owner)
        return;
    WWidget *label = owner->findWidget(QStringLiteral("label"));
    WWidget *fader = owner->findWidget(QStringLiteral("slider"));
    WWidget *entry = owner->findWidget(QStringLiteral("textedit"));
    WWidget *frame = owner->findWidget(QStringLiteral("frame"));
    // The layout needs all four parts; if one is missing, or the label is of another class,
    // nothing moves.
    if (!label || !label->inherits("WLabel") || !fader || !entry || !frame)
        return;
    // All rectangles are read before the first is set, as each new place is computed from the old
    // sizes.
    const QRectF f = frame->pixelRect();
    const QRectF s = fader->pixelRect();
    const QRectF t = entry->pixelRect();
    const QRectF l = label->pixelRect();
    const float fw = float(f.width()), fh = float(f.height());
    const float sw = float(s.width()), sh = float(s.height());
    const float tw = float(t.width()), th = float(t.height());
    const float lw = float(l.width()), lh = float(l.height());
    // The centre stays while the sides swap: a frame of 40 by 200 at (100, 50) has its centre at
    // (120, 150), and its turned corner is (20, 130).
    const float cx = float(f.x()) + fw / 2.0f;
    const float cy = float(f.y()) + fh / 2.0f;
    // The frame turned about its centre.
    const float fx = cx - fh / 2.0f;
    const float fy = cy - fw / 2.0f;
    if (m_rotation == 0.0f) {
        // Upright, the parts are stacked: label, entry, fader. The sizes read are those of the
        // lying layout, so the fader's sides are swapped: 180 by 30 becomes 30 by 180. The
        // fractions repeat the stack, with the label down to 0.08, the entry to 0.16 and the fader
        // to 0.96.
        fader->setPixelRect(QRectF(cx - sh / 2.0f, fy + lh + th, sh, sw));
        entry->setPixelRect(QRectF(cx - tw / 2.0f, fy + lh, tw, th));
        label->setPixelRect(QRectF(cx - lw / 2.0f, fy, lw, lh));
        frame->setPixelRect(QRectF(fx, fy, qMax(qMax(lw, tw), sh), lh + th + 1.07f * sw));
        owner->setSizeLock(false);
        fader->setFractions(0.25f, 0.16f, 0.5f, 0.8f);
        entry->setFractions(0.1f, 0.08f, 0.8f, 0.08f);
        label->setFractions(0.0f, 0.0f, 1.0f, 0.08f);
    } else {
        // Any other rotation lays the fader down with the entry at its right end, centred on its
        // height. The entry is a ninth of the fader's length, 20 beside 180, which matches the
        // fractions 0.1 and 0.9. The label sits above, and the size is locked as it is when a file
        // sets 90.
        fader->setPixelRect(QRectF(fx, fy + lh, sh, sw));
        entry->setPixelRect(QRectF(fx + sh, fy + lh + sw / 2.0f - th / 2.0f, sh / 9.0f, th));
        label->setPixelRect(QRectF(float(l.x()), fy + lh - sw, lw, lh));
        frame->setPixelRect(QRectF(fx, fy + lh - sw, tw + sh, 1.2f * (lh + sw)));
        owner->setSizeLock(true);
        fader->setFractions(0.0f, 0.5f, 0.9f, 0.5f);
        entry->setFractions(0.9f, 0.476f, 0.1f, 0.465f);
        label->setFractions(0.4f, 0.0f, 0.2f, 0.5f);
    }
}
