#pragma once
#include <QList>
#include <QString>

class QWidget;

// The one way the application asks for a file name. A test installs a
// TestHook, which keeps every dialog off the screen, records its caption,
// folder and filter and answers with a scripted path or a cancel.
class UFileDialog
{
public:
    enum Kind { Open, Save };

    struct Shown
    {
        Kind kind = Open;
        QString caption;
        QString folder;
        QString filter;
    };

    // The chosen path, empty when the dialog was cancelled.
    static QString getOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                                   const QString &filter);
    static QString getSaveFileName(QWidget *parent, const QString &caption, const QString &folder,
                                   const QString &filter);

    class TestHook
    {
    public:
        TestHook();
        ~TestHook();
        TestHook(const TestHook &) = delete;
        TestHook &operator=(const TestHook &) = delete;

        void answer(const QString &path); // next dialog chooses this path
        void cancel();                    // next dialog is cancelled
        QList<Shown> shown() const;
        void clear();
    };

private:
    static QString run(Kind kind, QWidget *parent, const QString &caption, const QString &folder,
                       const QString &filter);
};
