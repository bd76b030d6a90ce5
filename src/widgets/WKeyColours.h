#pragma once

#include <QColor>
#include <QList>
#include <QMetaProperty>
#include <QObject>

class WDialerKey;

// The interface object's text and accent colours, as the dial pads' buttons
// follow them: one connection per interface object, telling each button
// whose colour still follows, instead of a binding per button and colour.
class WKeyColours : public QObject
{
    Q_OBJECT

public:
    // The colours of an interface object, made with it on first use and
    // deleted with it.
    static WKeyColours *of(QObject *interfaceObject);
    ~WKeyColours() override;

    QColor textColor() const;
    QColor accentColor() const;

    void add(WDialerKey *key);
    void remove(WDialerKey *key);

private slots:
    void textColorChanged();
    void accentColorChanged();

private:
    explicit WKeyColours(QObject *interfaceObject);
    QColor read(const QMetaProperty &property) const;
    void tell(void (WDialerKey::*notify)());

    QObject *m_pInterface = nullptr;
    QMetaProperty m_text;
    QMetaProperty m_accent;
    QList<WDialerKey *> m_keys;
};
