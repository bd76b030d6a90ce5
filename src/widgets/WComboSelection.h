#pragma once

#include "WWidget.h"

#include <QMetaObject>
#include <QStringList>

// The row of colour squares of a room-combining group, one per combination.
// A press makes that combination the group's selected one; the selection
// itself lives in the group node.
class WComboSelection : public WWidget
{
    Q_OBJECT
    Q_PROPERTY(QStringList comboColors READ comboColors NOTIFY comboColorsChanged)
    Q_PROPERTY(
        int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(int count READ count NOTIFY comboColorsChanged)
    Q_PROPERTY(int sideMargins READ sideMargins NOTIFY sideMarginsChanged)

public:
    static constexpr int MinimumWidth = 15;
    static constexpr int MinimumHeight = 40;

    explicit WComboSelection(QQuickItem *parent = nullptr);
    ~WComboSelection() override;

    void init(QObject *) override {}
    void processQueryResponse() override {}
    bool saveXml(XmlWriter *writer) override;
    bool processAttribute(const QString &name, const QString &text) override;
    void setControl(CControl *control) override;
    void setNode(HNode *node) override;
    bool providesName() const override { return true; }
    void disconnectNode() override;
    QWidget *createPropertiesDialog(QWidget *parent) override;
    QVariant propertyValue(PropertyId id) const override;
    void setPropertyValue(PropertyId id, const QVariant &value) override;

    QStringList comboColors() const { return m_comboColors; }
    int selectedIndex() const;
    void setSelectedIndex(int index);
    int count() const { return int(m_comboColors.size()); }
    int sideMargins() const { return m_sideMargins; }

    Q_INVOKABLE QString getComboColor(int index) const;
    Q_INVOKABLE void selectorClicked(int index);

public slots:
    void onUpdateComboColorList();

signals:
    void selectedIndexChanged();
    void comboColorsChanged();
    void sideMarginsChanged();

private:
    void setSideMarginsText(const QString &text);

    QStringList m_comboColors;
    // The group template always gives margins; a bare widget starts at 0.
    int m_sideMargins = 0;
    QMetaObject::Connection m_colorConnection;
};
