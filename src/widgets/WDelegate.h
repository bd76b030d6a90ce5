#pragma once
#include <QPointer>
#include <QWidget>

class WWidgetFactory;

// Process-wide holder of the widget factory and of the scale and aspect
// ratio that new widgets are built with.
class WDelegate
{
public:
    static WDelegate *instance();
    virtual ~WDelegate();

    // Takes ownership of the factory; a previous one is deleted.
    void setFactory(WWidgetFactory *factory);
    WWidgetFactory *factory() const { return m_pFactory; }
    void setBuildScale(float scale) { m_buildScale = scale; }
    float buildScale() const { return m_buildScale; }
    void setAspectRatio(float ratio) { m_aspectRatio = ratio; }
    float aspectRatio() const { return m_aspectRatio; }
    void setMainWindow(QWidget *window) { m_pMainWindow = window; }
    QWidget *mainWindow() const { return m_pMainWindow; }

private:
    WDelegate() = default;

    WWidgetFactory *m_pFactory = nullptr;
    float m_buildScale = 1.0f;
    float m_aspectRatio = 0.0f;
    QPointer<QWidget> m_pMainWindow;
    static WDelegate *s_pInstance;
};
