#pragma once

// The process-wide tesselator; the model holds it and deletes it at shutdown.
class UTesselator
{
public:
    static UTesselator *instance();
    virtual ~UTesselator();

private:
    UTesselator() = default;
    static UTesselator *s_pInstance;
};
