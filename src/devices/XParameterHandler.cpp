/*
 * Builds one parameter object for each parameter element and hands it over when the element
 * closes. In between, the text of its direct child elements is stored as attributes named after
 * those elements. setTarget() has to be called before parsing for the results to be kept.
 */
#include "XParameterHandler.h"
#include "CParameter.h"

namespace {
const QString ParameterElement = QStringLiteral("parameter");
}

XParameterHandler::XParameterHandler() = default;

XParameterHandler::~XParameterHandler()
{
    // A parameter left open by a failed parse never reached the list.
    delete m_pCurrent;
}

bool XParameterHandler::startDocument()
{
    m_inSection = false;
    m_depth = 0;
    return true;
}

bool XParameterHandler::endDocument()
{
    return true;
}

bool XParameterHandler::startElement(const QString &, const QString &localName, const QString &,
                                     const QXmlAttributes &)
{
    // Returning false makes the reader stop parsing.
    if (!setCurrentElement(localName))
        return false;
    if (localName == ParameterElement) {
        m_inSection = true;
        m_sectionElement = ParameterElement;
        // Drops an object whose end tag was never reached, such as one from an earlier failed
        // parse.
        delete m_pCurrent;
        m_pCurrent = new CParameter;
    }
    return true;
}

bool XParameterHandler::endElement(const QString &, const QString &localName, const QString &)
{
    popElement();
    if (localName == ParameterElement && m_inSection) {
        if (m_pCurrent && m_pTarget)
            m_pTarget->append(m_pCurrent);
        else
            delete m_pCurrent;
        // The list may own the object now, so keeping the pointer would let the destructor delete
        // it a second time.
        m_pCurrent = nullptr;
        m_inSection = false;
    }
    return true;
}

bool XParameterHandler::characters(const QString &text)
{
    if (!m_inSection || !m_pCurrent)
        return true;
    // Only the direct children of "parameter" carry its text and type.
    if (elementName(m_depth - 2) == ParameterElement)
        m_pCurrent->setAttribute(elementName(m_depth - 1), text.simplified());
    return true;
}

bool XParameterHandler::processingInstruction(const QString &, const QString &)
{
    return true;
}

bool XParameterHandler::fatalError(const QXmlParseException &exception)
{
    noteFatalError(exception);
    return false;
}
