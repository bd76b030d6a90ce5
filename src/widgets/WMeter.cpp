/*
 * Shows a level as a bar of three colour bands with a peak mark, all placed as fractions of the
 * scale's range. Readings come either as replies to polling, handled in processQueryResponse, or
 * as a pushed stream, handled in onQrmWebSocketUpdate; setTransform decides which one is
 * connected. Both work out the band lengths and the peak and pass them to show, which drops
 * unchanged values, and on to write, which remembers where each property lives. One timer polls,
 * one checks visibility and one lowers the peak once replies stop coming. m_peakLevel is shared by
 * these paths and goes back to the bottom of the scale in resetDisplay.
 */
#include "WMeter.h"
#include "WAmplifierBinding.h"

#include "CAttributes.h"
#include "CControl.h"
#include "HNode.h"
#include "TTransform.h"
#include "WMeterSupport.h"
#include "PProtocol.h"
#include "WidgetsLogging.h"
#include "XmlWriter.h"

#include <algorithm>
#include <iterator>

// Each colour is built from its text once, on first use, and then handed out by reference, so a
// reading costs no colour parsing.
const QColor &WMeter::grey()
{
    static const QColor colour(QStringLiteral("#C3C3C3"));
    return colour;
}

const QColor &WMeter::green()
{
    static const QColor colour(QStringLiteral("#21f321"));
    return colour;
}

const QColor &WMeter::yellow()
{
    static const QColor colour(QStringLiteral("#fff780"));
    return colour;
}

const QColor &WMeter::orange()
{
    static const QColor colour(QStringLiteral("#ff8000"));
    return colour;
}

WMeter::WMeter(QQuickItem *parent)
    : WWidget(parent)
{
    // This pace holds until setMeterRate is given a rate that yields a positive interval.
    m_pollTimer.setInterval(250);
    m_visibilityTimer.setInterval(VisibilityCheckMs);
    // NaN equals nothing, not even itself, so the first show of each number is written whatever
    // its value.
    std::fill(std::begin(m_shownNumber), std::end(m_shownNumber), qQNaN());
    // An index of -1 marks a property that write has not yet located.
    std::fill(std::begin(m_shownIndex), std::end(m_shownIndex), -1);
    connect(&m_peakFallTimer, &QTimer::timeout, this, &WMeter::onSendDelayTimerTimeout);
    connect(&m_pollTimer, &QTimer::timeout, this, &WMeter::onGetStatusTimerTimeout);
    connect(&m_visibilityTimer, &QTimer::timeout, this, &WMeter::onVisibleChanged);
    // Only the visibility check starts here: its ticks start and stop the polling, while the peak
    // timer waits for the first reply.
    m_visibilityTimer.start();
}

WMeter::~WMeter() = default;

QWidget *WMeter::createPropertiesDialog(QWidget *parent)
{
    return WWidget::createPropertiesDialog(parent);
}

// Binding

void WMeter::setAttributes(CAttributes *attributes)
{
    WMeterSupport::copyCardPin(this, attributes);
}

void WMeter::refreshFromNode()
{
    // The channel name and offset have to be settled first, because the title is resolved from
    // both.
    WMeterSupport::handOverChannel(this, m_channelName, m_indexOffset);
    resolveTitlePlaceholder();
}

void WMeter::resolveTitlePlaceholder()
{
    if (!m_pWidget || !node())
        return;
    setRootProperty("text",
                    WMeterSupport::resolveTitle(text(), this, m_channelName, m_indexOffset));
}

void WMeter::setTransform(TTransform *transform)
{
    // The old transform is let go before the base class gets the new one; otherwise its replies
    // would go on moving this meter.
    if (m_pTransform && m_pTransform != transform)
        disconnect(m_pTransform, &TTransform::replyValueReady, this, &WMeter::processQueryResponse);
    WWidget::setTransform(transform);
    if (!transform) {
        qCWarning(lcWidgets) << "Setting a null TTransform on WMeter";
        return;
    }
    // A meter that follows the stream returns before the replies are connected, so that it has a
    // single source of readings.
    if (WAmplifierBinding::followMeterStream(
            this, "meter", &WMeter::onQrmWebSocketUpdate, [this] { resetDisplay(); },
            &WMeter::onWebsocketDisconnect))
        return;
    // Every refresh of the control binds again: one reading, one handling.
    connect(transform, &TTransform::replyValueReady, this, &WMeter::processQueryResponse,
            Qt::UniqueConnection);
}

void WMeter::setNode(HNode *node)
{
    WWidget::setNode(node);
    WMeterSupport::followRenames(this, node, m_reloadConnection);
}

void WMeter::disconnectNode()
{
    disconnect(m_reloadConnection);
}

void WMeter::onLabelChangedByReload(QString oldLabel, QString newLabel)
{
    const QString renamed = WMeterSupport::renamed(text(), oldLabel, newLabel);
    // A null string means that the rename does not concern this title; an empty but non-null one
    // would still be set.
    if (!renamed.isNull())
        setText(renamed);
}

void WMeter::setTitle(const QString &text)
{
    setRootProperty("text", text);
}

// Polling

void WMeter::setMeterRate(const QString &rate)
{
    // The text is kept even when it yields no interval, so saveXml writes back what was read. In
    // that case the timer keeps its former pace.
    m_meterRate = rate;
    const int interval = WMeterSupport::pollInterval(rate);
    if (interval > 0)
        m_pollTimer.setInterval(interval);
}

void WMeter::requestReading()
{
    WMeterSupport::requestReading(this);
}

void WMeter::onGetStatusTimerTimeout()
{
    requestReading();
}

// Runs at every tick of the visibility timer, not just on a change. A visible meter therefore asks
// for a reading each time, and start() on a running timer begins its interval anew.
void WMeter::onVisibleChanged()
{
    if (isVisible()) {
        requestReading();
        m_pollTimer.start();
    } else {
        m_pollTimer.stop();
    }
}

void WMeter::setRootVisible(bool visible)
{
    WWidget::setRootVisible(visible);
    qCDebug(lcWidgets) << "Meter visibility changed: " << (visible ? "true" : "false");
    // Until onOnlineStateChanged has enabled polling, showing or hiding the root leaves the poll
    // timer alone.
    if (!m_pollingEnabled)
        return;
    if (visible) {
        requestReading();
        m_pollTimer.start();
    } else {
        m_pollTimer.stop();
    }
}

void WMeter::onOnlineStateChanged(bool online)
{
    // Coming online also sets the flag that setRootVisible checks. Going offline clears the
    // display and leaves the flag and the timer as they are.
    if (online) {
        m_pollTimer.start();
        m_pollingEnabled = true;
    } else {
        resetDisplay();
    }
}

void WMeter::resetDisplay()
{
    // Grey bands alone make the bar look empty, so the stop points may keep their old lengths.
    setBandColours(grey(), grey(), grey());
    show(PeakOn, false);
    show(PeakPoint, 0.0);
    // With the peak at the bottom, the next reading above it becomes the new peak at once.
    m_peakLevel = m_minimum;
}

// Only the bands turn grey; the peak mark and m_peakLevel stay where the last entry left them.
void WMeter::onWebsocketDisconnect()
{
    setBandColours(grey(), grey(), grey());
}

void WMeter::onQrmWebSocketUpdate(QrmWebSocketModel model)
{
    double entry = 0.0;
    if (!WMeterSupport::streamFraction(this, model,
                                       "No analog input meter data available for qrm channel ",
                                       "WMeter can't tell if it is input or output.", &entry))
        return;
    // Every length below is divided by the range, so a range of zero or less has to end here.
    const double r = range();
    if (r <= 0.0) {
        resetDisplay();
        return;
    }
    // The entry is a fraction of a 60 dB scale.
    const double x = entry * 60.0;
    // An entry of 0.5 gives x = 30, and on a range of 60 the bar fills to g = 0.5. In this method
    // m_peakLevel is such a fraction too, whereas processQueryResponse keeps it in the scale's
    // units.
    const double g = x / r;
    if (g >= m_peakLevel) {
        m_peakLevel = g;
        m_peakFallStep = 0.0;
        // The next 30 lower entries leave the mark in place; after them each one lowers it by
        // 0.001 of the range.
        m_peakHoldCount = 30.0;
    } else if (m_peakHoldCount > 0.0) {
        m_peakHoldCount -= 1.0;
    } else {
        m_peakLevel -= 0.001;
    }
    show(PeakOn, true);
    show(PeakPoint, m_peakLevel);
    const double c1 = m_colorBreak1;
    const double c2 = m_colorBreak2;
    // The breaks are levels below a top of 0, while x counts up from 60 below it; adding 60 brings
    // both to one footing, so a break at -20 is reached at x = 40.
    if (x <= 0.0) {
        setBandColours(grey(), grey(), grey());
    } else if (x <= c1 + 60.0) {
        show(Stop1, g);
        setBandColours(green(), grey(), grey());
    } else if (x <= c2 + 60.0) {
        // Example for a scale from -60 to 0 with breaks at -20 and -10: x = 45 fills green to
        // 40/60, adds 5/60 of yellow and leaves 10/60 for the grey top band.
        show(Stop1, (c1 - m_minimum) / r);
        show(Stop2, (x - (c1 + 60.0)) / r);
        show(Stop3, (m_maximum - c2) / r);
        setBandColours(green(), yellow(), grey());
    } else {
        show(Stop1, (c1 - m_minimum) / r);
        show(Stop2, (c2 - c1) / r);
        show(Stop3, (x - (c2 + 60.0)) / r);
        setBandColours(green(), yellow(), orange());
    }
}

// Writes one display value by the shortest route known. The first write looks the property up by
// name and, if its type fits, stores the object and index; later ones use these directly. The show
// overloads instantiate it for double, bool and QColor.
template<typename T>
void WMeter::write(Shown property, const T &value)
{
    // The root's names, and the gauge's behind them (the root aliases them).
    static const char *const names[ShownCount] = {
        "isPeakEnabled",   "peakLevelPoint", "colorStopPoint1", "colorStopPoint2",
        "colorStopPoint3", "colorAtPoint1",  "colorAtPoint2",   "colorAtPoint3"};
    static const char *const gaugeNames[ShownCount] = {"peakShown",  "peakPoint",  "stopPoint1",
                                                       "stopPoint2", "stopPoint3", "colour1",
                                                       "colour2",    "colour3"};
    QObject *root = m_pWidget.data();
    // Stored indices belong to the objects of one root. With another root they are dropped and the
    // gauge is searched for again, as a stale index would write to the wrong object.
    if (m_shownRoot.data() != root) {
        m_shownRoot = root;
        m_shownGauge = root ? root->findChild<QObject *>(QStringLiteral("gauge")) : nullptr;
        std::fill(std::begin(m_shownIndex), std::end(m_shownIndex), -1);
    }
    int &index = m_shownIndex[property];
    if (index >= 0) {
        // A reading writes several of these many times a second: straight to
        // the property, as QMetaProperty::write ends, without a variant, a
        // conversion, a look-up by name or the alias in between.
        int status = -1;
        int flags = 0;
        // The layout is the one a WriteProperty metacall expects: the value, an unused variant,
        // the status and the flags. The const_cast is there because the array holds plain void
        // pointers.
        void *argv[] = {const_cast<T *>(&value), nullptr, &status, &flags};
        QMetaObject::metacall(m_shownObject[property], QMetaObject::WriteProperty, index, argv);
        return;
    }
    // The first write goes through QML, which drops the binding the gauge
    // gave the property; a property of exactly this type is written straight
    // from then on.
    QQmlProperty target;
    // The gauge's own property is preferred; the root's alias serves when there is no gauge or it
    // lacks the name.
    if (m_shownGauge)
        target = QQmlProperty(m_shownGauge, QString::fromLatin1(gaugeNames[property]));
    if (!target.isValid())
        target = QQmlProperty(root, QString::fromLatin1(names[property]));
    if (target.isValid() && target.write(QVariant::fromValue(value))) {
        // The direct route hands over a raw pointer without checking its type. A double passed to
        // a float property would be misread, so anything but an exact match keeps going through
        // QML with its conversion.
        if (target.propertyMetaType() == QMetaType::fromType<T>() && target.index() >= 0) {
            m_shownObject[property] = target.object();
            index = target.index();
        }
        return;
    }
    // Reached when neither object has a writable property of that name; nothing is stored, so the
    // next write searches again.
    setRootProperty(names[property], QVariant::fromValue(value));
}

// The cache is updated before the write and spares QML repeated values. Without a root nothing is
// stored, so the value is still written once a root exists.
void WMeter::show(Shown property, double value)
{
    if (!m_pWidget || m_shownNumber[property] == value)
        return;
    m_shownNumber[property] = value;
    write(property, value);
}

void WMeter::show(Shown property, bool value)
{
    if (!m_pWidget || m_shownNumber[property] == double(value))
        return;
    // The flag shares the number cache as 0 or 1. This works because a property is shown either as
    // a flag or as a number, not both.
    m_shownNumber[property] = double(value);
    write(property, value);
}

void WMeter::show(Shown property, const QColor &value)
{
    if (!m_pWidget || m_shownColour[property] == value)
        return;
    m_shownColour[property] = value;
    write(property, value);
}

void WMeter::setBandColours(const QColor &first, const QColor &second, const QColor &third)
{
    show(Colour1, first);
    show(Colour2, second);
    show(Colour3, third);
}

// Readings

void WMeter::processQueryResponse()
{
    TTransform *source = transform();
    // Devices of this kind get their levels from the stream, so a reply must not move the bar as
    // well.
    if (!source || isQrmDevice())
        return;
    float reading = 0.0f;
    source->replyFloat(reading);
    // Sending stays off while the display is updated, and every way out below has to switch it on
    // again.
    m_sendEnabled = false;
    const double r = range();
    const double v = double(reading) + WMeterSupport::readingOffset(node());
    if (r <= 0.0) {
        // A scale without height has no fractions: an empty bar.
        resetDisplay();
        m_sendEnabled = true;
        return;
    }

    if (v >= m_peakLevel) {
        m_peakLevel = v;
        m_peakFallStep = 0.0;
        // The next three lower readings only use up this count, the fourth sets the fall step, and
        // from the fifth on the peak drops by 0.08 per reading.
        m_peakHoldCount = 3.0;
    } else {
        m_peakLevel -= m_peakFallStep;
        // The fall has passed below the reading: a peak of -10.00 dropping to -10.08 meets a
        // reading of -10.05, which becomes the new peak and is held afresh.
        if (v > m_peakLevel) {
            m_peakLevel = v;
            m_peakFallStep = 0.0;
            m_peakHoldCount = 3.0;
        } else if (m_peakHoldCount > 0.0) {
            m_peakHoldCount -= 1.0;
        } else {
            m_peakFallStep = 0.08;
        }
    }
    show(PeakOn, true);
    // The mark sits 0.1 unit under the peak: on a scale from -60 with a range of 60, a peak of -12
    // is drawn at 47.9/60, about 0.80.
    show(PeakPoint, (m_peakLevel - m_minimum - 0.1) / r);
    m_sinceReading.start();
    // Armed once; from then on it re-arms itself when it fires.
    if (!m_peakFallArmed) {
        m_peakFallArmed = true;
        m_peakFallTimer.start(PeakFallMs);
    }

    const double c1 = m_colorBreak1;
    const double c2 = m_colorBreak2;
    // The reading and the breaks share the scale's units here, so no shift is needed. A reading
    // equal to a break still belongs to the lower band.
    if (v <= m_minimum) {
        setBandColours(grey(), grey(), grey());
    } else if (v <= c1) {
        show(Stop1, (v - m_minimum) / r);
        setBandColours(green(), grey(), grey());
    } else if (v <= c2) {
        show(Stop1, (c1 - m_minimum) / r);
        show(Stop2, (v - c1) / r);
        show(Stop3, (m_maximum - c2) / r);
        setBandColours(green(), yellow(), grey());
    } else {
        // Both lower bands are full and the rest is orange: from -60 to 0 with breaks at -20 and
        // -10, a reading of -4 gives 40/60, 10/60 and 6/60.
        show(Stop1, (c1 - m_minimum) / r);
        show(Stop2, (c2 - c1) / r);
        show(Stop3, (v - c2) / r);
        setBandColours(green(), yellow(), orange());
    }
    m_sendEnabled = true;
}

// Lowers the peak mark while no replies arrive, by one unit of the scale per interval.
void WMeter::onSendDelayTimerTimeout()
{
    // Fires first a full fall interval after the last reading, then at that pace.
    const qint64 idle = m_sinceReading.isValid() ? m_sinceReading.elapsed() : PeakFallMs;
    if (idle < PeakFallMs) {
        // A reading came in meanwhile, so only the rest is waited for: 100 ms after a reading the
        // timer is set to PeakFallMs less 100 ms.
        m_peakFallTimer.start(int(PeakFallMs - idle));
        return;
    }
    // Undoes the shortened interval that the branch above may have set, since the timer repeats
    // with the last one given.
    m_peakFallTimer.setInterval(PeakFallMs);
    const double r = range();
    if (r <= 0.0)
        return;
    // Read where it is written, so that the alias in between stays idle.
    const int index = m_shownRoot == m_pWidget ? m_shownIndex[PeakPoint] : -1;
    const QVariant peak =
        index >= 0
            ? m_shownObject[PeakPoint]->metaObject()->property(index).read(m_shownObject[PeakPoint])
            : rootProperty("peakLevelPoint");
    // The drawn fraction is turned back into a level and lowered by 1: on a scale from -60 with a
    // range of 60, a mark at 0.5 is -30 and moves to -31, drawn at 29/60.
    const double level = peak.toDouble() * r + m_minimum - 1.0;
    // The fall ends once the mark would drop more than one unit below the minimum. m_peakLevel
    // moves along, so the next reading is compared with the mark as drawn.
    if (level >= m_minimum - 1.0 && level <= m_maximum) {
        m_peakLevel = level;
        show(PeakPoint, (level - m_minimum) / r);
    }
}

// Marker

void WMeter::setMarkerLevel(float level)
{
    const double r = range();
    // Levels off the scale are held at its ends. From -60 with a range of 60, a level of -6 is
    // stored as 0.9; without a positive range the marker goes to the bottom.
    setRootProperty("markerLevelPoint",
                    r > 0.0 ? qBound(0.0, double(level) - m_minimum, r) / r : 0.0);
}

float WMeter::markerLevel() const
{
    // Reverses setMarkerLevel on the present scale. Since a fraction is stored, the level read
    // back changes when the minimum or the range does.
    return float(rootProperty("markerLevelPoint").toDouble() * range() + m_minimum);
}

// Elements and property ids

bool WMeter::processAttribute(const QString &name, const QString &text)
{
    if (!m_pWidget)
        return false;
    if (processRect(name, text) || processFraction(name, text))
        return true;
    if (name == QLatin1String("text")) {
        QString title = text;
        // Without a control the placeholder stays in the title, where resolveTitlePlaceholder can
        // still deal with it after binding.
        if (control())
            title.replace(QLatin1String("*LABEL*"), control()->blockName());
        setRootProperty("text", title);
        return true;
    }
    if (name == QLatin1String("color")) {
        setRootColor("textColor", text);
        return true;
    }
    if (name == QLatin1String("markerLevelPoint")) {
        // The element's presence alone turns the marker on; saveXml in turn writes it only for an
        // enabled marker.
        setRootProperty("isMarkerEnabled", true);
        setMarkerLevel(float(WMeterSupport::readNumber(text)));
        return true;
    }
    if (name == QLatin1String("meterRate")) {
        setMeterRate(text);
        return true;
    }
    if (WMeterSupport::processChannel(name, text, m_channelName, m_indexOffset, this))
        return true;
    if (name == QLatin1String("unitsText")) {
        m_unitsText = text;
        emit unitsTextChanged();
        return true;
    }
    // The scale belongs to a bound meter; a loose one keeps its defaults.
    if (!node())
        return false;
    if (name == QLatin1String("minimum")) {
        m_minimum = WMeterSupport::readNumber(text);
        emit minimumChanged();
        // The peak restarts at the new bottom; one kept from the old scale could lie outside the
        // new one.
        m_peakLevel = m_minimum;
        return true;
    }
    if (name == QLatin1String("maximum")) {
        m_maximum = WMeterSupport::readNumber(text);
        emit maximumChanged();
        return true;
    }
    if (name == QLatin1String("colorBreakValue1")) {
        m_colorBreak1 = WMeterSupport::readNumber(text);
        return true;
    }
    if (name == QLatin1String("colorBreakValue2")) {
        m_colorBreak2 = WMeterSupport::readNumber(text);
        return true;
    }
    return false;
}

bool WMeter::saveXml(XmlWriter *writer)
{
    if (!writer || !m_pWidget)
        return false;
    writer->writeStartElement(m_typeKey);
    WWidget::saveXml(writer);
    writer->writeTextElement(QStringLiteral("text"), text());
    writer->writeTextElement(QStringLiteral("color"), rootColorName("textColor"));
    // The scale's ends go out before the marker level, because reading that level turns it into a
    // fraction of the scale known at that moment.
    writer->writeFloatElement(QStringLiteral("minimum"), float(m_minimum));
    writer->writeFloatElement(QStringLiteral("maximum"), float(m_maximum));
    writer->writeFloatElement(QStringLiteral("colorBreakValue1"), float(m_colorBreak1));
    writer->writeFloatElement(QStringLiteral("colorBreakValue2"), float(m_colorBreak2));
    writer->writeTextElement(QStringLiteral("unitsText"), m_unitsText);
    if (rootProperty("isMarkerEnabled").toBool())
        writer->writeFloatElement(QStringLiteral("markerLevelPoint"), markerLevel());
    writer->writeTextElement(QStringLiteral("meterRate"), m_meterRate);
    WMeterSupport::saveChannel(writer, m_channelName, m_indexOffset);
    writer->writeEndElement(m_typeKey);
    return true;
}

QVariant WMeter::propertyValue(PropertyId id) const
{
    switch (id) {
    case PropertyIds::MarkerOn:
        return rootProperty("isMarkerEnabled");
    case PropertyIds::MarkerLevel:
        // The level is given in the scale's units, although the root holds a fraction;
        // setPropertyValue converts it the other way.
        return markerLevel();
    case PropertyIds::PollRate:
        return m_meterRate;
    default:
        return WWidget::propertyValue(id);
    }
}

void WMeter::setPropertyValue(PropertyId id, const QVariant &value)
{
    switch (id) {
    case PropertyIds::MarkerOn:
        setRootProperty("isMarkerEnabled", value.toBool());
        break;
    case PropertyIds::MarkerLevel:
        setMarkerLevel(value.toFloat());
        break;
    case PropertyIds::PollRate:
        setMeterRate(value.toString());
        break;
    default:
        WWidget::setPropertyValue(id, value);
    }
}
