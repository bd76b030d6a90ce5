#pragma once

// A canvas of named scenes and panels for the navigation and command tests:
// each panel holds one control that records whether it is shown, so which
// panel is visible can be read without a QML view.

#include "CComposite.h"
#include "CDocument.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace SceneFixture {

class ShownControl : public CControl
{
public:
    void setVisible(bool visible) override
    {
        shown = visible;
        ++changes;
    }
    bool shown = false;
    int changes = 0;
};

// Scenes in order, each with its panel count; panels are named scene name
// plus their number from 1 ("A1", "A2").
inline void build(CDocument &model, const QList<QPair<QString, int>> &scenes)
{
    for (const auto &sceneSpec : scenes) {
        auto *scene = new CComposite;
        scene->setType(QStringLiteral("Scene"));
        scene->setName(sceneSpec.first);
        model.scenes()->addChild(scene);
        for (int i = 1; i <= sceneSpec.second; ++i) {
            auto *panel = new CComposite;
            panel->setType(QStringLiteral("Panel"));
            panel->setName(sceneSpec.first + QString::number(i));
            panel->addChild(new ShownControl);
            scene->addChild(panel);
        }
    }
}

inline CComposite *panel(CDocument &model, const QString &name)
{
    for (CControl *scene : model.scenes()->children()) {
        for (CControl *p : static_cast<CComposite *>(scene)->children()) {
            if (p->name() == name)
                return static_cast<CComposite *>(p);
        }
    }
    return nullptr;
}

inline ShownControl *marker(CDocument &model, const QString &panelName)
{
    CComposite *p = panel(model, panelName);
    return p ? dynamic_cast<ShownControl *>(p->at(0)) : nullptr;
}

// The names of the fixture's panels whose control is shown.
inline QStringList shownPanels(CDocument &model)
{
    QStringList names;
    for (CControl *scene : model.scenes()->children()) {
        for (CControl *p : static_cast<CComposite *>(scene)->children()) {
            const ShownControl *m = marker(model, p->name());
            if (m && m->shown)
                names << p->name();
        }
    }
    return names;
}

} // namespace SceneFixture
