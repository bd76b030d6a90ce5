#pragma once

#include "WWidget.h"

#include <QMetaObject>
#include <QStringList>

// The line beside a room's tile naming the rooms now combined with it.
// It refreshes after the room's group has parsed each combine-state reply.
class WActiveCombo : public WWidget
{
    Q_OBJECT
    Q_PROPERTY(QStringList roomNames READ roomNames NOTIFY otherRoomNamesChanged)
    Q_PROPERTY(int count READ count NOTIFY otherRoomNamesChanged)
    Q_PROPERTY(QString separator READ separator NOTIFY separatorChanged)
    Q_PROPERTY(int sideMargins READ sideMargins NOTIFY sideMarginsChanged)

public:
    static constexpr int MinimumWidth = 15;
    static constexpr int MinimumHeight = 40;
    static constexpr float MaxTextScale = 100.0f;

    explicit WActiveCombo(QQuickItem *parent = nullptr);
    ~WActiveCombo() override;

    void init(QObject *) override {}
    void setCanvasItem(QQuickItem *) override {}
    bool saveXml(XmlWriter *writer) override;
    bool processAttribute(const QString &name, const QString &text) override;
    void processQueryResponse() override;
    void setControl(CControl *control) override;
    void setNode(HNode *node) override;
    bool providesName() const override { return true; }
    void disconnectNode() override;
    QWidget *createPropertiesDialog(QWidget *parent) override;
    QVariant propertyValue(PropertyId id) const override;
    void setPropertyValue(PropertyId id, const QVariant &value) override;

    QStringList roomNames() const { return m_roomNames; }
    int count() const { return int(m_roomNames.size()); }
    QString separator() const { return m_separator; }
    int sideMargins() const { return m_sideMargins; }
    QString scaleText() const;

public slots:
    void onQueryResponseReady();

signals:
    void otherRoomNamesChanged();
    void separatorChanged();
    void sideMarginsChanged();

private:
    void setSideMarginsText(const QString &text);
    void setTextScale(const QString &text);

    QStringList m_roomNames;
    // Differs from every joined list, so the first refresh always reports.
    QString m_roomNamesText = QStringLiteral("NOT_EMPTY");
    QString m_separator;
    // The room template always gives margins; a bare widget starts at 0.
    int m_sideMargins = 0;
    QMetaObject::Connection m_replyConnection;
};
