#pragma once
#include <QString>

class QObject;

// Placeholder with the interface the application core calls; the file
// formats provide the real skin loader. Until then no skin file is found.
class USkinLoader
{
public:
    explicit USkinLoader(QObject *root);

    bool loadSkin(const QString &name);

private:
    QObject *m_pRoot = nullptr;
};
