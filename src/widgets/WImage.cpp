/*
 * Shows a picture on a panel and switches it between an ordinary item and a background. The QML
 * item holds the values; this class keeps just the ordinary rectangle, taken when the picture
 * becomes a background and put back when it stops being one. Panel files and property edits reach
 * the same setters, so the source check, the opacity limits and the keeping of the rectangle apply
 * to both. Saving reads the values back from the item and hands the picture to the archive writer.
 */
#include "WImage.h"

#include <limits>

#include "UArchive.h"
#include "WidgetsLogging.h"
#include "XmlWriter.h"

namespace {
// Empty, non-decimal or too large text gives 0; "12px" is 0, not 12.
int toInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}
} // namespace

WImage::WImage(QQuickItem *parent)
    : WWidget(parent)
{
}

WImage::~WImage() = default;

void WImage::init(QObject *)
{
    // Must come before the fill mode is set: with no rectangle remembered, mode -1 restores
    // nothing and moves nothing.
    forgetRect();
    setPath("path", QStringLiteral("../images/default.png"));
    setBackgroundFillMode(-1);
    setRootProperty("imageOpacity", 1.0);
    setRootProperty("maxCachedImageWidth", 2048);
}

void WImage::forgetRect()
{
    m_x = m_y = m_width = m_height = NotRemembered;
}

void WImage::setPath(const char *propertyName, const QString &text)
{
    if (!m_pWidget)
        return;
    QString path = text;
    UArchive::instance()->resolvePath(path);
    // An empty source is how a refused path comes back; empty text has nothing to refuse and so
    // gives no warning.
    const QString source = localImageSource(path);
    if (source.isEmpty() && !text.isEmpty()) {
        // Nothing is shown for it, and nothing is fetched.
        qCWarning(lcWidgets)
            << "Image picture ignored: not an archive member, resource or local file:" << text;
    }
    setRootProperty(propertyName, source);
}

// A mode of 0 or more makes the picture a background, a negative one an ordinary item.
void WImage::setBackgroundFillMode(int mode)
{
    if (!m_pWidget)
        return;
    if (mode >= 0) {
        // A file may place the picture far outside what an int holds; half
        // the range keeps a position plus a size within it too.
        const auto pixels = [this](const char *name) {
            // Integer division gives 1073741823, and two of those add up to 2147483646, which an
            // int still holds. A position of 3e9 is stored as 1073741823, and 10.7 as 10.
            constexpr double Limit = std::numeric_limits<int>::max() / 2;
            return int(qBound(-Limit, rootProperty(name).toDouble(), Limit));
        };
        m_x = pixels("x");
        m_y = pixels("y");
        m_width = pixels("width");
        m_height = pixels("height");
    }
    setRootProperty("backgroundFillMode", mode);
    // A background lies below every control, whatever stacking the file gave.
    if (mode >= 0)
        setRootProperty("z", 0);
    // Only a picture that was a background has a rectangle to return to; otherwise the item stays
    // where it is.
    if (mode < 0 && m_x != NotRemembered) {
        setRootProperty("z", 1);
        setRootProperty("x", m_x);
        setRootProperty("y", m_y);
        setRootProperty("width", m_width);
        setRootProperty("height", m_height);
        // Forgotten once used, so a second negative mode does not undo moves made since.
        forgetRect();
    }
}

void WImage::setOpacity(double opacity)
{
    // The lower limit keeps the picture from vanishing altogether: 0 becomes 0.01, and 1.5 becomes
    // 1.
    if (m_pWidget)
        setRootProperty("imageOpacity", qBound(0.01, opacity, 1.0));
}

QRectF WImage::geometry() const
{
    // A background does not widen its control.
    if (m_pWidget && rootProperty("backgroundFillMode").toInt() >= 0) {
        qCDebug(lcWidgets) << "Returning empty bounds for image";
        return QRectF();
    }
    return WWidget::geometry();
}

bool WImage::processAttribute(const QString &name, const QString &text)
{
    if (!m_pWidget)
        return false;
    if (processRect(name, text) || processIdLink(name, text))
        return true;
    if (name == QLatin1String("path")) {
        setPath("path", text);
        return true;
    }
    if (name == QLatin1String("imagesize")) {
        setRootProperty("imageSize", text.toDouble());
        return true;
    }
    if (name == QLatin1String("backgroundFillMode")) {
        // A mode of 0 or more copies the rectangle at this moment, so a position or size read
        // later is not in the remembered one.
        setBackgroundFillMode(toInt(text));
        return true;
    }
    if (name == QLatin1String("imageOpacity")) {
        setOpacity(text.toDouble());
        return true;
    }
    if (name == QLatin1String("maxCachedImageWidth")) {
        setRootProperty("maxCachedImageWidth", toInt(text));
        return true;
    }
    return false;
}

bool WImage::saveXml(XmlWriter *writer)
{
    if (!writer || !m_pWidget)
        return false;
    writer->writeStartElement(m_typeKey);
    WWidget::saveXml(writer);
    writer->writeTextElement(
        QStringLiteral("path"),
        writer->archiveFilePath(rootProperty("path").toString(), QStringLiteral("image")));
    writer->writeTextElement(QStringLiteral("imagesize"), rootProperty("imageSize").toString());
    writer->writeIntElement(QStringLiteral("backgroundFillMode"),
                            rootProperty("backgroundFillMode").toInt());
    writer->writeFloatElement(QStringLiteral("imageOpacity"),
                              rootProperty("imageOpacity").toFloat());
    writer->writeIntElement(QStringLiteral("maxCachedImageWidth"),
                            rootProperty("maxCachedImageWidth").toInt());
    writer->writeEndElement(m_typeKey);
    return true;
}

bool WImage::providesName() const
{
    return true;
}

QVariant WImage::propertyValue(PropertyId id) const
{
    switch (id) {
    case PropertyIds::ImagePath:
        // This is the source setPath() arrived at, not the text it was given.
        return rootProperty("path").toString();
    case PropertyIds::BackgroundFillMode:
        return rootProperty("backgroundFillMode");
    case PropertyIds::Opacity:
        return rootProperty("imageOpacity");
    case PropertyIds::MaxCachedWidth:
        return rootProperty("maxCachedImageWidth");
    default:
        return WWidget::propertyValue(id);
    }
}

void WImage::setPropertyValue(PropertyId id, const QVariant &value)
{
    switch (id) {
    case PropertyIds::ImagePath:
        setPath("path", toFileUrl(value.toString()));
        break;
    case PropertyIds::BackgroundFillMode:
        setBackgroundFillMode(value.toInt());
        break;
    case PropertyIds::Opacity:
        setOpacity(value.toDouble());
        break;
    case PropertyIds::MaxCachedWidth:
        setRootProperty("maxCachedImageWidth", value.toInt());
        break;
    default:
        WWidget::setPropertyValue(id, value);
        break;
    }
}
