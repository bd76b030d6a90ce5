#pragma once
#include <QPointF>
#include <QString>

class CComposite;
class HNode;
class WWidget;

// What the drop commands read about the drop that made them: the record the
// receiver of the drop (the QML interface) keeps of its last drops.
class BDropSource
{
public:
    virtual ~BDropSource();

    virtual QPointF dropPosition() const = 0;
    virtual QString dropText() const = 0;
    virtual CComposite *dropLinkPanel() const = 0;
    virtual HNode *dropNode() const = 0;
    virtual WWidget *dropSiteWidget() const = 0;
};
