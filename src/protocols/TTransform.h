#pragma once

#include "TBinding.h"
#include "TBoundNode.h"

#include <QObject>
#include <QString>

#include <cstddef>

class CAttributes;
class HNode;

// Converter between a control's value and the wire value of one device
// parameter. The base answers nothing: setters ignore their argument and
// getters leave the caller's variable as it was; the kinds override what they
// support. A transform may be shared by several controls (see CControl).
class TTransform : public QObject
{
    Q_OBJECT
public:
    TTransform();
    ~TTransform() override;

    virtual void initialize();
    virtual void setIntValue(int value);
    virtual void setValue(float value);
    virtual void setData(quint8 value);
    virtual void setValueText(const QString &text);
    virtual void setReplyText(const QString &text);
    virtual void intValue(int &value) const;
    virtual void floatValue(float &value) const;
    virtual void byteValue(quint8 &value) const;
    virtual void valueText(QString &text) const;
    virtual void replyInt(int &value) const;
    virtual void replyFloat(float &value) const;
    virtual void replyByte(quint8 &value) const;
    virtual void replyText(QString &text) const;
    virtual void receiveReply(const QString &text);
    virtual QString displayText() const;
    virtual void setDisplayValue(float value);
    virtual bool pollTick();
    virtual QString queryCommand() const;
    virtual int hasValue() const;
    virtual QString typeName() const;

    // Indexes: an override that is not negative replaces the attribute's own
    // index. Only call these on a transform that has attributes.
    int index1() const;
    int index2() const;
    int altIndex1() const;
    int altIndex2() const;
    void setIndexes(int index1, int index2);
    void setAltIndex1Override(int index) { m_altIndex1Override = index; }
    void setAltIndex2Override(int index) { m_altIndex2Override = index; }

    void setPollDivider(int divider);
    int pollDivider() const { return m_pollDivider; }
    // Whether the next poll tick counts down without asking.
    bool nextPollTickCountsOnly() const { return m_pollCountdown > 1; }

    void updateLink(int mode);
    TTransform *linkedTransform() const { return m_pLinked; }
    TTransform *linkHead() const { return m_pLinkHead; }

    // The binding and the bound node as the transforms and protocols see them.
    TBinding *attributes() const { return m_pBinding; }
    TBoundNode *node() const { return m_pNode; }
    // The very objects the layers above bound, for those layers' own use.
    CAttributes *canvasAttributes() const { return m_pCanvasAttributes; }
    HNode *deviceNode() const { return m_pDeviceNode; }
    // Templates, so that a binding becomes its interface up where its type is
    // complete; this layer never includes the canvas or the device tree.
    template<class Attributes>
    void setAttributes(Attributes *attributes)
    {
        m_pCanvasAttributes = attributes;
        m_pBinding = attributes;
    }
    void setAttributes(std::nullptr_t) { setBinding(nullptr); }
    template<class Node>
    void setNode(Node *node)
    {
        m_pDeviceNode = node;
        m_pNode = node;
    }
    void setNode(std::nullptr_t) { setBoundNode(nullptr); }
    // A binding or node known only by this layer's interfaces: nothing above
    // is bound with it.
    void setBinding(TBinding *binding)
    {
        m_pCanvasAttributes = nullptr;
        m_pBinding = binding;
    }
    void setBoundNode(TBoundNode *node)
    {
        m_pDeviceNode = nullptr;
        m_pNode = node;
    }

    int replyIndex1() const { return m_replyIndex1; }
    int replyIndex2() const { return m_replyIndex2; }
    void setReplyIndexes(int index1, int index2)
    {
        m_replyIndex1 = index1;
        m_replyIndex2 = index2;
    }

    // Number of controls on the canvas that use the transform; kept by the controls.
    int useCount() const { return m_useCount; }
    int increaseUseCount() { return ++m_useCount; }
    int decreaseUseCount() { return --m_useCount; }
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    // Controls that point at the transform, on the canvas or detached for
    // undo: it may only be deleted when the last of them lets go.
    int addHolder() { return ++m_holders; }
    int removeHolder() { return --m_holders; }
    int holders() const { return m_holders; }

    // Meter fields, written by the meter widgets for the processor protocol.
    QString channelName() const { return m_channelName; }
    void setChannelName(const QString &name) { m_channelName = name; }
    int cardPin() const { return m_cardPin; }
    void setCardPin(int pin) { m_cardPin = pin; }
    int indexOffset() const { return m_indexOffset; }
    void setIndexOffset(int offset) { m_indexOffset = offset; }

signals:
    void replyValueReady();

private:
    TBinding *m_pBinding = nullptr;
    TBoundNode *m_pNode = nullptr;
    CAttributes *m_pCanvasAttributes = nullptr;
    HNode *m_pDeviceNode = nullptr;
    TTransform *m_pLinked = nullptr;
    TTransform *m_pLinkHead = this;
    int m_index1Override = -1;
    int m_index2Override = -1;
    int m_pollCountdown = 0;
    int m_pollDivider = 4;
    int m_replyIndex1 = -1;
    int m_replyIndex2 = -1;
    int m_altIndex1Override = -1;
    int m_altIndex2Override = -1;
    int m_useCount = 0;
    QString m_channelName;
    int m_cardPin = -1;
    int m_indexOffset = 0;
    bool m_active = true;
    int m_holders = 0;
};
