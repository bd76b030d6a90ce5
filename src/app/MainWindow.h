#pragma once
#include <QMainWindow>

#include <memory>

class KController;
class KMainController;
class QMenuBar;
class QToolBar;
class QTranslator;

namespace Ui {
class MainWindow;
}

// The only top-level window: menu bar, tool bar and a central widget that
// holds the tab column and the QML canvas view side by side.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void setController(KController *controller);
    KMainController *controller() const { return m_pController; }
    void loadTranslator();
    // Has the QML view controller bring the canvas view up to date.
    void refreshCanvasView();
    QMenuBar *findMenuBar() const;
    QToolBar *findToolBar() const;

public slots:
    void resetQMLFocus();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<Ui::MainWindow> m_pUi;
    KMainController *m_pController = nullptr;
    QTranslator *m_pTranslator = nullptr;
};
