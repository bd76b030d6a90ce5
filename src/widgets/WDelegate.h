#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class WWidgetFactory;

// Process-wide holder of the widget factory, of the scale and aspect ratio
// that new widgets are built with, of the path of the file being read and of
// the counter that gives new controls their ids.
class WDelegate
{
public:
    static WDelegate *instance();
    virtual ~WDelegate();

    int nextId();

    // Takes ownership of the factory; a previous one is deleted.
    void setFactory(WWidgetFactory *factory);
    WWidgetFactory *factory() const { return m_pFactory; }
    void setBuildScale(float scale) { m_buildScale = scale; }
    float buildScale() const { return m_buildScale; }
    void setAspectRatio(float ratio) { m_aspectRatio = ratio; }
    float aspectRatio() const { return m_aspectRatio; }
    void setMainWindow(QWidget *window) { m_pMainWindow = window; }
    QWidget *mainWindow() const { return m_pMainWindow; }
    QString projectPath() const { return m_projectPath; }
    void setProjectPath(const QString &path) { m_projectPath = path; }

private:
    WDelegate();

    WWidgetFactory *m_pFactory = nullptr;
    float m_buildScale = 1.0f;
    float m_aspectRatio = 0.0f;
    QPointer<QWidget> m_pMainWindow;
    QString m_projectPath;
    qint32 m_counter;
    static WDelegate *s_pInstance;
};
