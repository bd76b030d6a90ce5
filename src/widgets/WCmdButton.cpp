/*
 * Keeps a command button's look and command text between panel file, screen and property dialog.
 * Elements arrive one at a time through processAttribute, which writes title, picture and border
 * straight into root properties of the widget; saveXml and propertyValue read them back from
 * there, so only the command text has a member of its own. Without the widget, elements are
 * refused and nothing is saved.
 */
#include "WCmdButton.h"

#include "WidgetsLogging.h"
#include "XmlWriter.h"

namespace {
// Text that is no decimal int, or is out of range, counts as 0, so a hasBorder of "yes" turns the
// border off.
int toInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}
} // namespace

WCmdButton::WCmdButton(QQuickItem *parent)
    : WWidget(parent)
{
}

WCmdButton::~WCmdButton() = default;

void WCmdButton::init(QObject *) {}

void WCmdButton::setAttributes(CAttributes *) {}

void WCmdButton::setCanvasItem(QQuickItem *) {}

bool WCmdButton::providesName() const
{
    return true;
}

QWidget *WCmdButton::createPropertiesDialog(QWidget *parent)
{
    return WWidget::createPropertiesDialog(parent);
}

// The command is only kept: no device and no part of the program acts on it.
void WCmdButton::outputPressed() {}

void WCmdButton::setTitle(const QString &text)
{
    if (!m_pWidget)
        return;
    setRootProperty("text", text);
    setRootProperty("hasText", true);
}

void WCmdButton::readImage(const QString &text)
{
    // An empty text only clears the flag: the image property keeps its earlier source.
    if (text.isEmpty()) {
        setRootProperty("hasImage", false);
        return;
    }
    // A bare name is a picture of the program.
    const QString name = text.contains(QLatin1Char('.'))
                             ? text
                             : QStringLiteral("../images/") + text + QStringLiteral(".png");
    // The name "plug" becomes "../images/plug.png", while "plug.jpg" passes unchanged because of
    // its dot. localImageSource then decides whether the picture may be used.
    const QString source = localImageSource(name);
    if (source.isEmpty())
        qCWarning(lcWidgets) << "Command button image ignored: not a resource, archive member or "
                                "local file:"
                             << text;
    setRootProperty("image", source);
    setRootProperty("hasImage", true);
}

bool WCmdButton::processAttribute(const QString &name, const QString &text)
{
    if (!m_pWidget)
        return false;
    // The shared geometry and id elements are tried first. True means the element was consumed; an
    // unknown name ends in false.
    if (processRect(name, text) || processIdLink(name, text))
        return true;
    if (name == QLatin1String("command"))
        m_command = text;
    else if (name == QLatin1String("title"))
        setTitle(text);
    else if (name == QLatin1String("onimage"))
        readImage(text);
    else if (name == QLatin1String("imagesize"))
        setRootProperty("imageSize", text.toDouble());
    else if (name == QLatin1String("hasBorder"))
        setRootProperty("hasBorder", toInt(text) != 0);
    else
        return false;
    return true;
}

bool WCmdButton::saveXml(XmlWriter *writer)
{
    if (!writer || !m_pWidget)
        return false;
    writer->writeStartElement(m_typeKey);
    // The base writes its elements inside this control's element, so the call must stay between
    // start and end.
    WWidget::saveXml(writer);
    if (rootProperty("hasText").toBool())
        writer->writeTextElement(QStringLiteral("title"), rootProperty("text").toString());
    if (rootProperty("hasImage").toBool()) {
        // The writer turns the source held by the widget into the path stored in the panel file.
        writer->writeTextElement(
            QStringLiteral("onimage"),
            writer->archiveFilePath(rootProperty("image").toString(), QStringLiteral("image")));
        writer->writeTextElement(QStringLiteral("imagesize"), rootProperty("imageSize").toString());
    }
    writer->writeIntElement(QStringLiteral("hasBorder"),
                            rootProperty("hasBorder").toBool() ? 1 : 0);
    writer->writeTextElement(QStringLiteral("command"), m_command);
    writer->writeEndElement(m_typeKey);
    return true;
}

QVariant WCmdButton::propertyValue(PropertyId id) const
{
    namespace P = PropertyIds;
    switch (id) {
    case P::DisplayMode:
        if (!m_pWidget)
            return QString();
        // Text wins when both flags are set: a button loaded with a title and an onimage reports
        // "Text" here but still saves both.
        if (rootProperty("hasText").toBool())
            return QStringLiteral("Text");
        return rootProperty("hasImage").toBool() ? QStringLiteral("Image") : QString();
    case P::ImagePath:
        return m_pWidget ? rootProperty("image").toString() : QString();
    default:
        return WWidget::propertyValue(id);
    }
}

void WCmdButton::setPropertyValue(PropertyId id, const QVariant &value)
{
    namespace P = PropertyIds;
    const QString text = value.toString();
    switch (id) {
    case P::DisplayMode:
        // "Text+Image" is no mode of this button.
        if (!m_pWidget)
            return;
        // The two modes exclude each other, but text and picture source stay, so switching back
        // needs no new input. An unknown mode changes nothing.
        if (text == QLatin1String("Text")) {
            setRootProperty("hasText", true);
            setRootProperty("hasImage", false);
        } else if (text == QLatin1String("Image")) {
            setRootProperty("hasText", false);
            setRootProperty("hasImage", true);
        }
        break;
    case P::ImagePath:
        // An empty path leaves the current picture alone. A new one does not touch hasImage, so
        // the display mode stays as it was.
        if (m_pWidget && !text.isEmpty())
            setRootProperty("image", toFileUrl(text));
        break;
    default:
        WWidget::setPropertyValue(id, value);
        break;
    }
}
