/*
 * Shows a text or picture that leads to another panel, identified by the path in m_path. The look
 * lives in properties of the QML root item, which saveXml reads and processAttribute and
 * setPropertyValue write; the path and the keep-in-bounds number are members. A tap reaches
 * selectPanel, which starts a short timer, and the timeout asks the document to jump. Pictures
 * from a file or from the property editor both pass through applyImagePath, which decides whether
 * the source is accepted.
 */
#include "WPanelLink.h"

#include "CComposite.h"
#include "CDocument.h"
#include "TTransform.h"
#include "WidgetsLogging.h"
#include "XmlWriter.h"

namespace {
int toInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}
} // namespace

WPanelLink::WPanelLink(QQuickItem *parent)
    : WLabel(parent)
{
    m_jumpTimer.setInterval(JumpDelayMs);
    // Single shot, so that one tap leads to one jump; selectPanel has to start the timer again for
    // the next.
    m_jumpTimer.setSingleShot(true);
    connect(&m_jumpTimer, &QTimer::timeout, this, &WPanelLink::onJumpTimerTimeout);
}

WPanelLink::~WPanelLink() = default;

void WPanelLink::init(QObject *rootItem)
{
    WLabel::init(rootItem);
}

// Deliberately empty: setTransform connects replies to this slot, but a link has no value to show.
void WPanelLink::processQueryResponse() {}

void WPanelLink::setCanvasItem(QQuickItem *) {}

bool WPanelLink::saveXml(XmlWriter *writer)
{
    if (!writer)
        return false;
    writer->writeStartElement(m_typeKey);
    // Calls WWidget's version rather than WLabel's, because the text and style elements are
    // written below by this method itself.
    WWidget::saveXml(writer);
    writer->writeTextElement(QStringLiteral("text"), plainText());
    writer->writeTextElement(QStringLiteral("path"), m_path);
    writer->writeTextElement(
        QStringLiteral("imagepath"),
        writer->archiveFilePath(rootProperty("imagePath").toString(), QStringLiteral("image")));
    writer->writeTextElement(QStringLiteral("imagevalid"), modeText());
    writer->writeTextElement(QStringLiteral("buttonmode"), buttonModeText());
    writer->writeIntElement(QStringLiteral("hasBorder"),
                            rootProperty("hasBorder").toBool() ? 1 : 0);
    // Written whenever the picture is drawn kept in bounds, so that the look
    // survives a save and reopen.
    if (m_keepImageInBounds != 0 || rootProperty("keepImageInBounds").toBool())
        writer->writeIntElement(QStringLiteral("keepImageInBounds"), 1);
    const QString face = QStringLiteral("face");
    // Each style that is set gets its own "face" element, so bold italic text writes two of them.
    if (flags() & Bold)
        writer->writeTextElement(face, QStringLiteral("bold"));
    if (flags() & Italic)
        writer->writeTextElement(face, QStringLiteral("italic"));
    if (flags() & Underline)
        writer->writeTextElement(face, QStringLiteral("underline"));
    if (flags() & ScaleRead)
        writer->writeFloatElement(QStringLiteral("scale"), rootProperty("textScale").toFloat());
    writer->writeEndElement(m_typeKey);
    return true;
}

bool WPanelLink::processAttribute(const QString &name, const QString &text)
{
    if (name == QLatin1String("keepImageInBounds")) {
        // The element's presence turns the drawing property on, whatever its number; the number
        // itself is kept in the member. saveXml therefore looks at both.
        m_keepImageInBounds = toInt(text);
        setRootProperty("keepImageInBounds", true);
        return true;
    }
    if (name == QLatin1String("path")) {
        m_path = text;
        return true;
    }
    if (name == QLatin1String("imagepath")) {
        applyImagePath(text);
        return true;
    }
    if (name == QLatin1String("imagevalid")) {
        // Anything but the word for text selects the picture, whereas the button mode below needs
        // an exact match to switch on.
        setRootProperty("imageValid", text != tr("Text"));
        return true;
    }
    if (name == QLatin1String("buttonmode")) {
        setRootProperty("buttonMode", text == tr("Button"));
        return true;
    }
    if (name == QLatin1String("hasBorder")) {
        setRootProperty("hasBorder", toInt(text) != 0);
        return true;
    }
    // Names not handled above, the label's text and style among them, are left to the base class.
    return WLabel::processAttribute(name, text);
}

void WPanelLink::applyImagePath(const QString &text)
{
    if (text.isEmpty() || !m_pWidget)
        return;
    // An empty result means the source was refused; the picture shown so far then stays in place.
    const QString source = localImageSource(text);
    if (source.isEmpty()) {
        qCWarning(lcWidgets)
            << "Panel link picture ignored: not an archive member, resource or local file:" << text;
        return;
    }
    setRootProperty("imagePath", source);
}

void WPanelLink::setTransform(TTransform *transform)
{
    WWidget::setTransform(transform);
    // The unique connection keeps a repeated call with the same transform from connecting the slot
    // twice.
    if (transform)
        connect(transform, &TTransform::replyValueReady, this, &WPanelLink::processQueryResponse,
                Qt::UniqueConnection);
}

void WPanelLink::setLinkPanel(CComposite *panel)
{
    if (!panel)
        return;
    // The path is taken from the panel's root at this moment. A later rename does not update it by
    // itself; replacePathPrefix has to be called for that.
    m_path = panel->root()->pathOf(panel);
    setTitle(panel->name());
}

bool WPanelLink::providesName() const
{
    return true;
}

QVariant WPanelLink::propertyValue(PropertyId id) const
{
    switch (id) {
    case PropertyIds::DisplayMode:
        // Without a root item there is no property to read, so the three display values come back
        // as empty strings. The path is a member and needs no root.
        return m_pWidget ? modeText() : QString();
    case PropertyIds::ImagePath:
        return m_pWidget ? rootProperty("imagePath").toString() : QString();
    case PropertyIds::ButtonMode:
        return m_pWidget ? buttonModeText() : QString();
    case PropertyIds::TargetPanelPath:
        return m_path;
    default:
        return WWidget::propertyValue(id);
    }
}

void WPanelLink::setPropertyValue(PropertyId id, const QVariant &value)
{
    switch (id) {
    case PropertyIds::DisplayMode:
        setRootProperty("imageValid", value.toString() != tr("Text"));
        break;
    case PropertyIds::ImagePath:
        // An empty value leaves the current picture alone, so it cannot be cleared this way.
        if (!value.toString().isEmpty())
            applyImagePath(toFileUrl(value.toString()));
        break;
    case PropertyIds::ButtonMode:
        setRootProperty("buttonMode", value.toString() == tr("Button"));
        break;
    case PropertyIds::TargetPanelPath:
        m_path = value.toString();
        break;
    default:
        WWidget::setPropertyValue(id, value);
        break;
    }
}

void WPanelLink::replacePathPrefix(const QString &oldPrefix, const QString &newPrefix)
{
    replacePathSegmentPrefix(m_path, oldPrefix, newPrefix);
}

void WPanelLink::selectPanel()
{
    // The jump runs from the event loop, after the tap's handler has returned. A second tap within
    // the delay restarts the timer, so both end in one jump.
    m_jumpTimer.start();
}

void WPanelLink::onJumpTimerTimeout()
{
    // The path is read at the timeout, so a change made during the delay still counts.
    if (CDocument *model = controlModel())
        model->jumpToPanel(m_path);
}

QString WPanelLink::modeText() const
{
    // These words must stay the same as those compared in processAttribute and setPropertyValue,
    // or a saved mode would not be recognized on reading.
    return rootProperty("imageValid").toBool() ? tr("Image") : tr("Text");
}

QString WPanelLink::buttonModeText() const
{
    return rootProperty("buttonMode").toBool() ? tr("Button") : tr("Blank");
}
