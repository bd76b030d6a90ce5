#pragma once
#include "XmlHandler.h"

#include <QList>

class CParameter;

// Reads the "parameter" entries of a control template into a node's list.
class XParameterHandler : public XmlHandler
{
public:
    XParameterHandler();
    ~XParameterHandler() override;

    // The list receives and owns each completed parameter; it is never emptied here.
    void setTarget(QList<CParameter *> *pTarget) { m_pTarget = pTarget; }

    bool startDocument() override;
    bool endDocument() override;
    bool startElement(const QString &namespaceURI, const QString &localName, const QString &qName,
                      const QXmlAttributes &attributes) override;
    bool endElement(const QString &namespaceURI, const QString &localName,
                    const QString &qName) override;
    bool characters(const QString &text) override;
    bool processingInstruction(const QString &target, const QString &data) override;
    bool fatalError(const QXmlParseException &exception) override;

private:
    QList<CParameter *> *m_pTarget = nullptr;
    CParameter *m_pCurrent = nullptr;
};
