#pragma once
#include <optional>

class MModel;

// The view's scale: the view's height over the canvas's design height, and
// the panels scaled to the view's size when that, the factor or the panels
// changed.
class MViewScale
{
public:
    explicit MViewScale(MModel &model)
        : m_model(model)
    {
    }

    bool computeViewScale();
    bool updateScale();
    // Scale passes that reached the panels: the view reports the same size
    // again and again while it settles, and only a new size, factor or panel
    // is scaled.
    int scalePasses() const { return m_scalePasses; }

private:
    // What the last scale pass was made for.
    struct Inputs
    {
        float viewWidth = 0.0f;
        float viewHeight = 0.0f;
        float scale = 0.0f;
        float size = 0.0f;
        float aspect = 0.0f;
        bool multiply = false;
        bool operator==(const Inputs &o) const
        {
            return viewWidth == o.viewWidth && viewHeight == o.viewHeight && scale == o.scale
                   && size == o.size && aspect == o.aspect && multiply == o.multiply;
        }
    };

    MModel &m_model;
    float m_viewHeight = 0.0f;
    float m_viewWidth = 0.0f;
    std::optional<Inputs> m_last;
    int m_scalePasses = 0;
};
