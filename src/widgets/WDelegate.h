#pragma once

#include <QString>

class WWidgetFactory;

// Process-wide holder of the widget factory, of the path of the file being
// read and of the counter that gives new controls their ids.
class WDelegate
{
public:
    static WDelegate *instance();
    virtual ~WDelegate();

    int nextId();

    WWidgetFactory *factory() const { return m_pFactory; }
    QString projectPath() const { return m_projectPath; }
    void setProjectPath(const QString &path) { m_projectPath = path; }

private:
    WDelegate();

    WWidgetFactory *m_pFactory = nullptr;
    QString m_projectPath;
    qint32 m_counter;
};
