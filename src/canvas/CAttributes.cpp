/*
 * Turns the name and value texts of a control's attributes into typed fields and writes them back
 * as XML. setAttribute is called once per value, and the first kind it receives later decides
 * whether write produces a list or a range. The order of values matters: index1 has to come before
 * channelLabel and cardPin, since both may ask the owner's node about the port at index1 - 1. Bad
 * numbers fall back to a defined value instead of failing the load.
 */
#include "CAttributes.h"

#include "CControl.h"
#include "CanvasLogging.h"
#include "UFileNumbers.h"
#include "HNode.h"
#include "TTransform.h"
#include "XmlWriter.h"

#include <climits>

CAttributes::CAttributes(CControl *owner)
    : m_pOwner(owner)
{
}

CAttributes::~CAttributes() = default;

// Reads hexadecimal after a lower-case "0x" and decimal otherwise: "0x1F" gives 31 and "31" gives
// 31. Text that is no number, or does not fit 32 bits, gives 0, which for a link or structure
// number means none.
quint32 CAttributes::parseNumber(const QString &text)
{
    bool ok = false;
    quint32 value =
        text.startsWith(QLatin1String("0x")) ? text.mid(2).toUInt(&ok, 16) : text.toUInt(&ok, 10);
    return ok ? value : 0;
}

namespace {
// Indexes address device parameters; anything far outside stays 0, so that
// index1 - 1 and the like cannot overflow.
constexpr int MaxIndex = 1 << 24;

int readIndex(const QString &name, const QString &text)
{
    bool ok = false;
    // Text that does not parse as an int becomes 0 silently. A number that parses but lies beyond
    // the limit is logged first: "20000000" exceeds 16777216, so it is reported and also becomes
    // 0.
    text.toInt(&ok, 10);
    if (!ok)
        return 0;
    if (const std::optional<qint64> value = UFileNumbers::integer(text, -MaxIndex, MaxIndex))
        return int(*value);
    qCWarning(lcCanvas).noquote()
        << QStringLiteral("Ignoring %1 \"%2\" out of range").arg(name, text);
    return 0;
}

// Unlike an index, a bad limit keeps the value the field already had, so a default such as the -40
// of minLimit survives.
float readLimit(const QString &name, const QString &text, float current)
{
    if (const std::optional<float> value = UFileNumbers::finiteFloat(text))
        return *value;
    qCWarning(lcCanvas).noquote()
        << QStringLiteral("Ignoring %1 \"%2\" that is no finite number").arg(name, text);
    return current;
}

// A card pin picks a meter's level out of a reply list: beyond any list it
// reads as -1, the node's own pin, so position arithmetic cannot overflow.
int readCardPin(const QString &text, const CControl *owner)
{
    // Negative numbers down to INT_MIN pass unchanged, because the caller treats every negative
    // pin as a request for the node's own; only the upper side needs the tighter bound.
    if (const std::optional<qint64> value = UFileNumbers::integer(text, INT_MIN, MaxIndex))
        return int(*value);
    if (!UFileNumbers::finite(text))
        return 0; // no number at all
    const QString control = owner ? owner->name() : QString();
    qCWarning(lcCanvas).noquote()
        << QStringLiteral("Ignoring cardPin \"%1\" of \"%2\" out of range").arg(text, control);
    return -1;
}

// Only a non-zero unsigned decimal switches on: "1" is true, while "0", "-1" and "true" are all
// false.
bool parseSwitch(const QString &text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    return ok && value != 0;
}
} // namespace

bool CAttributes::setAttribute(const QString &kind, const QString &name, const QString &value)
{
    // The first kind stays for the life of the object; later calls with another kind still set
    // their values but do not change the written form.
    if (m_kind.isEmpty())
        m_kind = kind;

    // Without an owner or node the lookups below are skipped and the fields keep what they had.
    HNode *node = m_pOwner ? m_pOwner->node() : nullptr;

    if (name == QLatin1String("index1")) {
        m_index1 = readIndex(name, value);
    } else if (name == QLatin1String("index2")) {
        m_index2 = readIndex(name, value);
    } else if (name == QLatin1String("link")) {
        m_link = parseNumber(value);
    } else if (name == QLatin1String("field")) {
        m_field = parseNumber(value);
    } else if (name == QLatin1String("struct")) {
        m_struct = parseNumber(value);
    } else if (name == QLatin1String("set")) {
        m_set = value;
    } else if (name == QLatin1String("format")) {
        m_format = value;
    } else if (name == QLatin1String("transform")) {
        m_transform = value;
    } else if (name == QLatin1String("units")) {
        m_units = value;
    } else if (name == QLatin1String("callType")) {
        m_callType = value;
    } else if (name == QLatin1String("minimum")) {
        m_minimum = readLimit(name, value, m_minimum);
    } else if (name == QLatin1String("maximum")) {
        m_maximum = readLimit(name, value, m_maximum);
    } else if (name == QLatin1String("step")) {
        m_step = readLimit(name, value, m_step);
    } else if (name == QLatin1String("minLimit")) {
        m_minLimit = readLimit(name, value, m_minLimit);
    } else if (name == QLatin1String("maxLimit")) {
        m_maxLimit = readLimit(name, value, m_maxLimit);
    } else if (name == QLatin1String("enableEdit")) {
        m_enableEdit = parseSwitch(value);
    } else if (name == QLatin1String("doNotPoll")) {
        m_doNotPoll = parseSwitch(value);
    } else if (name == QLatin1String("channelLabel")) {
        // A one-character placeholder ("?") asks the node for the port's label.
        if (value.length() > 1)
            m_channelLabel = value;
        else if (node)
            m_channelLabel = node->portLabel(m_index1 - 1);
    } else if (name == QLatin1String("cardPin")) {
        // A pin of 0 or more is taken as it is. A negative one is replaced by the node's pin for
        // this port: with index1 at 3 the node is asked for position 2.
        const int pin = readCardPin(value, m_pOwner);
        if (pin >= 0)
            m_cardPin = pin;
        else if (node)
            m_cardPin = node->cardPinAt(m_index1 - 1);
    } else if (name == QLatin1String("action")) {
        // Each value sets its own flag and clears neither, so after both have been read writeList
        // writes SET.
        if (value == QLatin1String("SET"))
            m_actionSet = true;
        else if (value == QLatin1String("RESET"))
            m_actionReset = true;
    }
    // Unknown names are ignored and still count as accepted.
    return true;
}

// A binding that never received a kind, or has a different one, writes nothing and returns false.
bool CAttributes::write(XmlWriter *writer) const
{
    if (m_kind == QLatin1String("list"))
        return writeList(writer);
    if (m_kind == QLatin1String("range"))
        return writeRange(writer);
    return false;
}

// Both forms open with the element and the parameter's address.
void CAttributes::writeAddress(XmlWriter *writer, const QString &element) const
{
    writer->writeStartElement(element);
    // Indexes of 0 or less and a zero structure number are left out; reading the block into a new
    // object then leaves these fields at their default of 0. index1 goes first because
    // setAttribute needs it for the label and pin that follow.
    if (m_index1 > 0)
        writer->writeIntElement(QStringLiteral("index1"), m_index1);
    if (m_index2 > 0)
        writer->writeIntElement(QStringLiteral("index2"), m_index2);
    if (m_struct != 0)
        writer->writeUIntElement(QStringLiteral("struct"), m_struct);
    writer->writeIntElement(QStringLiteral("enableEdit"), m_enableEdit ? 1 : 0);
}

// This form carries the action and the polling switch, which writeRange leaves out; the limits,
// step and units appear only in a range.
bool CAttributes::writeList(XmlWriter *writer) const
{
    if (!writer)
        return false;
    const QString element = QStringLiteral("list");
    writeAddress(writer, element);
    writer->writeTextElement(QStringLiteral("set"), m_set);
    writer->writeTextElement(QStringLiteral("format"), m_format);
    writer->writeTextElement(QStringLiteral("transform"), m_transform);
    if (!m_channelLabel.isEmpty())
        writer->writeTextElement(QStringLiteral("channelLabel"), m_channelLabel);
    // Written even when it is -1; on reading, that value makes setAttribute ask the node again.
    writer->writeIntElement(QStringLiteral("cardPin"), m_cardPin);
    if (m_actionSet)
        writer->writeTextElement(QStringLiteral("action"), QStringLiteral("SET"));
    else if (m_actionReset)
        writer->writeTextElement(QStringLiteral("action"), QStringLiteral("RESET"));
    if (m_doNotPoll)
        writer->writeIntElement(QStringLiteral("doNotPoll"), 1);
    // Without it a control that follows another's transform loses the link on reopen.
    if (m_link != 0)
        writer->writeUIntElement(QStringLiteral("link"), m_link);
    writer->writeEndElement(element);
    return true;
}

bool CAttributes::writeRange(XmlWriter *writer) const
{
    if (!writer)
        return false;
    const QString element = QStringLiteral("range");
    writeAddress(writer, element);
    writer->writeFloatElement(QStringLiteral("minimum"), m_minimum);
    writer->writeFloatElement(QStringLiteral("minLimit"), m_minLimit);
    writer->writeFloatElement(QStringLiteral("maximum"), m_maximum);
    writer->writeFloatElement(QStringLiteral("maxLimit"), m_maxLimit);
    writer->writeFloatElement(QStringLiteral("step"), m_step);
    writer->writeTextElement(QStringLiteral("units"), m_units);
    writer->writeTextElement(QStringLiteral("format"), m_format);
    writer->writeTextElement(QStringLiteral("transform"), m_transform);
    if (!m_channelLabel.isEmpty())
        writer->writeTextElement(QStringLiteral("channelLabel"), m_channelLabel);
    writer->writeIntElement(QStringLiteral("cardPin"), m_cardPin);
    if (!m_set.isEmpty())
        writer->writeTextElement(QStringLiteral("set"), m_set);
    if (!m_callType.isEmpty())
        writer->writeTextElement(QStringLiteral("callType"), m_callType);
    if (m_link != 0)
        writer->writeUIntElement(QStringLiteral("link"), m_link);
    writer->writeEndElement(element);
    return true;
}

void CAttributes::computeDecimals()
{
    const int dot = m_format.indexOf(QLatin1Char('.'));
    // Counts the characters after the first dot: "0.00" has length 4 and its dot at 1, so 4 - 1 -
    // 1 gives 2. A format without a dot, or ending in one, gives 0.
    m_decimals = dot < 0 ? 0 : int(m_format.length() - dot - 1);
}

void CAttributes::setDecimals(int decimals)
{
    m_decimals = decimals;
    // The owner's transform is initialized again after the new count is stored, so that it runs
    // with the current value. computeDecimals does not do this.
    if (m_pOwner && m_pOwner->transform())
        m_pOwner->transform()->initialize();
}

// Returns the index from before the call, so a result of 0 tells the caller that the given index
// was taken over.
int CAttributes::setIndex1IfUnset(int index)
{
    const int old = m_index1;
    if (m_index1 == 0)
        m_index1 = index;
    return old;
}

int CAttributes::setIndex2(int index)
{
    const int old = m_index2;
    m_index2 = index;
    return old;
}

TTransform *CAttributes::linkedTarget() const
{
    if (!m_pOwner || m_link == 0)
        return nullptr;
    // The link is looked up from the root of the owner's tree on each call and no pointer is kept,
    // so a target that is removed or loaded later is handled. A link to a missing control gives
    // null.
    CControl *root = m_pOwner->root();
    CControl *target = root ? root->findById(m_link) : nullptr;
    return target ? target->transform() : nullptr;
}
