/*
 * Tracks the open elements of a SAX parse and turns its failures into text. startElement() pushes
 * a name, endElement() pops it, and a callback that returns false makes the reader stop, with
 * errorString() supplying the reason. A subclass that overrides the element callbacks has to keep
 * pushes and pops paired, because elementName() answers by the current depth.
 */
#include "XmlHandler.h"
#include "CoreLogging.h"

#include <QXmlParseException>
#include <QXmlSimpleReader>

XmlHandler::XmlHandler() = default;

XmlHandler::~XmlHandler() = default;

void XmlHandler::install(QXmlSimpleReader *pReader)
{
    if (!pReader)
        return;
    // The reader only borrows the handler, which must outlive the parse.
    pReader->setContentHandler(this);
    pReader->setErrorHandler(this);
    // startDTD() is called through the lexical role; without it a document type would not be
    // refused.
    pReader->setLexicalHandler(this);
    pReader->setDTDHandler(this);
    pReader->setDeclHandler(this);
}

bool XmlHandler::startDocument()
{
    m_inSection = false;
    m_depth = 0;
    return true;
}

bool XmlHandler::endDocument()
{
    return true;
}

bool XmlHandler::startElement(const QString &, const QString &localName, const QString &,
                              const QXmlAttributes &)
{
    return setCurrentElement(localName);
}

bool XmlHandler::endElement(const QString &, const QString &, const QString &)
{
    popElement();
    m_inSection = false;
    return true;
}

bool XmlHandler::characters(const QString &)
{
    return true;
}

bool XmlHandler::processingInstruction(const QString &, const QString &)
{
    return true;
}

bool XmlHandler::fatalError(const QXmlParseException &exception)
{
    noteFatalError(exception);
    return false;
}

bool XmlHandler::startDTD(const QString &, const QString &, const QString &)
{
    m_errorString = QStringLiteral("document type declarations are not accepted");
    return false;
}

QString XmlHandler::errorString() const
{
    if (!m_firstFatalError.isEmpty())
        return m_firstFatalError;
    return m_errorString.isEmpty() ? QXmlDefaultHandler::errorString() : m_errorString;
}

QString XmlHandler::attributeValue(const QString &name, const QXmlAttributes &attributes)
{
    // Compares local names, so a prefix plays no part; the first match wins.
    for (int i = 0; i < attributes.count(); ++i) {
        if (attributes.localName(i) == name)
            return attributes.value(i);
    }
    return QString();
}

void XmlHandler::reportFatalError(const QXmlParseException &exception)
{
    qCWarning(lcCore) << "Fatal error on line" << exception.lineNumber() << ", column"
                      << exception.columnNumber() << ":" << exception.message();
    // The first error is where the file broke; what follows is its echo.
    if (m_firstFatalError.isEmpty()) {
        m_firstFatalError = QStringLiteral("%1 at line %2, column %3")
                                .arg(exception.message())
                                .arg(exception.lineNumber())
                                .arg(exception.columnNumber());
    }
}

void XmlHandler::noteFatalError(const QXmlParseException &exception)
{
    reportFatalError(exception);
    // Line, column and text are set together once, so they describe the same error.
    if (!m_errorText.isEmpty())
        return;
    m_errorLine = exception.lineNumber();
    m_errorColumn = exception.columnNumber();
    m_errorText = QStringLiteral("line %1, column %2: %3")
                      .arg(m_errorLine)
                      .arg(m_errorColumn)
                      .arg(exception.message());
}

bool XmlHandler::setCurrentElement(const QString &name)
{
    // With 256 elements open the next one, the 257th, is refused.
    if (m_depth >= MaxNesting) {
        m_errorString = QStringLiteral("elements nested deeper than %1 levels").arg(MaxNesting);
        return false;
    }
    // Past MaxDepth the name is dropped but the level still counts, which keeps pops in step: at
    // depth 14 elementName(11) answers and elementName(12) is empty.
    if (m_depth >= 0 && m_depth < MaxDepth)
        m_elementNames[m_depth] = name;
    ++m_depth;
    return true;
}

void XmlHandler::popElement()
{
    --m_depth;
}

const QString &XmlHandler::elementName(int index) const
{
    // Static, because a reference to it is returned. Popped names stay in the array; the test
    // against m_depth hides them.
    static const QString none;
    return index >= 0 && index < MaxDepth && index < m_depth ? m_elementNames[index] : none;
}
