#pragma once

// Placeholder with the interface the application core calls; the file
// formats provide the real control-panel archive.
class UArchive
{
public:
    static UArchive *instance();
    virtual ~UArchive();

private:
    UArchive() = default;
    static UArchive *s_pInstance;
};
