#pragma once

class QObject;

// Knows the QML canvas item and the QML object open modally on it, so desktop
// commands can close that object before they act.
class VModeManager
{
public:
    static VModeManager *instance();
    virtual ~VModeManager();

    // Asks the modal QML object, if any, to close itself.
    void cancel();

    QObject *canvasObject() const { return m_pCanvasObject; }
    void setCanvasObject(QObject *object) { m_pCanvasObject = object; }
    QObject *modalObject() const { return m_pModalObject; }
    void setModalObject(QObject *object) { m_pModalObject = object; }

private:
    VModeManager() = default;

    QObject *m_pCanvasObject = nullptr;
    QObject *m_pModalObject = nullptr;
    static VModeManager *s_pInstance;
};
