#include "USkinLoader.h"

USkinLoader::USkinLoader(QObject *root)
    : m_pRoot(root)
{
}

bool USkinLoader::loadSkin(const QString &)
{
    return false;
}
