/*
 * Holds a project's contacts, comments and facility name and moves them to and from XML. write
 * puts each group out as an element with text children, readText takes such children back one at a
 * time, and readAttributes fills the same fields from attributes instead. The exit PIN is apart
 * from the rest: it lives in one static string shared by all instances. Element order matters,
 * since readText empties the PIN at Facility and sets it at ExitCode.
 */
#include "MProject.h"
#include "XmlWriter.h"

#include <QXmlAttributes>

namespace {

// A local static, created at first use; the returned reference is what setExitPin assigns through.
QString &processExitPin()
{
    static QString pin;
    return pin;
}

// Matches the local name, so a namespace prefix is ignored; the first match wins and a missing
// attribute gives a null string.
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

// Resets this object's fields only; the process-wide PIN keeps its value.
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
    // Not empty, so a fresh project is written under this name and not as None.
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
        // A missing attribute passes an empty string and so clears the PIN for all instances.
        setExitPin(value(attributes, QStringLiteral("ExitPIN")));
    }
    // Also returned for a name that matched no branch.
    return true;
}

// Comments count from 1: n = 6 reads m_comments[5], while 0 or 7 gives a null string.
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

void MProject::setBusinessManager(const QString &name, const QString &email, const QString &tel)
{
    m_businessManagerName = name;
    m_businessManagerEmail = email;
    m_businessManagerTel = tel;
}

void MProject::setEngineer(const QString &name, const QString &email, const QString &tel)
{
    m_engineerName = name;
    m_engineerEmail = email;
    m_engineerTel = tel;
}

void MProject::setCustomer(const QString &name, const QString &address, const QString &email,
                           const QString &tel)
{
    m_customerName = name;
    m_customerAddress = address;
    m_customerEmail = email;
    m_customerTel = tel;
}

void MProject::setComment(int n, const QString &text)
{
    // Numbers outside 1 to 6 are ignored without notice.
    if (n >= 1 && n <= 6)
        m_comments[n - 1] = text;
}

// Plain text with translated headings; comments and the PIN are not part of it. An empty field
// still takes its line, so the layout stays the same.
QString MProject::infoString() const
{
    const QString nl = QStringLiteral("\n");
    QString text = QObject::tr("Facility") + nl + m_facilityName + nl + nl;
    text += QObject::tr("Business Manager") + nl + m_businessManagerName + nl
            + m_businessManagerEmail + nl + m_businessManagerTel + nl + nl;
    text += QObject::tr("Engineer") + nl + m_engineerName + nl + m_engineerEmail + nl
            + m_engineerTel + nl + nl;
    text += QObject::tr("Customer") + nl + m_customerName + nl + m_customerAddress + nl
            + m_customerEmail + nl + m_customerTel + nl + nl;
    return text;
}

// False means only that no writer was given; errors during writing are not reported here.
bool MProject::write(XmlWriter *writer) const
{
    if (!writer)
        return false;
    // Names and values are paired by index, so both lists must have the same length.
    const auto contact = [writer](const char *group, const QStringList &names,
                                  const QStringList &values) {
        writer->writeStartElement(QLatin1String(group));
        for (int i = 0; i < names.size(); ++i)
            writer->writeTextElement(names.at(i), values.at(i));
        writer->writeEndElement(QLatin1String(group));
    };
    const QString name = QStringLiteral("name");
    const QString email = QStringLiteral("email");
    const QString tel = QStringLiteral("tel");
    writer->writeStartElement(QStringLiteral("Project"));
    writer->writeStartElementNamed(QStringLiteral("Property"), QStringLiteral("attributes"));
    // readText turns None back into an empty name.
    contact("Facility", {name},
            {m_facilityName.isEmpty() ? QStringLiteral("None") : m_facilityName});
    // The spelling is part of the format: readAttributes and readText compare against the same
    // string, so a change here alone would lose this contact on load.
    contact("BusinessManeger", {name, email, tel},
            {m_businessManagerName, m_businessManagerEmail, m_businessManagerTel});
    contact("Engineer", {name, email, tel}, {m_engineerName, m_engineerEmail, m_engineerTel});
    contact("Customer", {name, QStringLiteral("address"), email, tel},
            {m_customerName, m_customerAddress, m_customerEmail, m_customerTel});
    QStringList commentNames;
    QStringList comments;
    for (int i = 0; i < 6; ++i) {
        commentNames << QStringLiteral("comment%1").arg(i + 1);
        comments << m_comments[i];
    }
    contact("Comments", commentNames, comments);
    writer->writeStartElement(QStringLiteral("ExitCode"));
    // Without a PIN the ExitCode element is still written, just with no child.
    if (!exitPin().isEmpty())
        writer->writeTextElement(QStringLiteral("exitPIN"), exitPin());
    writer->writeEndElement(QStringLiteral("ExitCode"));
    writer->writeEndElement(QStringLiteral("Property"));
    writer->writeEndElement(QStringLiteral("Project"));
    return true;
}

// Takes one text element, with group as the name of the element around it. Unlike readAttributes
// it leaves absent fields as they were, so old values stay unless clear ran first.
void MProject::readText(const QString &group, const QString &name, const QString &text)
{
    // Each pair ties a child element's name to the field it fills; an unknown name changes
    // nothing.
    const auto pick = [&name,
                       &text](std::initializer_list<std::pair<const char *, QString *>> fields) {
        for (const auto &field : fields) {
            if (name == QLatin1String(field.first))
                *field.second = text;
        }
    };
    if (group == QLatin1String("Facility")) {
        if (name == QLatin1String("name"))
            m_facilityName = text == QLatin1String("None") ? QString() : text;
        // A file without a PIN leaves none: Facility comes before ExitCode.
        setExitPin(QString());
    } else if (group == QLatin1String("BusinessManeger")) {
        pick({{"name", &m_businessManagerName},
              {"email", &m_businessManagerEmail},
              {"tel", &m_businessManagerTel}});
    } else if (group == QLatin1String("Engineer")) {
        pick({{"name", &m_engineerName}, {"email", &m_engineerEmail}, {"tel", &m_engineerTel}});
    } else if (group == QLatin1String("Customer")) {
        pick({{"name", &m_customerName},
              {"address", &m_customerAddress},
              {"email", &m_customerEmail},
              {"tel", &m_customerTel}});
    } else if (group == QLatin1String("Comments")) {
        for (int i = 0; i < 6; ++i) {
            // Builds the names as write does: i = 0 gives comment1, which goes to m_comments[0].
            if (name == QStringLiteral("comment%1").arg(i + 1))
                m_comments[i] = text;
        }
    } else if (group == QLatin1String("ExitCode") && name == QLatin1String("exitPIN")) {
        setExitPin(text);
    }
}
