#include "XSkinHandler.h"

#include "FilesLogging.h"

#include <QObject>

XSkinHandler::XSkinHandler() = default;

XSkinHandler::~XSkinHandler() = default;

bool XSkinHandler::startDocument()
{
    return true;
}

bool XSkinHandler::endDocument()
{
    return startDocument();
}

bool XSkinHandler::startElement(const QString &, const QString &, const QString &qName,
                                const QXmlAttributes &)
{
    switch (m_state) {
    case Outside:
        if (qName == QLatin1String("Skin"))
            m_state = InSkin;
        return true;
    case InSkin:
        m_typeName = qName;
        m_state = InType;
        return true;
    case InType:
        m_key = qName;
        return true;
    default:
        return false;
    }
}

bool XSkinHandler::endElement(const QString &, const QString &, const QString &qName)
{
    switch (m_state) {
    case Outside:
        return true;
    case InSkin:
        m_typeName.clear();
        return true;
    case InType:
        m_key.clear();
        if (qName == m_typeName)
            m_state = InSkin;
        return true;
    default:
        return false;
    }
}

bool XSkinHandler::characters(const QString &text)
{
    if (m_state != InType || m_key.isEmpty() || !m_pTarget)
        return true;
    if (m_typeName == QLatin1String("string"))
        m_pTarget->setProperty(m_key.toLatin1().constData(), text);
    return true;
}

bool XSkinHandler::processingInstruction(const QString &, const QString &)
{
    return true;
}

bool XSkinHandler::fatalError(const QXmlParseException &exception)
{
    qCWarning(lcFiles) << "Skin file broken at line" << exception.lineNumber() << ", column"
                       << exception.columnNumber() << ":" << exception.message();
    return false;
}

bool XSkinHandler::startDTD(const QString &, const QString &, const QString &)
{
    return false;
}
