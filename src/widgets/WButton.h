#pragma once

#include "QrmRestModel.h"
#include "WAmplifierBinding.h"
#include "WWidget.h"

#include <QTimer>

// A push button of a panel: drives one device parameter (a mute, a logic
// channel, set-all or reset-all, a virtual GPI or GPO) through the control's
// transform, or serves as the setup-menu button or the connection indicator.
// Shows on, off and partial texts and images; images are named by key words
// that follow the canvas skin and accent, or by files.
class WButton : public WWidget
{
    Q_OBJECT

public:
    enum ButtonType {
        Alternating = 0,
        Sequence = 1,
        SendOnThenOff = 2,
        Toggle = 3,
        Pulse = 4,
        NoType = 5,
        ShowSetupMenu = 6,
        ShowConnectionStatus = 7,
    };
    enum ButtonAction {
        Mute = 0,
        LogicChannel = 1,
        LogicSet = 2,
        LogicReset = 3,
        VirtualGpi = 4,
        VirtualGpo = 5,
        Setup = 6,
        ConnectionIndicator = 7,
    };
    static constexpr int PulseMs = 200;
    static constexpr int ReplyGuardMs = 5000;

    explicit WButton(QQuickItem *parent = nullptr);
    ~WButton() override;

    void init(QObject *rootItem) override;
    void setCanvasItem(QQuickItem *item) override;
    void setAttributes(CAttributes *attributes) override;
    bool saveXml(XmlWriter *writer) override;
    bool processAttribute(const QString &name, const QString &text) override;
    void processQueryResponse() override;
    void setTitle(const QString &text) override;
    void setNode(HNode *node) override;
    void setTransform(TTransform *transform) override;
    bool providesName() const override;
    void connectModel(CDocument *model) override;
    void disconnectNode() override;
    QWidget *createPropertiesDialog(QWidget *parent) override;
    QVariant propertyValue(PropertyId id) const override;
    void setPropertyValue(PropertyId id, const QVariant &value) override;
    void reloadImages() override;

    // Behaviour and target
    bool setButtonType(const QString &name);
    void setButtonTypeValue(int type);
    void setAction(const QString &name);
    static QString typeName(int type);
    static QString actionName(int action);
    int buttonType() const { return m_type; }
    int action() const { return m_action; }
    QString channel() const { return m_channel; }
    void setChannel(const QString &channel);
    int checked() const { return m_checked; }
    int setPosition(QChar code) const;
    const QTimer &pulseTimer() const { return m_pulseTimer; }
    const QTimer &replyGuardTimer() const { return m_replyGuard.guard(); }
    // 5 s by default; tests shorten it.
    void setReplyGuardMs(int ms) { m_replyGuard.setGuardMs(ms); }

    // Images
    QString resolveImage(const QString &text) const;
    void setImage(const char *property, const QString &text);
    void applyImageSet();
    void imageSetFromImages();
    QString imageSet() const { return m_imageSet; }
    QString mode() const;
    void setMode(const QString &text);
    bool retargetSkinImage(QString &path) const;

public slots:
    void outputClicked(bool checked);
    void outputPressed();
    void outputReleased();
    void onPulseTimerTimeout();
    void onQrmRestPollResponse(QrmRestModel model);
    void onChangedStatusIndicator();
    void onLabelChangedByReload(QString oldLabel, QString newLabel);

protected:
    // The button's own elements, between the common ones and the end element.
    void writeButtonElements(XmlWriter *writer);

private:
    QString completeText(const QString &text, bool on) const;
    void send(quint8 value);
    void writeChecked();
    void findSetPositions(const QString &set);
    void readImage(const char *property, const QString &text, QString &source);
    CDocument *model() const;

    quint8 m_checked = 0;
    bool m_checkedBeforePress = false;
    QString m_channel = QStringLiteral("1");
    int m_action = Mute;
    bool m_lastPressValue = false;
    // Positions of "O", "F", "T" and "P" in the binding's "set" list.
    int m_setPositions[4] = {-1, -1, -1, -1};
    int m_type = Alternating;
    int m_currentTab = 0;
    QTimer m_pulseTimer;
    // The guard after a press or release; an amplifier's mute is written through it.
    WAmplifierBinding m_replyGuard{ReplyGuardMs};
    QString m_imageSet;
    QString m_onImageSource;
    QString m_offImageSource;
    QString m_partialImageSource;
    int m_index1ForQuery = -1;
    QMetaObject::Connection m_reloadConnection;
    QMetaObject::Connection m_statusConnection;
    // The transform whose replies the button follows; a shared transform
    // holds one connection per button however often the panel refreshes.
    QMetaObject::Connection m_replyConnection;
    QPointer<TTransform> m_pReplySource;
    QPointer<QObject> m_pStatusModel;
};
