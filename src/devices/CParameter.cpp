/*
 * Fills a control parameter from name and value pairs and turns its type into the resource path of
 * an icon.
 */
#include "CParameter.h"

#include <QDebug>
#include <QHash>

CParameter::CParameter() = default;

CParameter::~CParameter() = default;

// Answers true for an unknown name too, so the result does not tell whether a value was taken.
bool CParameter::setAttribute(const QString &name, const QString &value)
{
    if (name == QLatin1String("text"))
        m_text = value;
    else if (name == QLatin1String("type"))
        m_type = value;
    return true;
}

QString CParameter::iconPath() const
{
    // Built once, at the first call, and shared by all parameters. The keys are matched whole and
    // with case: "Slider" is found, "slider" is not.
    static const QHash<QString, QString> icons = {
        {QStringLiteral("Button"), QStringLiteral(":/images/ButtonIcon.png")},
        {QStringLiteral("DropList"), QStringLiteral(":/images/DropListIcon.png")},
        {QStringLiteral("Slider"), QStringLiteral(":/images/SliderIcon.png")},
        {QStringLiteral("ParameterSet"), QStringLiteral(":/images/ParameterSetIcon.png")},
        {QStringLiteral("Dialer"), QStringLiteral(":/images/Dialer.png")},
        {QStringLiteral("Label"), QStringLiteral(":/images/AddLabel.png")},
        {QStringLiteral("RoomSelector"), QStringLiteral(":/images/polygon.png")},
        {QStringLiteral("ActiveRoomCombo"), QStringLiteral(":/images/AddLabel.png")},
        {QStringLiteral("ComboSelector"), QStringLiteral(":/images/AddCSC.png")},
        {QStringLiteral("LevelButton"), QStringLiteral(":/images/SliderIcon.png")},
        {QStringLiteral("Meter"), QStringLiteral(":/images/meterBlack.png")},
    };
    const auto it = icons.constFind(m_type);
    if (it != icons.constEnd())
        return it.value();
    // A parameter whose type was not set also ends here and gets an empty path.
    qDebug().noquote() << "Icon path for " + m_type + " not found";
    return QString();
}
