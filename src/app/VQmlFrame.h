#pragma once
#include <QQuickView>

class MModel;
class MQmlInterface;

// The QML canvas view, embedded into the main window by the QML view controller.
class VQmlFrame : public QQuickView
{
    Q_OBJECT
public:
    explicit VQmlFrame(QWindow *parent = nullptr);
    ~VQmlFrame() override;

    void setModel(MModel *model);
    MModel *model() const { return m_pModel; }
    MQmlInterface *interface() const { return m_pInterface; }
    // Logical DPI of the window's screen; 72 without a screen.
    float logicalDpi() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    MModel *m_pModel = nullptr;
    MQmlInterface *m_pInterface = nullptr;
};
