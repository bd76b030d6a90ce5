#pragma once

#include "WLabel.h"

#include <QTimer>

// A text or picture of a panel that makes another panel current when it is
// tapped outside edit mode. It is bound to no device node; its one binding is
// the canvas path of the target panel.
class WPanelLink : public WLabel
{
    Q_OBJECT

public:
    static constexpr int JumpDelayMs = 5;

    explicit WPanelLink(QQuickItem *parent = nullptr);
    ~WPanelLink() override;

    void init(QObject *rootItem) override;
    void processQueryResponse() override;
    void setCanvasItem(QQuickItem *item) override;
    bool saveXml(XmlWriter *writer) override;
    bool processAttribute(const QString &name, const QString &text) override;
    void setTransform(TTransform *transform) override;
    void setLinkPanel(CComposite *panel) override;
    bool providesName() const override;
    QVariant propertyValue(PropertyId id) const override;
    void setPropertyValue(PropertyId id, const QVariant &value) override;
    void replacePathPrefix(const QString &oldPrefix, const QString &newPrefix) override;

    QString targetPath() const { return m_path; }
    int keepImageInBounds() const { return m_keepImageInBounds; }
    const QTimer &jumpTimer() const { return m_jumpTimer; }

public slots:
    void selectPanel();
    void onJumpTimerTimeout();

private:
    void applyImagePath(const QString &text);
    QString modeText() const;
    QString buttonModeText() const;

    QString m_path;
    int m_keepImageInBounds = 0;
    QTimer m_jumpTimer;
};
