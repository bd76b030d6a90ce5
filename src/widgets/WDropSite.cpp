/*
 * Manages a place on a panel that holds at most one dropped control and accepts only a parameter
 * of its own type. canDrop() is asked first and may question the user; setChild() then records the
 * control and links it to the host, and with null it takes the control out through deleteChild().
 * The "enableDrop" and "enableProperties" root properties follow m_pChild, and the host's label
 * shows the control's name while one is present.
 */
#include "WDropSite.h"

#include "CControl.h"
#include "CParameter.h"
#include "HParameterSet.h"
#include "CDocument.h"
#include "UFileNumbers.h"
#include "UMessageBox.h"
#include "WidgetsLogging.h"
#include "XmlWriter.h"

WDropSite::WDropSite(QQuickItem *parent)
    : WWidget(parent)
{
}

WDropSite::~WDropSite() = default;

void WDropSite::init(QObject *) {}
void WDropSite::setAttributes(CAttributes *) {}
void WDropSite::setCanvasItem(QQuickItem *) {}

bool WDropSite::processAttribute(const QString &name, const QString &text)
{
    if (!m_pWidget)
        return false;
    if (processRect(name, text) || processIdLink(name, text))
        return true;
    if (name == QLatin1String("type")) {
        m_type = text;
        return true;
    }
    if (name == QLatin1String("child")) {
        bool ok = false;
        const uint id = text.toUInt(&ok, 10);
        // Only the number is noted here, with 0 for unreadable text; m_pChild is not set until
        // setChild() is called.
        m_widgetId = ok ? id : 0;
        return true;
    }
    if (name == QLatin1String("title")) {
        // The plain text is kept for saving, while the label gets an escaped copy in italics, so
        // the markup never reaches the file.
        m_title = text;
        // The title comes from a file: markup in it shows as text.
        setRootProperty("label", QString(QStringLiteral("<i>") + text.toHtmlEscaped()
                                         + QStringLiteral("</i>")));
        return true;
    }
    // A refused number leaves the scale as it was, and the element still counts as handled.
    if (name == QLatin1String("scale")) {
        // The caption's size is the interface's times this; as for labels,
        // nothing beyond 100 is of use.
        if (const std::optional<float> scale = UFileNumbers::boundedFloat(text, 0.0f, 100.0f))
            setRootProperty("textScale", double(*scale));
        else if (m_pControl)
            m_pControl->noteRefusedNumber(name, text);
        return true;
    }
    return false;
}

bool WDropSite::saveXml(XmlWriter *writer)
{
    if (!writer)
        return false;
    writer->writeStartElement(m_typeKey);
    WWidget::saveXml(writer);
    writer->writeTextElement(QStringLiteral("title"), m_title);
    writer->writeTextElement(QStringLiteral("type"), m_type);
    if (m_pChild)
        writer->writeUIntElement(QStringLiteral("child"), m_pChild->id());
    writer->writeEndElement(m_typeKey);
    return true;
}

void WDropSite::moveBy(QPointF delta)
{
    WWidget::moveBy(delta);
    if (m_pChild)
        m_pChild->moveWidgetsBy(delta);
}

bool WDropSite::canDrop(HParameterSet *node, const QString &text)
{
    // The type is tested first, so the user is not asked about overwriting for a drop that cannot
    // be accepted anyway.
    return canDropParameter(node, text) && confirmOverwrite();
}

bool WDropSite::canDropParameter(HParameterSet *node, const QString &text)
{
    // An unknown parameter is refused without a message; only a type mismatch is explained to the
    // user.
    const CParameter *entry = HParameterSet::findParameter(node, text);
    if (!entry)
        return false;
    if (entry->type() == m_type)
        return true;
    UMessageBox::warning(nullptr, tr("Warning"),
                         tr("Cannot drop a ") + entry->type() + tr(" on a ") + m_type
                             + tr(" site."));
    return false;
}

bool WDropSite::confirmOverwrite()
{
    if (!m_pChild || rootProperty("enableDrop").toBool())
        return true;
    const auto answer = UMessageBox::warning(
        nullptr, tr("Warning"),
        tr("There is already a control in this location.\nDo you want to overwrite?"),
        QMessageBox::Yes | QMessageBox::No);
    // Any answer other than No lets the drop go on.
    return answer != QMessageBox::No;
}

void WDropSite::setChild(CControl *control)
{
    if (!control) {
        // deleteChild() returns early when there is no model and then keeps m_pChild, so the
        // pointer is cleared here in either case.
        deleteChild();
        m_widgetId = 0;
        m_pChild = nullptr;
        return;
    }
    // From now on confirmOverwrite() asks before another control takes this place.
    setRootProperty("enableDrop", false);
    setRootProperty("enableProperties", control->hasProperties());
    m_widgetId = control->id();
    if (m_pControl) {
        setHostTitle(control->name());
        control->setHost(m_pControl);
    }
    m_pChild = control;
}

CControl *WDropSite::child() const
{
    return m_pChild;
}

void WDropSite::deleteChild()
{
    if (!m_pChild)
        return;
    // The link to the host is cut while the control is still there, before the model removes it.
    m_pChild->setHost(nullptr);
    CDocument *model = controlModel();
    if (!model)
        return;
    model->removeControl(m_pChild, false);
    setRootProperty("enableDrop", true);
    setRootProperty("enableProperties", false);
    m_pChild = nullptr;
    setHostTitle(tr("Title"));
}

void WDropSite::setHostTitle(const QString &text)
{
    if (!m_pControl)
        return;
    // A host without a widget called "label" simply shows no title.
    if (WWidget *label = m_pControl->findWidget(QStringLiteral("label")))
        label->setTitle(text);
}

void WDropSite::properties()
{
    if (m_pChild)
        m_pChild->showProperties();
}

QString WDropSite::getToolTip(bool clear)
{
    // Text is returned only when the flag is true and a control is present; otherwise the tip is
    // empty.
    return clear && m_pChild ? m_pChild->propertiesTitle() : QString();
}

void WDropSite::dump() const
{
    qCDebug(lcWidgets) << m_typeKey << m_title << m_type << m_pChild.data();
}
