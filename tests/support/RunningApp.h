#pragma once

// The builder started exactly as main starts it, for tests that take a
// user's path through the main window; plus a controller that records the
// notification codes the model broadcasts.

#include "KController.h"
#include "KMainController.h"
#include "MModel.h"
#include "ViewSettled.h"

#include <QAction>
#include <QApplication>
#include <QList>
#include <memory>

class NotifyRecorder : public KController
{
public:
    void notify(NotifyCode code) override { codes << code; }
    QList<NotifyCode> codes;
};

struct RunningApp
{
    std::unique_ptr<MModel> model = std::make_unique<MModel>();
    KMainController *main = nullptr;
    NotifyRecorder *recorder = new NotifyRecorder;

    RunningApp()
    {
        main = new KMainController();
        main->setModel(model.get());
        main->setApplication(qApp);
        model->addController(main);
        model->addController(recorder);
    }

    QAction *action(ActionId id) const { return main->action(id); }

    // Replaces the blank canvas by a panel file, in edit mode.
    bool load(const QString &path)
    {
        model->resetEditing();
        if (!model->newFromTemplate(path))
            return false;
        model->setEditMode(true);
        return true;
    }
};
