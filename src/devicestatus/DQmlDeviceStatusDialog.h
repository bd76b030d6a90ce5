#pragma once
#include <QObject>
#include <QPointer>
#include <QUrl>

class QQmlContext;

// The device status dashboard, held by the model. It draws itself
// in QML on the canvas as the modal object while it is open.
class DQmlDeviceStatusDialog : public QObject
{
    Q_OBJECT
public:
    explicit DQmlDeviceStatusDialog(QObject *parent = nullptr);
    ~DQmlDeviceStatusDialog() override;

    void setSource(const QUrl &url) { m_source = url; }
    void setContext(QQmlContext *context) { m_pContext = context; }
    void close();

private:
    QUrl m_source;
    QQmlContext *m_pContext = nullptr;
    QPointer<QObject> m_pView;
};
