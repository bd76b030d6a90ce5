#pragma once

#include "WInterfaceFollowers.h"
#include "WWidget.h"

// Static text of a panel: a free-standing label or the caption, scale text
// or title beside a device control. "*LABEL*" in its text is replaced by the
// label of the control's node and follows that label through a reload.
// The text is shown as plain text; bold, italic and underline are font faces.
class WLabel : public WWidget, public WInterfaceFollower
{
    Q_OBJECT

public:
    // Face and read flags.
    enum Flag : quint16 {
        Bold = 0x1,
        Italic = 0x2,
        Underline = 0x4,
        RotationRead = 0x10,
        ScaleRead = 0x40,
        EditRead = 0x100,
        AutoSizeRead = 0x200,
        SelectRead = 0x400,
    };

    explicit WLabel(QQuickItem *parent = nullptr);
    ~WLabel() override;

    void init(QObject *rootItem) override;
    bool processAttribute(const QString &name, const QString &text) override;
    bool saveXml(XmlWriter *writer) override;
    void setTitle(const QString &text) override;
    void setNode(HNode *node) override;
    void disconnectNode() override;
    QVariant propertyValue(PropertyId id) const override;
    void setPropertyValue(PropertyId id, const QVariant &value) override;
    void interfaceValueChanged(int value) override;

    bool setText(const QString &text);
    bool setAlignment(const QString &text);
    QString alignmentName(bool capitalise) const;
    bool setTextScale(const QString &text);
    QString scaleText() const;
    void setEnableEdit(const QString &text);
    void setSelEnable(const QString &text);
    void setAutoSize(const QString &text);
    void makeBold();
    void makeItalic();
    void makeUnderline();
    bool applyFace(const QString &text);
    QString plainText() const;
    quint16 flags() const { return m_flags; }

public slots:
    void properties();
    void redraw(QQuickItem *parent);
    void onLabelChangedByReload(QString oldLabel, QString newLabel);

private slots:
    // The look derived from the item's values and the interface's.
    void applyColor();
    void applyFont();
    void fitText();
    void followTextColor();
    void followTextSize();

private:
    bool processValue(const QString &name, const QString &text);
    // The item's value by its place among the label's values, or by its key.
    template<typename T>
    void writeValue(int name, const char *key, const T &value);
    // The item value (height, width, scale or text) that the attribute may
    // change and that sizes the text, or -1.
    static int sizingValue(const QString &name);

    quint16 m_flags = 0;
    // The size follows the interface's until the height, the width, the
    // scale or the text first change; from then on it follows the height.
    bool m_textSizeFollows = true;
    bool m_initDone = false;
    bool m_colorRead = false; // the file's colour, read before init
    QPointer<QObject> m_pInterface;
    QMetaObject::Connection m_reloadConnection;
};
