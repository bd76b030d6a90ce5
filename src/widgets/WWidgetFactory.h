#pragma once

class MModel;
class QQmlContext;
class QQuickItem;

// Turns a control key into a live widget drawn by its QML file, placed under
// the canvas item. The model binds it to the view and the model.
class WWidgetFactory
{
public:
    WWidgetFactory();
    virtual ~WWidgetFactory();

    void setParentItem(QQuickItem *item) { m_pParentItem = item; }
    QQuickItem *parentItem() const { return m_pParentItem; }
    void setContext(QQmlContext *context) { m_pContext = context; }
    QQmlContext *context() const { return m_pContext; }
    void setModel(MModel *model) { m_pModel = model; }
    MModel *model() const { return m_pModel; }

private:
    QQuickItem *m_pParentItem = nullptr;
    QQmlContext *m_pContext = nullptr;
    MModel *m_pModel = nullptr;
};
