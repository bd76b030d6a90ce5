#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class CComposite;
class MModel;
class QQmlContext;
class VQmlFrame;

// Base type of the QML interface object, the root of the canvas view's QML.
// The model writes the view state into its properties.
class MQmlInterface : public QObject
{
    Q_OBJECT
public:
    explicit MQmlInterface(QObject *parent = nullptr);
    ~MQmlInterface() override;

    void setContext(QQmlContext *context);
    void setModel(MModel *model);
    void setFrame(VQmlFrame *frame) { m_pFrame = frame; }
    void setSceneMenu(CComposite *scenes);
    QObject *viewItem() const { return m_pViewItem; }

    // QML registers its view, canvas and modal objects by name.
    Q_INVOKABLE void setObject(const QString &name, QObject *object);

private:
    QQmlContext *m_pContext = nullptr;
    QPointer<QObject> m_pViewItem;
    MModel *m_pModel = nullptr;
    VQmlFrame *m_pFrame = nullptr;
};
