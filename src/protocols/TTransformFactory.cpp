/*
 * Creates the transform kind named by a key and keeps the shared list of registered controls.
 * Creation and registration are independent: create does not touch the list.
 */
#include "TTransformFactory.h"

#include "TBin8.h"
#include "TChrL.h"
#include "TGrpV.h"
#include "THexL.h"
#include "TPassThrough.h"
#include "TStrL.h"
#include "TStrV.h"
#include "TText.h"

namespace {
// One list for the whole process; touched only on the GUI thread.
QList<CControl *> &registry()
{
    static QList<CControl *> controls;
    return controls;
}
} // namespace

TTransformFactory::~TTransformFactory() = default;

TTransform *TTransformFactory::create(const QString &key) const
{
    // Keys are compared with case, and two of them lead to the same kind.
    if (key == QLatin1String("bin8") || key == QLatin1String("idx8"))
        return new TBin8;
    if (key == QLatin1String("strV"))
        return new TStrV;
    if (key == QLatin1String("grpV"))
        return new TGrpV;
    if (key == QLatin1String("chrL"))
        return new TChrL;
    if (key == QLatin1String("hexL"))
        return new THexL;
    if (key == QLatin1String("strL"))
        return new TStrL;
    if (key == QLatin1String("text"))
        return new TText;
    if (key == QLatin1String("passThrough"))
        return new TPassThrough;
    // An unknown key gives null, so the caller has to check; otherwise the new object has no
    // parent and is the caller's to delete.
    return nullptr;
}

QList<CControl *> TTransformFactory::registeredControls()
{
    // Returned by value, so a caller can walk it while controls register or unregister.
    return registry();
}

void TTransformFactory::registerControl(CControl *control)
{
    if (control)
        registry().append(control);
}

void TTransformFactory::unregisterControl(CControl *control)
{
    // Removes one entry only; a control registered twice needs two calls.
    registry().removeOne(control);
}
