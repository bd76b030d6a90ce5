#pragma once

#include <QList>
#include <QString>

class CControl;
class TTransform;

// Makes transforms from a template's transform key and keeps the
// process-wide list of controls that created their own transform, through
// which controls of one node, name and type find the transform to share.
class TTransformFactory
{
public:
    virtual ~TTransformFactory();

    TTransform *create(const QString &key) const;

    static QList<CControl *> registeredControls();
    static void registerControl(CControl *control);
    static void unregisterControl(CControl *control);
};
