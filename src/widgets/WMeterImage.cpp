/*
 * Shows a level as one of four pictures, chosen by comparing the reading with three thresholds.
 * Readings arrive by one of two routes fixed in setTransform: replies to the poll timer's
 * requests, handled in processQueryResponse, or a meter stream, handled in onQrmWebSocketUpdate.
 * Both end by writing the root property "path", so the last reading handled decides the picture.
 * The thresholds, rate and channel come from XML through processAttribute and go back out through
 * saveXml, which have to agree on the element names.
 */
#include "WMeterImage.h"
#include "WAmplifierBinding.h"

#include "CAttributes.h"
#include "CControl.h"
#include "HNode.h"
#include "TTransform.h"
#include "UPictureSource.h"
#include "WMeterSupport.h"
#include "PProtocol.h"
#include "WidgetsLogging.h"
#include "XmlWriter.h"

QString WMeterImage::greyPicture()
{
    return QStringLiteral("../images/meterGrey.png");
}

QString WMeterImage::greenPicture()
{
    return QStringLiteral("../images/meterGreen.png");
}

QString WMeterImage::yellowPicture()
{
    return QStringLiteral("../images/meterYellow.png");
}

QString WMeterImage::orangePicture()
{
    return QStringLiteral("../images/meterOrange.png");
}

WMeterImage::WMeterImage(QQuickItem *parent)
    : WWidget(parent)
{
    // 250 ms is four polls a second, matching the initial rate text "4x/s". The timer is only set
    // up here; it starts when the widget comes online.
    m_pollTimer.setInterval(250);
    connect(&m_pollTimer, &QTimer::timeout, this, &WMeterImage::onGetStatusTimerTimeout);
}

WMeterImage::~WMeterImage() = default;

void WMeterImage::init(QObject *)
{
    setImageProperty("path", greyPicture());
    setRootProperty("imageOpacity", 1.0);
}

QRectF WMeterImage::geometry() const
{
    return WWidget::geometry();
}

bool WMeterImage::providesName() const
{
    return true;
}

QWidget *WMeterImage::createPropertiesDialog(QWidget *parent)
{
    return WWidget::createPropertiesDialog(parent);
}

bool WMeterImage::setImageProperty(const char *name, const QString &path)
{
    // Without the root item there is nowhere to store the path, so the call reports failure and
    // changes nothing.
    if (!m_pWidget)
        return false;
    if (!UPictureSource::isLocal(path)) {
        qCWarning(lcWidgets) << "Image meter picture ignored, it is not a local file:" << path;
        return false;
    }
    // A resource path is no URL; the picture item needs the URL form.
    setRootProperty(name,
                    path.startsWith(QLatin1String(":/")) ? QLatin1String("qrc") + path : path);
    return true;
}

void WMeterImage::setImageOpacity(double opacity)
{
    // The lower bound keeps the picture from vanishing entirely: 0 becomes 0.01, and 1.7 becomes
    // 1.
    setRootProperty("imageOpacity", qBound(0.01, opacity, 1.0));
}

void WMeterImage::setMeterRate(const QString &rate)
{
    m_meterRate = rate;
    // The rate text is kept even when it gives no positive interval. The timer then runs on at its
    // former interval, while saveXml still writes the text as it was given.
    const int interval = WMeterSupport::pollInterval(rate);
    if (interval > 0)
        m_pollTimer.setInterval(interval);
}

void WMeterImage::setTitle(const QString &text)
{
    setRootProperty("text", text);
}

// Binding

void WMeterImage::setAttributes(CAttributes *attributes)
{
    WMeterSupport::copyCardPin(this, attributes);
}

void WMeterImage::refreshFromNode()
{
    WMeterSupport::handOverChannel(this, m_channelName, m_indexOffset);
    // The channel has to be handed over first, since resolving the title uses the channel name and
    // offset. The title is resolved only once both the root item and a node exist.
    if (m_pWidget && node())
        setTitle(WMeterSupport::resolveTitle(text(), this, m_channelName, m_indexOffset));
}

void WMeterImage::setTransform(TTransform *transform)
{
    // This runs before the base class call, while m_pTransform still names the previous transform.
    // Afterwards the old one could no longer be told from the new, and its replies would keep
    // changing the picture.
    if (m_pTransform && m_pTransform != transform)
        disconnect(m_pTransform, &TTransform::replyValueReady, this,
                   &WMeterImage::processQueryResponse);
    WWidget::setTransform(transform);
    if (!transform) {
        qCWarning(lcWidgets) << "Setting a null TTransform on WMeterImage";
        return;
    }
    if (isQrmDevice()) {
        HNode *io = transformNode();
        qCDebug(lcWidgets).noquote()
            << "Setting meterImage for QRM: " + (io ? io->label() : QString());
    }
    // When the stream is followed, replyValueReady is left unconnected, so poll replies and stream
    // updates don't both set the picture. The lambda puts the picture back to grey.
    if (WAmplifierBinding::followMeterStream(this, "meterImage", &WMeterImage::onQrmWebSocketUpdate,
                                             [this] { setRootProperty("path", greyPicture()); }))
        return;
    // Every refresh of the control binds again: one reading, one handling.
    connect(transform, &TTransform::replyValueReady, this, &WMeterImage::processQueryResponse,
            Qt::UniqueConnection);
}

void WMeterImage::setNode(HNode *node)
{
    WWidget::setNode(node);
    // The connection is kept in m_reloadConnection so that disconnectNode can cut this one link.
    WMeterSupport::followRenames(this, node, m_reloadConnection);
}

void WMeterImage::disconnectNode()
{
    disconnect(m_reloadConnection);
}

void WMeterImage::onLabelChangedByReload(QString oldLabel, QString newLabel)
{
    // A null string means the title is not affected by the rename and stays as it is; an empty but
    // non-null result would still be set.
    const QString renamed = WMeterSupport::renamed(text(), oldLabel, newLabel);
    if (!renamed.isNull())
        setTitle(renamed);
}

// Polling and readings

void WMeterImage::onGetStatusTimerTimeout()
{
    WMeterSupport::requestReading(this);
}

void WMeterImage::onOnlineStateChanged(bool online)
{
    if (online)
        m_pollTimer.start();
    else
        setRootProperty("path", greyPicture());
}

void WMeterImage::processQueryResponse()
{
    TTransform *source = transform();
    if (!source)
        return;
    float reading = 0.0f;
    source->replyFloat(reading);
    // The flag is lowered only after the early return for a missing transform, so each path that
    // lowers it also raises it again once the picture is written.
    m_sendEnabled = false;
    const double v = double(reading) + WMeterSupport::readingOffset(node());
    // Each band includes its upper limit, and the tests must run from lowest to highest. With the
    // initial thresholds -60, -20 and -6, a value of -20 is green, -19.5 and -6 are yellow, and
    // -5.9 falls through to orange.
    QString picture = orangePicture();
    if (v <= m_minimum)
        picture = greyPicture();
    else if (v <= m_colorBreak1)
        picture = greenPicture();
    else if (v <= m_colorBreak2)
        picture = yellowPicture();
    setRootProperty("path", picture);
    m_sendEnabled = true;
}

// Elements and property ids

bool WMeterImage::processAttribute(const QString &name, const QString &text)
{
    if (!m_pWidget)
        return false;
    if (processRect(name, text) || processIdLink(name, text))
        return true;
    if (name == QLatin1String("path")) {
        // This picture lasts only until the next reading, which replaces it with one of the four
        // band pictures.
        setImageProperty("path", text);
        return true;
    }
    if (name == QLatin1String("imagesize")) {
        setRootProperty("imageSize", float(WMeterSupport::readNumber(text)));
        return true;
    }
    if (name == QLatin1String("imageOpacity")) {
        setImageOpacity(WMeterSupport::readNumber(text));
        return true;
    }
    if (name == QLatin1String("text")) {
        setTitle(text);
        return true;
    }
    if (name == QLatin1String("meterRate")) {
        setMeterRate(text);
        return true;
    }
    if (WMeterSupport::processChannel(name, text, m_channelName, m_indexOffset, this))
        return true;
    // The elements above apply without a node; the four level values below are taken only when one
    // is set, and are otherwise reported as unhandled.
    if (!node())
        return false;
    // A new level value doesn't redraw anything; it takes effect when the next reading is compared
    // with it.
    double *target = nullptr;
    if (name == QLatin1String("minimum"))
        target = &m_minimum;
    else if (name == QLatin1String("maximum"))
        target = &m_maximum;
    else if (name == QLatin1String("colorBreakValue1"))
        target = &m_colorBreak1;
    else if (name == QLatin1String("colorBreakValue2"))
        target = &m_colorBreak2;
    if (!target)
        return false;
    *target = WMeterSupport::readNumber(text);
    return true;
}

bool WMeterImage::saveXml(XmlWriter *writer)
{
    if (!writer || !m_pWidget)
        return false;
    writer->writeStartElement(m_typeKey);
    WWidget::saveXml(writer);
    writer->writeFloatElement(QStringLiteral("minimum"), float(m_minimum));
    writer->writeFloatElement(QStringLiteral("maximum"), float(m_maximum));
    writer->writeTextElement(
        QStringLiteral("path"),
        writer->archiveFilePath(rootProperty("path").toString(), QStringLiteral("image")));
    // The element is "imagesize" in lower case while the root property is "imageSize";
    // processAttribute makes the same translation when loading.
    writer->writeTextElement(QStringLiteral("imagesize"), rootProperty("imageSize").toString());
    writer->writeFloatElement(QStringLiteral("imageOpacity"),
                              rootProperty("imageOpacity").toFloat());
    writer->writeTextElement(QStringLiteral("text"), text());
    writer->writeTextElement(QStringLiteral("meterRate"), m_meterRate);
    writer->writeFloatElement(QStringLiteral("colorBreakValue1"), float(m_colorBreak1));
    writer->writeFloatElement(QStringLiteral("colorBreakValue2"), float(m_colorBreak2));
    WMeterSupport::saveChannel(writer, m_channelName, m_indexOffset);
    writer->writeEndElement(m_typeKey);
    return true;
}

QVariant WMeterImage::propertyValue(PropertyId id) const
{
    switch (id) {
    case PropertyIds::Opacity:
        return rootProperty("imageOpacity");
    case PropertyIds::PollRate:
        return m_meterRate;
    default:
        return WWidget::propertyValue(id);
    }
}

void WMeterImage::setPropertyValue(PropertyId id, const QVariant &value)
{
    switch (id) {
    case PropertyIds::Opacity:
        // Going through the setter applies the same limits as a value loaded from XML.
        setImageOpacity(value.toReal());
        break;
    case PropertyIds::PollRate:
        setMeterRate(value.toString());
        break;
    default:
        WWidget::setPropertyValue(id, value);
    }
}

void WMeterImage::onQrmWebSocketUpdate(QrmWebSocketModel model)
{
    double entry = 0.0;
    if (!WMeterSupport::streamFraction(this, model,
                                       "No input meter data available for qrm channel ",
                                       "WMeterImage can't tell if it is input or output.", &entry))
        return;
    // The stream gives a fraction, spread here over 60 steps, so the dB breaks are shifted up by
    // 60 to match. With the initial breaks the limits are 40 and 54: a fraction of 0.5 gives 30
    // and green, 0.8 gives 48 and yellow, 0.95 gives 57 and orange.
    const double x = entry * 60.0;
    QString picture;
    if (x <= 0.0)
        picture = greyPicture();
    else if (x <= m_colorBreak1 + 60.0)
        picture = greenPicture();
    else if (x <= m_colorBreak2 + 60.0)
        picture = yellowPicture();
    else
        picture = orangePicture();
    setRootProperty("path", picture);
    m_sendEnabled = true;
}
