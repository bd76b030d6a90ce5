#pragma once
#include "UObjectPool.h"

#include <QString>

#include <new>

class QStandardItem;

// One control that a control template offers for its device block.
class CParameter
{
public:
    CParameter();
    virtual ~CParameter();

    // Every block of a palette has its own copies: they come and go together.
    static void *operator new(std::size_t size) { return UObjectPool::allocate(size); }
    static void operator delete(void *pointer, std::size_t size)
    {
        UObjectPool::release(pointer, size);
    }
    // Lists of parameters held by value still build them in place.
    static void *operator new(std::size_t, void *place) noexcept { return place; }
    static void operator delete(void *, void *) noexcept {}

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
