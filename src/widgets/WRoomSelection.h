#pragma once

#include "WPolygon.h"

#include <QList>
#include <QMetaObject>

// The tile of one room of a room-combining group. Outside edit mode a press
// inside it asks the room's group to put the room into the selected
// combination or take it out; the tile shows whether the room is combined.
class WRoomSelection : public WPolygon
{
    Q_OBJECT
    Q_PROPERTY(float selectedOpacity READ selectedOpacity NOTIFY selectedOpacityChanged)
    Q_PROPERTY(float unselectedOpacity READ unselectedOpacity NOTIFY unselectedOpacityChanged)
    Q_PROPERTY(bool isSelected READ isSelected NOTIFY isSelectedChanged)

public:
    explicit WRoomSelection(QQuickItem *parent = nullptr);
    ~WRoomSelection() override;

    bool saveXml(XmlWriter *writer) override;
    bool processAttribute(const QString &name, const QString &text) override;
    void processQueryResponse() override;
    void setNode(HNode *node) override;
    bool providesName() const override { return true; }
    void disconnectNode() override;
    QWidget *createPropertiesDialog(QWidget *parent) override;
    QVariant propertyValue(PropertyId id) const override;
    void setPropertyValue(PropertyId id, const QVariant &value) override;

    float selectedOpacity() const { return m_selectedOpacity; }
    float unselectedOpacity() const { return m_unselectedOpacity; }
    bool isSelected() const { return m_isSelected; }
    QString roomColor() const { return m_roomColor; }
    bool showSelected() const { return m_showSelected; }

    void setRoomColor(const QString &color);
    void applyShowSelected();

public slots:
    // Takes the position in the shape's frame: the tile's mouse zone
    // reaches exactly as far as its shape.
    bool outputPressed(float x, float y) override;
    void onQueryResponseReady();
    void onUpdateRoomColor(QString color, int roomID);
    void onSendMessage(QString message, int roomID);
    void onShowErrorDialog(QString message, int roomID);

signals:
    void selectedOpacityChanged();
    void unselectedOpacityChanged();
    void isSelectedChanged();

protected:
    QPointF pressToShape(float x, float y) const override;

private:
    bool readOpacity(const QString &name, const QString &text, float &target);
    // Whether the tile's control is on a panel, not kept aside by an undo or a cut.
    bool isPlaced() const;

    QString m_roomColor;
    bool m_isSelected = false;
    float m_selectedOpacity = 0.3f;
    float m_unselectedOpacity = 0.3f;
    bool m_showSelected = false;
    QList<QMetaObject::Connection> m_nodeConnections;
};
