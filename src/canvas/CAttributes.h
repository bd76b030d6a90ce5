/*
 * Keeps the typed values of one binding between reading and writing. The getters marked override,
 * with linkedTarget, form the part that users of TBinding see; the others need the concrete class.
 * Values arrive through setAttribute or the index and decimals setters, and the owner pointer
 * leads to the node, the transform and the tree that some of them depend on.
 */
#pragma once

#include "TBinding.h"

#include <QString>

class CControl;
class TTransform;
class XmlWriter;

// The binding of one control to a device parameter: indexes, structure
// number, value conversion and a few behaviour switches. Read from the
// "attributes" property of a Control element and written back as a "list"
// or a "range" block.
class CAttributes final : public TBinding
{
public:
    explicit CAttributes(CControl *owner = nullptr);
    ~CAttributes() override;

    bool setAttribute(const QString &kind, const QString &name, const QString &value);
    bool write(XmlWriter *writer) const;
    bool writeList(XmlWriter *writer) const;
    bool writeRange(XmlWriter *writer) const;

    void computeDecimals();
    void setDecimals(int decimals);
    // The name the protocol side uses for setDecimals.
    void setPrecision(int digits) { setDecimals(digits); }
    int setIndex1IfUnset(int index);
    int setIndex2(int index);
    TTransform *linkedTarget() const override;

    static quint32 parseNumber(const QString &text);

    QString kind() const { return m_kind; }
    int index1() const override { return m_index1; }
    int index2() const override { return m_index2; }
    quint32 link() const { return m_link; }
    QString set() const override { return m_set; }
    QString format() const { return m_format; }
    QString transform() const { return m_transform; }
    QString units() const override { return m_units; }
    float minimum() const { return m_minimum; }
    float minLimit() const { return m_minLimit; }
    float maximum() const { return m_maximum; }
    float maxLimit() const { return m_maxLimit; }
    float step() const { return m_step; }
    int decimals() const override { return m_decimals; }
    quint32 field() const { return m_field; }
    quint32 structNumber() const override { return m_struct; }
    QString channelLabel() const override { return m_channelLabel; }
    int cardPin() const { return m_cardPin; }
    QString callType() const { return m_callType; }
    bool enableEdit() const { return m_enableEdit; }
    CControl *owner() const { return m_pOwner; }
    bool actionSet() const { return m_actionSet; }
    bool actionReset() const { return m_actionReset; }
    bool doNotPoll() const { return m_doNotPoll; }

    void setOwner(CControl *owner) { m_pOwner = owner; }

private:
    void writeAddress(XmlWriter *writer, const QString &element) const;
    QString m_kind;
    // Counts from 1, with 0 for unset; the node is asked with index1 - 1, so index 1 is its
    // position 0.
    int m_index1 = 0;
    int m_index2 = 0;
    // Id of the control whose transform linkedTarget returns; 0 means no link and is not written.
    quint32 m_link = 0;
    QString m_set;
    QString m_format;
    QString m_transform;
    QString m_units;
    float m_minimum = 0.0f;
    float m_minLimit = -40.0f;
    float m_maximum = 0.0f;
    float m_maxLimit = 0.0f;
    float m_step = 0.0f;
    // Not written to the file. Storing a format does not update it, so computeDecimals has to be
    // called afterwards.
    int m_decimals = 0;
    quint32 m_field = 0;
    quint32 m_struct = 0;
    QString m_channelLabel;
    // Negative means that no pin is known yet.
    int m_cardPin = -1;
    QString m_callType;
    bool m_enableEdit = true;
    // Not deleted here and may be null; lookups through it are then skipped.
    CControl *m_pOwner = nullptr;
    // Set by the action value "SET"; the next flag belongs to "RESET".
    bool m_actionSet = false;
    bool m_actionReset = false;
    bool m_doNotPoll = false;
};
