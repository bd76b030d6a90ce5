#pragma once

#include "WWidget.h"

// Shows the text of a device parameter, filled through the control's link
// chain (a module's fader shows its value here). A text changed on the QML
// side is sent once; a text applied from a link is never sent back. The text
// is not saved with the panel.
class WTextEdit : public WWidget
{
    Q_OBJECT

public:
    explicit WTextEdit(QQuickItem *parent = nullptr);
    ~WTextEdit() override;

    void init(QObject *rootItem) override;
    void setCanvasItem(QQuickItem *item) override;
    bool saveXml(XmlWriter *writer) override;
    bool processAttribute(const QString &name, const QString &text) override;
    void linkValue(WWidget *source) override;

    QString currentText() const { return m_currentText; }

public slots:
    void onTextChanged();
    void outputCurrentText(QString text);

private:
    QString m_currentText;
};
