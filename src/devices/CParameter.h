#pragma once
#include <QString>

class QStandardItem;

// One control that a control template offers for its device block.
class CParameter
{
public:
    CParameter();
    virtual ~CParameter();

    bool setAttribute(const QString &name, const QString &value);
    QString iconPath() const;

    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    QString type() const { return m_type; }
    void setType(const QString &type) { m_type = type; }

    // The palette entry made for this parameter; not owned.
    QStandardItem *item() const { return m_pItem; }
    void setItem(QStandardItem *pItem) { m_pItem = pItem; }

private:
    QString m_text;
    QString m_type;
    QStandardItem *m_pItem = nullptr;
};
