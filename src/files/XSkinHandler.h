#pragma once
#include <QString>
#include <QXmlDefaultHandler>

class QObject;

// SAX reader of one skin or accent file: root "Skin", type elements inside
// it, and one entry element per property inside each type element. Entries
// of the type "string" become properties of the target; other types are
// read and ignored.
class XSkinHandler : public QXmlDefaultHandler
{
public:
    XSkinHandler();
    ~XSkinHandler() override;

    void setTarget(QObject *target) { m_pTarget = target; }

    bool startDocument() override;
    bool endDocument() override;
    bool startElement(const QString &namespaceURI, const QString &localName, const QString &qName,
                      const QXmlAttributes &attributes) override;
    bool endElement(const QString &namespaceURI, const QString &localName,
                    const QString &qName) override;
    bool characters(const QString &text) override;
    bool processingInstruction(const QString &target, const QString &data) override;
    bool fatalError(const QXmlParseException &exception) override;
    // Skin files have no document type; none is accepted.
    bool startDTD(const QString &name, const QString &publicId, const QString &systemId) override;

private:
    enum State : qint32 { Outside = 0, InSkin = 1, InType = 2 };

    QObject *m_pTarget = nullptr;
    QString m_key;
    QString m_typeName;
    qint32 m_state = Outside;
};
