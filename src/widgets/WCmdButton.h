#pragma once

#include "WWidget.h"

// A button with a text or picture and a command text of its own. A press
// flashes it; it sends nothing and changes no state. The command is kept
// with the control and written back to the panel file.
class WCmdButton : public WWidget
{
    Q_OBJECT

public:
    explicit WCmdButton(QQuickItem *parent = nullptr);
    ~WCmdButton() override;

    void init(QObject *rootItem) override;
    void setAttributes(CAttributes *attributes) override;
    void setCanvasItem(QQuickItem *item) override;
    bool saveXml(XmlWriter *writer) override;
    bool processAttribute(const QString &name, const QString &text) override;
    void setTitle(const QString &text) override;
    bool providesName() const override;
    QWidget *createPropertiesDialog(QWidget *parent) override;
    QVariant propertyValue(PropertyId id) const override;
    void setPropertyValue(PropertyId id, const QVariant &value) override;

    // The press's own command text; the base's command(text) stays visible.
    using WWidget::command;
    QString command() const { return m_command; }

public slots:
    void outputPressed();

private:
    void readImage(const QString &text);

    QString m_command;
};
