#pragma once
#include <QList>
#include <QUrl>

// The one way the application hands a file or address to the system's
// viewer. A test installs a TestHook, which records each address instead.
class UDesktopServices
{
public:
    static bool openUrl(const QUrl &url);

    class TestHook
    {
    public:
        TestHook();
        ~TestHook();
        TestHook(const TestHook &) = delete;
        TestHook &operator=(const TestHook &) = delete;

        QList<QUrl> opened() const;
    };
};
