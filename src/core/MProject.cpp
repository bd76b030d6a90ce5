#include "MProject.h"

#include <QXmlAttributes>

namespace {

QString &processExitPin()
{
    static QString pin;
    return pin;
}

QString value(const QXmlAttributes &attributes, const QString &name)
{
    for (int i = 0; i < attributes.count(); ++i) {
        if (attributes.localName(i) == name)
            return attributes.value(i);
    }
    return QString();
}

} // namespace

MProject::MProject()
{
    clear();
}

MProject::~MProject() = default;

void MProject::clear()
{
    m_businessManagerName.clear();
    m_businessManagerEmail.clear();
    m_businessManagerTel.clear();
    m_engineerName.clear();
    m_engineerEmail.clear();
    m_engineerTel.clear();
    m_customerName.clear();
    m_customerAddress.clear();
    m_customerEmail.clear();
    m_customerTel.clear();
    for (QString &comment : m_comments)
        comment.clear();
    m_facilityName = QStringLiteral("SITE NAME");
}

bool MProject::readAttributes(const QString &name, const QXmlAttributes &attributes)
{
    // Every listed attribute is taken, so a missing one empties its field.
    if (name == QLatin1String("Facility")) {
        m_facilityName = value(attributes, QStringLiteral("name"));
    } else if (name == QLatin1String("BusinessManeger")) {
        m_businessManagerName = value(attributes, QStringLiteral("name"));
        m_businessManagerEmail = value(attributes, QStringLiteral("email"));
        m_businessManagerTel = value(attributes, QStringLiteral("tel"));
    } else if (name == QLatin1String("Engineer")) {
        m_engineerName = value(attributes, QStringLiteral("name"));
        m_engineerEmail = value(attributes, QStringLiteral("email"));
        m_engineerTel = value(attributes, QStringLiteral("tel"));
    } else if (name == QLatin1String("Customer")) {
        m_customerName = value(attributes, QStringLiteral("name"));
        m_customerAddress = value(attributes, QStringLiteral("address"));
        m_customerEmail = value(attributes, QStringLiteral("email"));
        m_customerTel = value(attributes, QStringLiteral("tel"));
    } else if (name == QLatin1String("Comments")) {
        for (int i = 0; i < 6; ++i)
            m_comments[i] = value(attributes, QStringLiteral("comment%1").arg(i + 1));
    } else if (name == QLatin1String("ExitCode")) {
        setExitPin(value(attributes, QStringLiteral("ExitPIN")));
    }
    return true;
}

QString MProject::comment(int n) const
{
    return n >= 1 && n <= 6 ? m_comments[n - 1] : QString();
}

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
