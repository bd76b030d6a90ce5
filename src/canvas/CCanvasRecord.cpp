#include "CCanvasRecord.h"

#include "CanvasLogging.h"

CCanvasRecord::CCanvasRecord() = default;

CCanvasRecord::~CCanvasRecord() = default;

namespace {
// Takes the text before the separator and removes it with the separator; a
// missing separator, or one at the first position, yields nothing and
// leaves the rest for the next field.
QString takeField(QString &rest, QChar separator)
{
    const int at = rest.indexOf(separator);
    if (at <= 0)
        return QString();
    const QString field = rest.left(at);
    rest.remove(0, at + 1);
    return field;
}
} // namespace

void CCanvasRecord::parseLine(const QByteArray &line)
{
    QString rest = QString::fromUtf8(line);
    m_name = takeField(rest, QLatin1Char('\t'));
    m_diagonal = takeField(rest, QLatin1Char('\t')).toFloat();
    m_aspect = takeField(rest, QLatin1Char('\t')).toFloat();
    m_aspectText = takeField(rest, QLatin1Char('\n'));
}

void CCanvasRecord::setAspectText(const QString &text)
{
    m_aspectText = text.contains(QLatin1Char(':')) ? text : text + QLatin1String(":1");
}

void CCanvasRecord::dump() const
{
    qCDebug(lcCanvas) << "CCanvasRecord" << m_name << m_diagonal << m_aspect;
}
