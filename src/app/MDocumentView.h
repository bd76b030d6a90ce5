#pragma once
#include "CDocumentView.h"

class MModel;

// The window's side of the open document: the QML root and view, the items
// made in its context, the active tool, the controllers and the canvas view.
class MDocumentView : public CDocumentView
{
public:
    explicit MDocumentView(MModel &model)
        : m_model(model)
    {
    }

    bool hasView() const override;
    QObject *qmlView() const override;
    void setQmlRootProperty(const char *name, const QVariant &value) override;
    QVariant qmlProperty(const char *name) const override;
    QQuickItem *createQmlItem(const QUrl &url, QObject *owner) override;
    void restackPanel(CComposite *panel) override;
    void selectWithTool(CControl *control, int keys) override;
    void toolGesture(CControl *control, QPointF point, int handle, int commandId,
                     int phase) override;
    void activateSelectTool() override;
    void notifyControllers(NotifyCode code) override;
    bool applySkinFile(const QString &name) override;
    void refreshCanvasView() override;
    void refreshViewState() override;

private:
    MModel &m_model;
};
