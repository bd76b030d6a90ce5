#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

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

signals:
    void closed();

private:
    QUrl m_qmlFile;
    QString m_buttonText;
    QPointer<QQmlContext> m_pContext;
    QString m_title;
    QString m_text;
};
