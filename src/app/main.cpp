/*
 * Starts the application and runs its event loop; the inner block destroys the model, and with it
 * the controller, while the QApplication still exists.
 */
#include "KMainController.h"
#include "MModel.h"

#include <QApplication>
#include <QQuickStyle>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    int result = 0;
    {
        MModel model;
        auto *controller = new KMainController();
        controller->setModel(&model);
        controller->setApplication(&app);
        // The model's composite owns the controller from here on.
        model.addController(controller);
        result = app.exec();
    }
    return result;
}
