/*
 * Declares a writer that can be pointed at a device or a byte array and holds both, and a text
 * stream, as raw pointers that start null. The write calls report by bool.
 * HChassis::writeConnections shows the order in use: open an element, write its text elements,
 * then close what was opened, innermost first.
 */
#pragma once
#include <QString>

class QByteArray;
class QIODevice;
class QTextStream;

// The one writer of every XML text the application produces: panel files,
// clipboard data and the pieces the model writes into them.
class XmlWriter
{
public:
    XmlWriter();
    virtual ~XmlWriter();

    void setDevice(QIODevice *pDevice);
    void setByteArray(QByteArray *pArray);
    void setEncoding(int encoding);
    int encoding() const { return m_encoding; }
    QString encodingName() const { return m_encodingName; }

    bool writeStartDocument();
    bool writeStartElement(const QString &name);
    bool writeEndElement(const QString &name);
    // The matching end call takes the tag, not the name: HChassis opens "Property" named
    // "attributes" and closes "Property".
    bool writeStartElementNamed(const QString &tag, const QString &name);
    bool writeStartElementNamedTyped(const QString &tag, const QString &name, const QString &type);
    bool writeStartElementNamedIndexed(const QString &tag, const QString &category,
                                       const QString &fallbackName, qint32 number);
    bool writeTextElement(const QString &name, const QString &text);
    bool writeIntElement(const QString &name, qint32 value);
    bool writeUIntElement(const QString &name, quint32 value);
    bool writeFloatElement(const QString &name, float value);
    void flush();

    static QString escapeText(const QString &text);

    void setArchiveFileName(const QString &panelPath);
    QString archiveFilePath(const QString &path, const QString &subFolder);
    bool saveArchive();

private:
    void bindStream(QTextStream *pStream);
    void applyEncoding();
    bool writeOpenTag(const QString &tag, const QString &attributes);

    QIODevice *m_pDevice = nullptr;
    QByteArray *m_pByteArray = nullptr;
    QTextStream *m_pStream = nullptr;
    QString m_indent;
    // Number and name are separate fields whose defaults, 1 and "UTF-8", belong together.
    int m_encoding = 1;
    QString m_encodingName = QStringLiteral("UTF-8");
};
