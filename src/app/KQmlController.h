#pragma once
#include "KController.h"

#include <QPointer>

#include <QSplitter>
class QQmlEngine;
class VQmlFrame;

// Controller of the QML canvas view: creates the view, embeds it in the main
// window through a window container in a splitter and binds it to the model.
class KQmlController : public KController
{
    Q_OBJECT
public:
    KQmlController(QWidget *widget, MModel *model);
    ~KQmlController() override;

    void init() override;
    void attachWindow() override;
    void setGeometry(const QRect &rect) override;
    void notify(NotifyCode code) override;
    ControllerType typeId() const override;

    VQmlFrame *frame() const;
    QSplitter *splitter() const { return m_pSplitter; }

private:
    void createView();
    void destroyView(VQmlFrame *frame, QSplitter *splitter);

    // Kept across rebuilds of the view: a new engine per view would compile
    // every QML file again and free its whole heap on each File > Open.
    QQmlEngine *m_pEngine = nullptr;
    QPointer<VQmlFrame> m_pFrame;
    QPointer<QSplitter> m_pSplitter;
};
