#pragma once

// Reads panel-file bytes into a fresh canvas composite with every target the
// application gives the reader, then runs the link pass that follows a load
// and nudges what was read.

#include "FuzzSupport.h"
#include "CCanvas.h"
#include "CComposite.h"
#include "HRoot.h"
#include "MModel.h"
#include "MProject.h"
#include "XControlHandler.h"

#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include <functional>

namespace Fuzz {

struct PanelTargets
{
    MModel model;
    MProject project;
    CCanvas canvas;
};

// visit, when given, sees what was read before it is gone.
inline void readPanel(PanelTargets &targets, const QByteArray &bytes,
                      const std::function<void(CComposite &)> &visit = {})
{
    {
        HRoot root;
        CComposite target;
        target.setModel(&targets.model);
        QXmlSimpleReader reader;
        QXmlInputSource source;
        source.setData(bytes);
        XControlHandler handler;
        handler.setTarget(&target);
        handler.setDeviceRoot(&root);
        handler.setProject(&targets.project);
        handler.setCanvas(&targets.canvas);
        handler.install(&reader);
        if (reader.parse(&source)) {
            target.finishLoad();
            // A nudge follows every carried control through its drop sites.
            target.moveBy(QPointF(1, 1));
            if (visit)
                visit(target);
        }
        targets.canvas.computePixelSize();
    }
    flushDeletions();
}

} // namespace Fuzz
