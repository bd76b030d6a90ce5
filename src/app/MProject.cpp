#include "MProject.h"

MProject::MProject()
{
    clear();
}

MProject::~MProject() = default;

void MProject::clear()
{
    m_facilityName = QStringLiteral("SITE NAME");
}

namespace {
QString &processExitPin()
{
    static QString pin;
    return pin;
}
} // namespace

QString MProject::exitPin()
{
    return processExitPin();
}

void MProject::setExitPin(const QString &pin)
{
    processExitPin() = pin;
}

QString MProject::infoString() const
{
    // Only the facility is held so far; the contact sections stay empty.
    const QString emptyContact = QStringLiteral("\n\n\n\n");
    return QObject::tr("Facility") + QLatin1Char('\n') + m_facilityName + QStringLiteral("\n\n")
        + QObject::tr("Business Manager") + QLatin1Char('\n') + emptyContact
        + QObject::tr("Engineer") + QLatin1Char('\n') + emptyContact
        + QObject::tr("Customer") + QLatin1Char('\n') + QStringLiteral("\n") + emptyContact;
}

void MProject::readText(const QString &group, const QString &name, const QString &text)
{
    // Only the facility and the exit PIN are kept so far; the contacts and
    // comments come with the rest of the record.
    if (group == QLatin1String("Facility")) {
        if (name == QLatin1String("name"))
            m_facilityName = text == QLatin1String("None") ? QString() : text;
        // A file without a PIN leaves none: Facility comes before ExitCode.
        setExitPin(QString());
    } else if (group == QLatin1String("ExitCode") && name == QLatin1String("exitPIN")) {
        setExitPin(text);
    }
}
