#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QEventLoop;
class QQmlContext;

// The message box that QML reaches as MsgBoxController. showMessageBox puts a
// plain modal box in front of the user; doModal shows a QML box on the canvas.
class DQmlMessageDialog : public QObject
{
    Q_OBJECT

public:
    explicit DQmlMessageDialog(QObject *parent = nullptr);
    ~DQmlMessageDialog() override;

    Q_INVOKABLE void showMessageBox(const QString &title, const QString &text);

    void setQmlFile(const QUrl &url) { m_qmlFile = url; }
    QUrl qmlFile() const { return m_qmlFile; }
    void setButtonText(const QString &text) { m_buttonText = text; }
    QString buttonText() const { return m_buttonText; }
    void setContext(QQmlContext *context);
    QQmlContext *context() const;
    void setTitle(const QString &title) { m_title = title; }
    QString title() const { return m_title; }
    void setText(const QString &text) { m_text = text; }
    QString text() const { return m_text; }

    // Shows the QML box on the canvas and waits until it is closed; 1 once
    // it was shown, 0 when there is no canvas, context or box to show.
    int doModal();
    bool isOpen() const { return !m_pBox.isNull(); }

public slots:
    void close();
    void quit();

signals:
    void closed();

private:
    QUrl m_qmlFile;
    QString m_buttonText;
    QPointer<QQmlContext> m_pContext;
    QString m_title;
    QString m_text;
    QPointer<QObject> m_pBox;
    QPointer<QEventLoop> m_pLoop;
};
