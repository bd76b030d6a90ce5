/*
 * Writes an indented XML document through a QTextStream, onto a device or into a byte array, and
 * hands the files that go with it to the shared UArchive. A target is bound first, with the
 * encoding chosen before or after that; then come writeStartDocument() and nested pairs of start
 * and end calls, which share m_indent. Without a stream the write calls return false, but true
 * does not tell that the device took the bytes.
 */
#include "XmlWriter.h"
#include "UArchive.h"

#include <QIODevice>
#include <QStringConverter>
#include <QTextStream>

namespace {

bool isXmlChar(char32_t c)
{
    // The gap from D800 to DFFF shuts out surrogates, so a pair must be joined into one code point
    // before it is tested here.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
           || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

XmlWriter::XmlWriter() = default;

XmlWriter::~XmlWriter()
{
    delete m_pStream; // flushes what is still buffered
    // Every writer, whatever it wrote, leaves the archive's list empty.
    UArchive::instance()->clear();
}

// Takes ownership of the stream. Deleting the old one flushes it, so the earlier target must still
// be alive at this point.
void XmlWriter::bindStream(QTextStream *pStream)
{
    delete m_pStream;
    m_pStream = pStream;
    m_pStream->setGenerateByteOrderMark(false);
    // An encoding chosen before the target would otherwise leave a UTF-16 mark
    // in front of a UTF-8 stream.
    applyEncoding();
}

// The device stays the caller's and must outlive the writer or the next binding, since buffered
// text may reach it only then.
void XmlWriter::setDevice(QIODevice *pDevice)
{
    if (!pDevice)
        return;
    m_pDevice = pDevice;
    m_pByteArray = nullptr;
    bindStream(new QTextStream(pDevice));
}

void XmlWriter::setByteArray(QByteArray *pArray)
{
    if (!pArray)
        return;
    m_pByteArray = pArray;
    m_pDevice = nullptr;
    bindStream(new QTextStream(pArray, QIODevice::ReadWrite));
}

void XmlWriter::setEncoding(int encoding)
{
    m_encoding = encoding;
    if (m_pStream)
        applyEncoding();
}

// Needs a stream; both callers make sure of one.
void XmlWriter::applyEncoding()
{
    switch (m_encoding) {
    case 1:
        m_encodingName = QStringLiteral("UTF-8");
        m_pStream->setEncoding(QStringConverter::Utf8);
        break;
    case 2:
        m_encodingName = QStringLiteral("UTF-16");
        // Big-endian, to match the mark that writeStartDocument() puts in front.
        m_pStream->setEncoding(QStringConverter::Utf16BE);
        break;
    default:
        m_pStream->setEncoding(QStringConverter::System);
        // Any other code is folded to 0.
        m_encoding = 0;
        break;
    }
}

bool XmlWriter::writeStartDocument()
{
    if (!m_pStream)
        return false;
    if (m_encoding == 2) {
        // The mark goes to the device past the stream's buffer, so buffered text has to leave
        // first to keep its place.
        m_pStream->flush();
        if (QIODevice *pDevice = m_pStream->device()) {
            static const char bom[] = {'\xFE', '\xFF'};
            pDevice->write(bom, 2);
        }
    }
    *m_pStream << "<?xml version=\"1.0\" encoding=\"" << m_encodingName << "\"?>\n";
    return true;
}

// The tag and attributes go out as given: the caller supplies the leading space and escapes the
// values.
bool XmlWriter::writeOpenTag(const QString &tag, const QString &attributes)
{
    if (!m_pStream || tag.isEmpty())
        return false;
    *m_pStream << m_indent << '<' << tag << attributes << ">\n";
    // Added after the tag is out, so children sit one tab deeper; the end call takes it off before
    // writing and lines up with the start.
    m_indent += QLatin1Char('\t');
    return true;
}

bool XmlWriter::writeStartElement(const QString &name)
{
    return writeOpenTag(name, QString());
}

bool XmlWriter::writeEndElement(const QString &name)
{
    if (!m_pStream || name.isEmpty())
        return false;
    // Names are not matched with the open tags, so pairing is up to the caller. On an empty indent
    // chop() does nothing.
    m_indent.chop(1);
    *m_pStream << m_indent << "</" << name << ">\n";
    return true;
}

bool XmlWriter::writeStartElementNamed(const QString &tag, const QString &name)
{
    return writeOpenTag(tag, QStringLiteral(" name=\"") + escapeText(name) + QLatin1Char('"'));
}

bool XmlWriter::writeStartElementNamedTyped(const QString &tag, const QString &name,
                                            const QString &type)
{
    return writeOpenTag(tag, QStringLiteral(" name=\"") + escapeText(name)
                                 + QStringLiteral("\" type=\"") + escapeText(type)
                                 + QLatin1Char('"'));
}

bool XmlWriter::writeStartElementNamedIndexed(const QString &tag, const QString &category,
                                              const QString &fallbackName, qint32 number)
{
    // Category "Gain" with number 2 gives "Gain|||2"; with number 0, or an empty category, the
    // fallback name is used.
    const QString name = (!category.isEmpty() && number >= 1)
                             ? QStringLiteral("%1|||%2").arg(category).arg(number)
                             : fallbackName;
    return writeStartElementNamed(tag, name);
}

// Opens and closes on one line, so m_indent stays as it is and no end call follows.
bool XmlWriter::writeTextElement(const QString &name, const QString &text)
{
    if (!m_pStream)
        return false;
    *m_pStream << m_indent << '<' << name << '>' << escapeText(text) << "</" << name << ">\n";
    return true;
}

bool XmlWriter::writeIntElement(const QString &name, qint32 value)
{
    if (!m_pStream)
        return false;
    *m_pStream << m_indent << '<' << name << '>' << value << "</" << name << ">\n";
    return true;
}

bool XmlWriter::writeUIntElement(const QString &name, quint32 value)
{
    if (!m_pStream)
        return false;
    *m_pStream << m_indent << '<' << name << '>' << value << "</" << name << ">\n";
    return true;
}

// The stream's default of six significant digits applies: 0.1234567 is written as 0.123457.
bool XmlWriter::writeFloatElement(const QString &name, float value)
{
    if (!m_pStream)
        return false;
    *m_pStream << m_indent << '<' << name << '>' << value << "</" << name << ">\n";
    return true;
}

// Needed before the target is read while the writer still lives.
void XmlWriter::flush()
{
    if (m_pStream)
        m_pStream->flush();
}

QString XmlWriter::escapeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // Each input character is seen once, so the ampersands put out here are not escaped again;
        // text that was already escaped would be.
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&#38;");
            continue;
        case '<':
            out += QLatin1String("&#60;");
            continue;
        case '>':
            out += QLatin1String("&#62;");
            continue;
        case '"':
            out += QLatin1String("&#34;");
            continue;
        default:
            break;
        }
        // A pair is two units but one character: D83D DE00 is tested as 1F600 and copied whole,
        // and the extra step skips its second half.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text.at(i + 1));
            if (isXmlChar(code)) {
                out += c;
                out += text.at(i + 1);
            }
            ++i;
            continue;
        }
        // Control characters and lone surrogates make a document no reader
        // accepts; they are dropped rather than written.
        if (isXmlChar(c.unicode()) && !c.isSurrogate())
            out += c;
    }
    return out;
}

void XmlWriter::setArchiveFileName(const QString &panelPath)
{
    UArchive::instance()->setFileName(panelPath);
}

QString XmlWriter::archiveFilePath(const QString &path, const QString &subFolder)
{
    return UArchive::instance()->addFile(path, subFolder);
}

bool XmlWriter::saveArchive()
{
    UArchive *pArchive = UArchive::instance();
    // The panel file is removed only after save() succeeded. Call this before the writer is
    // destroyed, as the destructor clears the archive's list.
    if (!pArchive->save())
        return false;
    return pArchive->removePanelFile();
}
