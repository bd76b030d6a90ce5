#include "WFrame.h"

#include "XmlWriter.h"

WFrame::WFrame(QQuickItem *parent)
    : WWidget(parent)
{
}

WFrame::~WFrame() = default;

bool WFrame::processAttribute(const QString &name, const QString &text)
{
    if (!m_pWidget)
        return false;
    if (processRect(name, text))
        return true;
    if (name == QLatin1String("shape") || name == QLatin1String("shadow"))
        return true;
    if (processFillAndBorder(name, text))
        return true;
    if (name == QLatin1String("hasBorder")) {
        bool ok = false;
        const int on = text.toInt(&ok, 10);
        setRootProperty("hasBorder", ok ? on : 0);
        return true;
    }
    return false;
}

bool WFrame::saveXml(XmlWriter *writer)
{
    if (!writer)
        return false;
    writer->writeStartElement(m_typeKey);
    WWidget::saveXml(writer);
    writer->writeTextElement(QStringLiteral("shape"), QStringLiteral("box"));
    writer->writeTextElement(QStringLiteral("shadow"), QStringLiteral("plain"));
    writer->writeTextElement(QStringLiteral("fieldcolor"), rootColorName("fieldColor"));
    writer->writeTextElement(QStringLiteral("bordercolor"), rootColorName("borderColor"));
    writer->writeFloatElement(QStringLiteral("borderwidth"), rootProperty("borderWidth").toFloat());
    writer->writeIntElement(QStringLiteral("hasBorder"), rootProperty("hasBorder").toInt());
    writer->writeEndElement(m_typeKey);
    return true;
}

QWidget *WFrame::createPropertiesDialog(QWidget *parent)
{
    // The property panel comes with the property panels; none until then.
    Q_UNUSED(parent);
    return nullptr;
}

QVariant WFrame::propertyValue(PropertyId id) const
{
    return WWidget::propertyValue(id);
}
