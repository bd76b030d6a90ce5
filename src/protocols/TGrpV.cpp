#include "TGrpV.h"

#include "TBoundNode.h"

#include <cmath>
#include <limits>

namespace {
constexpr qint64 ZeroDbCode = 120;
constexpr qint64 TopCode = 144;

bool fitsInt32(qint64 value)
{
    return value >= std::numeric_limits<qint32>::min()
           && value <= std::numeric_limits<qint32>::max();
}

// The code of a text, 0 when it is no hexadecimal number; false when it does
// not fit in 32 bits.
bool readCode(const QString &text, qint64 &code)
{
    code = 0;
    TNumberText::readInt(text, 16, code);
    return fitsInt32(code);
}

// The whole number of decibels of a code, read as an unsigned byte.
quint8 byteOfCode(const QString &text)
{
    quint32 code = 0;
    if (!TNumberText::readUInt32(text, 16, code))
        return 68;
    return quint8(quint8(code - ZeroDbCode) >> 1);
}
} // namespace

void TGrpV::initialize()
{
    m_display.configure(attributes());
}

void TGrpV::storeCode(qint64 code)
{
    m_valueText = QString::number(qMin(code, TopCode), 16);
}

void TGrpV::setIntValue(int value)
{
    // Written as it is, not as a code.
    m_valueText = QString::number(value);
}

void TGrpV::setValue(float value)
{
    // Far beyond the range the code is off or the top anyway; NaN counts as off.
    const double x = value > -1000.0f ? qMin(double(value), 1000.0) : -1000.0;
    qint64 code = 2 * qint64(std::trunc(x)) + ZeroDbCode;
    const qint64 nearest = 2 * qint64(std::round(x)) + ZeroDbCode;
    // Half a decibel or more beyond the whole number lands on the half step.
    if (code > nearest)
        --code;
    else if (code < nearest)
        ++code;
    if (code <= -1)
        m_valueText = QStringLiteral("FF");
    else
        storeCode(code);
}

void TGrpV::setData(quint8 value)
{
    storeCode(value < 13 ? 2 * qint64(value) + ZeroDbCode : TopCode);
}

void TGrpV::setValueText(const QString &text)
{
    qint64 db = 0;
    TNumberText::readInt(text, 10, db);
    // Below the range this gives the code -1, written "-1" and not "FF".
    const qint64 code = fitsInt32(db) ? qMax(2 * db + ZeroDbCode, qint64(-1)) : ZeroDbCode;
    storeCode(code);
}

void TGrpV::setReplyText(const QString &text)
{
    m_replyText = text;
    emit replyValueReady();
}

void TGrpV::intValue(int &value) const
{
    // "FF" is not off here: it reads as code 255.
    qint64 code = 0;
    value = readCode(m_valueText, code) ? int((code - ZeroDbCode) / 2) : -60;
}

void TGrpV::floatValue(float &value) const
{
    qint64 code = 0;
    value = readCode(m_valueText, code) ? float(code - ZeroDbCode) * 0.5f : -60.0f;
}

void TGrpV::byteValue(quint8 &value) const
{
    value = byteOfCode(m_valueText);
}

void TGrpV::valueText(QString &text) const
{
    text = m_valueText;
}

void TGrpV::replyInt(int &value) const
{
    qint64 code = 0;
    if (!readCode(m_replyText, code))
        code = 0;
    // Nodes of type number "3" take the code itself.
    if (node() && node()->typeNumber() != QLatin1String("3"))
        value = int((code - ZeroDbCode) / 2);
    else
        value = int(code);
}

void TGrpV::replyFloat(float &value) const
{
    if (m_replyText.compare(QLatin1String("FF"), Qt::CaseInsensitive) == 0) {
        value = -60.5f;
        return;
    }
    qint64 code = 0;
    value = readCode(m_replyText, code) ? float(code - ZeroDbCode) * 0.5f : -60.0f;
}

void TGrpV::replyByte(quint8 &value) const
{
    value = byteOfCode(m_replyText);
}

void TGrpV::replyText(QString &text) const
{
    text = m_replyText;
}

void TGrpV::receiveReply(const QString &text)
{
    setReplyText(text);
}

QString TGrpV::displayText() const
{
    return m_display.displayText();
}

void TGrpV::setDisplayValue(float value)
{
    m_display.setDisplayValue(value);
}
