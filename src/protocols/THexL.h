#pragma once

#include "TTransform.h"

#include <array>

// A position in a list of up to sixteen byte codes; the device sees the code
// as one character. It takes no text and no replies.
class THexL : public TTransform
{
    Q_OBJECT
public:
    static constexpr int Places = 16;

    void initialize() override;
    void setData(quint8 value) override;
    void byteValue(quint8 &value) const override;
    void valueText(QString &text) const override;
    void replyByte(quint8 &value) const override;
    void replyText(QString &text) const override;
    int hasValue() const override { return 1; }
    QString typeName() const override { return QStringLiteral("HexL"); }

private:
    quint8 codeAt(quint8 index) const;
    QString characterAt(quint8 index) const;

    quint8 m_valueIndex = 0;
    quint8 m_replyIndex = 0; // nothing changes it
    std::array<quint8, Places> m_codes = filledCodes();

    static constexpr std::array<quint8, Places> filledCodes()
    {
        std::array<quint8, Places> codes{};
        for (quint8 &code : codes)
            code = 0xFF;
        return codes;
    }
};
