#include "DQmlMessageDialog.h"

#include <QMessageBox>
#include <QQmlContext>

DQmlMessageDialog::DQmlMessageDialog(QObject *parent)
    : QObject(parent)
{
}

DQmlMessageDialog::~DQmlMessageDialog() = default;

void DQmlMessageDialog::setContext(QQmlContext *context)
{
    m_pContext = context;
}

QQmlContext *DQmlMessageDialog::context() const
{
    return m_pContext;
}

void DQmlMessageDialog::showMessageBox(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, nullptr,
                    Qt::Dialog | Qt::CustomizeWindowHint);
    // Project and network texts come from files and devices: never rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
