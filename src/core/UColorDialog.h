#pragma once
#include <QColor>
#include <QList>
#include <QString>

class QWidget;

// The one way a property panel asks for a colour. A test installs a
// TestHook, which keeps every dialog off the screen, records its initial
// colour and title and answers with a scripted colour or a cancel.
class UColorDialog
{
public:
    struct Shown
    {
        QColor initial;
        QString title;
    };

    // The chosen colour, invalid when the dialog was cancelled. The alpha
    // channel is offered and the platform's own dialog is never used.
    static QColor getColor(const QColor &initial, QWidget *parent, const QString &title);

    class TestHook
    {
    public:
        TestHook();
        ~TestHook();
        TestHook(const TestHook &) = delete;
        TestHook &operator=(const TestHook &) = delete;

        void answer(const QColor &color); // next dialog chooses this colour
        void cancel();                    // next dialog is cancelled
        QList<Shown> shown() const;
        void clear();
    };
};
