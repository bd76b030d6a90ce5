#pragma once
#include "XmlHandler.h"

#include <QString>

class QObject;

// SAX reader of one skin or accent file: root "Skin", type elements inside
// it, and one entry element per property inside each type element. Entries
// of the type "string" become properties of the target; other types are
// read and ignored. The base refuses document types and deep nesting.
class XSkinHandler : public XmlHandler
{
public:
    XSkinHandler();
    ~XSkinHandler() override;

    void setTarget(QObject *target) { m_pTarget = target; }

    bool startElement(const QString &namespaceURI, const QString &localName, const QString &qName,
                      const QXmlAttributes &attributes) override;
    bool endElement(const QString &namespaceURI, const QString &localName,
                    const QString &qName) override;
    bool characters(const QString &text) override;

private:
    enum State : qint32 { Outside = 0, InSkin = 1, InType = 2 };

    QObject *m_pTarget = nullptr;
    QString m_key;
    QString m_typeName;
    qint32 m_state = Outside;
};
