#pragma once
#include <QString>
#include <QXmlDefaultHandler>

class QXmlParseException;
class QXmlSimpleReader;

// Base of the SAX readers: keeps the names of the open elements, looks up
// attributes and reports a fatal parse error to the message log; the error
// text names the line and column where the document first broke.
class XmlHandler : public QXmlDefaultHandler
{
public:
    static constexpr int MaxDepth = 12;
    // Real files nest under 20 levels; the parser recurses once per level, so
    // a hostile file nested tens of thousands deep would overflow the stack.
    static constexpr int MaxNesting = 256;

    XmlHandler();
    ~XmlHandler() override;

    // Installs the handler on the reader in every role it plays, so that the
    // document-type guard is in place as well as the content and error handling.
    void install(QXmlSimpleReader *pReader);

    bool startDocument() override;
    bool endDocument() override;
    bool startElement(const QString &namespaceURI, const QString &localName, const QString &qName,
                      const QXmlAttributes &attributes) override;
    bool endElement(const QString &namespaceURI, const QString &localName,
                    const QString &qName) override;
    bool characters(const QString &text) override;
    bool processingInstruction(const QString &target, const QString &data) override;
    bool fatalError(const QXmlParseException &exception) override;

    // None of the application's formats has a document type; refusing one keeps
    // entity expansion and external entities out of every reader.
    bool startDTD(const QString &name, const QString &publicId, const QString &systemId) override;
    QString errorString() const override;

    static QString attributeValue(const QString &name, const QXmlAttributes &attributes);
    void reportFatalError(const QXmlParseException &exception);
    // Reports the error and keeps the first one with its position.
    void noteFatalError(const QXmlParseException &exception);
    // "line L, column C: message" of the first fatal error; empty while none.
    QString errorText() const { return m_errorText; }
    int errorLine() const { return m_errorLine; }
    int errorColumn() const { return m_errorColumn; }

    // Pushes the name; false, with the parse's error set, past the nesting limit.
    bool setCurrentElement(const QString &name);
    void popElement();

    int depth() const { return m_depth; }
    bool inSection() const { return m_inSection; }
    // Name of the open element at the given index (0 is the root); empty
    // beyond the levels that are kept.
    // Empty outside the open elements; valid until the next element starts.
    const QString &elementName(int index) const;

protected:
    bool m_inSection = false;
    int m_depth = 0;
    QString m_sectionElement;
    QString m_elementNames[MaxDepth];
    QString m_errorString;
    QString m_firstFatalError;
    QString m_errorText;
    int m_errorLine = 0;
    int m_errorColumn = 0;
};
