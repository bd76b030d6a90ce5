/*
 * Walks a skin file with three states and sets a property for each text it meets inside an entry.
 * Start tags move from outside to the skin and on to a type, and end tags move back from the type.
 */
#include "XSkinHandler.h"

#include <QObject>

XSkinHandler::XSkinHandler() = default;

XSkinHandler::~XSkinHandler() = default;

bool XSkinHandler::startElement(const QString &namespaceURI, const QString &localName,
                                const QString &qName, const QXmlAttributes &attributes)
{
    if (!XmlHandler::startElement(namespaceURI, localName, qName, attributes))
        return false;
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
        // For a "string" element holding an entry "back", the type name is "string" and the key
        // "back" when the text arrives.
        m_key = qName;
        return true;
    default:
        return false;
    }
}

bool XSkinHandler::endElement(const QString &namespaceURI, const QString &localName,
                              const QString &qName)
{
    XmlHandler::endElement(namespaceURI, localName, qName);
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
    // The key is empty between entries, so the white space there sets no property.
    if (m_state != InType || m_key.isEmpty() || !m_pTarget)
        return true;
    if (m_typeName == QLatin1String("string"))
        m_pTarget->setProperty(m_key.toLatin1().constData(), text);
    return true;
}
