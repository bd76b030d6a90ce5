#include "MViewScale.h"

#include "CCanvas.h"
#include "CComposite.h"
#include "HRoot.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "WDelegate.h"

#include <QGuiApplication>
#include <QScreen>

bool MViewScale::computeViewScale()
{
    MQmlInterface *root = m_model.qmlInterface();
    if (!root)
        return false;
    // The canvas's height in design units, whatever its controls cover: the
    // panels keep their layout (CComposite::scaleBy), so the text and grid
    // scale must not follow the controls' outline either.
    const float h = root->property("maxControlHeight").toFloat();
    if (QObject *view = m_model.qmlView()) {
        m_viewHeight = view->property("height").toFloat();
        m_viewWidth = view->property("width").toFloat();
    }
    // No controls and no maximum height would divide by zero: keep the old scale.
    if (m_viewHeight > 0 && h > 0) {
        m_model.setScale(m_viewHeight / h);
        m_model.setQmlRootProperty("viewScale", m_model.scale());
        return true;
    }
    return false;
}

bool MViewScale::updateScale()
{
    if (!m_model.rootNode() || !m_model.qmlInterface())
        return false;
    if (!computeViewScale())
        return false;
    CCanvas *canvas = m_model.canvasSettings();
    CComposite *scenes = m_model.scenes();
    const float scale = m_model.scale();
    Inputs inputs;
    inputs.viewWidth = m_viewWidth;
    inputs.viewHeight = m_viewHeight;
    inputs.scale = scale;
    inputs.aspect = canvas ? canvas->aspect() : 0.0f;
    inputs.multiply = canvas ? canvas->multiplyScaleFactor() : false;
    bool tall = false;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->geometry();
        tall = g.width() > 0 && float(g.height()) / float(g.width()) >= 2.0f;
    }
    inputs.size = tall ? m_viewWidth : m_viewHeight;
    // Panels follow the canvas's own size, which its settings fix: the view
    // passes through other sizes while the shell reloads its rows.
    if (canvas && canvas->width() > 0 && canvas->height() > 0)
        inputs.size = float(tall ? canvas->width() : canvas->height());
    // The view reports its size again each time its rows are made anew; the
    // same size and factor over the same panels would change nothing.
    if (m_last && *m_last == inputs && !(scenes && scenes->awaitsScale()))
        return true;
    m_last = inputs;
    ++m_scalePasses;
    if (WDelegate *delegate = m_model.delegate()) {
        delegate->setAspectRatio(inputs.aspect);
        delegate->setBuildScale(scale);
    }
    if (!scenes)
        return true;
    scenes->scaleBy(1.0f, inputs.size, inputs.multiply);
    m_model.setQmlRootProperty("textSize", int(float(MModel::BaseTextSize) * scale));
    m_model.setQmlRootProperty("pixelScale", scale);
    return true;
}
