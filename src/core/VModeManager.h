#pragma once
#include <QObject>
#include <QPointer>

// Knows the QML canvas item and the QML object open modally on it, so desktop
// commands can close that object before they act. Both are held guarded: a
// rebuilt QML view destroys them without telling anyone, and a later cancel
// must then find nothing rather than a deleted object.
class VModeManager
{
public:
    static VModeManager *instance();
    virtual ~VModeManager();

    // Asks the modal QML object, if any, to close itself.
    void cancel();

    QObject *canvasObject() const { return m_pCanvasObject.data(); }
    void setCanvasObject(QObject *object) { m_pCanvasObject = object; }
    QObject *modalObject() const { return m_pModalObject.data(); }
    void setModalObject(QObject *object) { m_pModalObject = object; }

private:
    VModeManager() = default;

    QPointer<QObject> m_pCanvasObject;
    QPointer<QObject> m_pModalObject;
    static VModeManager *s_pInstance;
};
