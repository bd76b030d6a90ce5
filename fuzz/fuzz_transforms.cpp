// Device replies and list attributes through every transform kind.
// Input: the "set" attribute, a newline, then the text used as value and reply.
#include "CAttributes.h"
#include "TTransform.h"
#include "TTransformFactory.h"

#include <QLoggingCategory>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

// Each input meets a fresh transform and attribute set per key, so nothing set for one kind
// reaches the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The setData debug lines would drown the fuzzer's own output.
    static const bool quiet = [] {
        // The static initializer runs this once per process, on the first input.
        QLoggingCategory::setFilterRules(QStringLiteral("builder.protocols.debug=false"));
        return true;
    }();
    Q_UNUSED(quiet);
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // "a\nbc" gives set "a" and text "bc"; later newlines stay in text. With no newline, set is a
    // null string and the whole input is text.
    const qsizetype split = input.indexOf(QLatin1Char('\n'));
    const QString set = split < 0 ? QString() : input.left(split);
    const QString text = split < 0 ? input : input.mid(split + 1);
    // Taken raw, before UTF-8 decoding; the size check keeps an empty input from being read.
    const quint8 firstByte = size > 0 ? data[0] : 0;

    static const char *const keys[] = {"bin8", "strV", "grpV", "chrL", "hexL", "strL", "text", "passThrough"};
    for (const char *key : keys) {
        std::unique_ptr<TTransform> transform(TTransformFactory().create(QLatin1String(key)));
        CAttributes attributes;
        attributes.setAttribute(QStringLiteral("list"), QStringLiteral("set"), set);
        // The same text serves as set and as format, so one input drives both.
        attributes.setAttribute(QStringLiteral("list"), QStringLiteral("format"), set);
        attributes.computeDecimals();
        transform->setAttributes(&attributes);
        transform->initialize();
        transform->setValueText(text);
        transform->setReplyText(text);
        transform->receiveReply(text);
        // A length of 4 gives about 1.3333, a multiple of 3 a whole number, empty text 0.
        transform->setDisplayValue(float(text.size()) / 3.0f);

        // Zeroed first, so a getter that leaves its output alone still leaves a defined value.
        int i = 0;
        float f = 0;
        quint8 b = 0;
        QString t;
        transform->intValue(i);
        transform->floatValue(f);
        transform->byteValue(b);
        transform->valueText(t);
        transform->replyInt(i);
        transform->replyFloat(f);
        transform->replyByte(b);
        transform->replyText(t);
        transform->displayText();
        // Feeds back what floatValue and replyFloat left in f, or 0 if neither wrote.
        transform->setValue(f);
        transform->setData(firstByte);
        // Read again, now after setValue and setData.
        transform->valueText(t);
        transform->byteValue(b);
    }
    return 0;
}
