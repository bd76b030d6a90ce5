#pragma once
#include <QSettings>
#include <QString>
#include <memory>

// The four settings stores of the application, named in this one place.
// Every writer opens its own settings object here for one write; the stores
// are shared by identifier. A read may go through value(), which keeps one
// object per store for reads only.
//
// On platforms that keep settings in files the file is made before first
// use, readable and writable by its owner only, in a folder only the owner
// can enter: the stores hold addresses and the amplifier credentials.
class USettingsStores
{
public:
    enum Store {
        Main,      // preferences and remembered folders of this version
        Runtime,   // shared with the panel runtime: full-screen state
        Proxy,     // the amplifier proxy choice
        Dashboard, // the device status dashboard
    };

    static QString organization(Store store);
    static QString application(Store store);

    // A new settings object on the store, owned by the caller.
    static std::unique_ptr<QSettings> open(Store store);
    static std::unique_ptr<QSettings> mainStore() { return open(Main); }
    static std::unique_ptr<QSettings> runtimeStore() { return open(Runtime); }
    static std::unique_ptr<QSettings> proxyStore() { return open(Proxy); }
    static std::unique_ptr<QSettings> dashboardStore() { return open(Dashboard); }

    // One value of the store, as a settings object opened now would read it:
    // the kept object shares this process's writes at once, and reads the
    // file again when its size or times changed (another process wrote it).
    // Opening an object reads and parses the whole file, which a read at
    // every drop of a control should not pay.
    static QVariant value(Store store, const QString &key, const QVariant &fallback = QVariant());

    // The folder part of a chosen file, kept under the "Path/..." keys:
    // everything up to and including the last "/"; empty without one.
    static QString folderOf(const QString &filePath);

    // Main store
    static constexpr const char *PathDesigns = "Path/Designs";
    static constexpr const char *PathPanels = "Path/Panels";
    static constexpr const char *PathImages = "Path/Images";
    static constexpr const char *PathArchive = "Path/Archive";
    static constexpr const char *ShowTKWReloadWarning = "showTKWReloadWarning"; // bool, true
    static constexpr const char *Level = "Level"; // "slider" (default) or "button"
    static constexpr const char *LevelSlider = "slider";
    static constexpr const char *LevelButton = "button";
    static constexpr const char *Meter = "Meter"; // "bar" (default) or "image"
    static constexpr const char *MeterBar = "bar";
    static constexpr const char *MeterImage = "image";
    static constexpr const char *CanvasSize = "Canvas/size";               // 6.0
    static constexpr const char *CanvasAspect = "Canvas/aspect";           // 16 / 9
    static constexpr const char *CanvasOrientation = "Canvas/orientation"; // 1
    static constexpr const char *CanvasDevice = "Canvas/device";           // "User Defined"
    static constexpr const char *LayoutPrefix = "Layout/";                 // + control type: "WxH"
    static constexpr const char *UnitsType = "UnitsType";                  // "Metric" or "Imperial"
    static constexpr const char *CustomDevices = "CustomDevices";
    static constexpr const char *UserAspectRatio = "UserAspectRatio"; // 1.778
    static constexpr const char *UserAspectText = "UserAspectText";   // "16:9"
    // The amplifiers' HTTP interface; set by the user, never logged or shown.
    static constexpr const char *AmplifierUser = "Amplifier/httpUser";
    static constexpr const char *AmplifierPassword = "Amplifier/httpPassword";

    // Runtime store
    static constexpr const char *IsFullscreen = "isFullscreen"; // bool, true
    static constexpr const char *RuntimeQrmIp = "qrmIp";        // the reader's own default

    // Proxy store
    static constexpr const char *IsQrmIpSet = "isQrmIpSet";         // bool, false
    static constexpr const char *ProxyQrmIp = "qrmIp";              // empty
    static constexpr const char *IsDesignHasQrm = "isDesignHasQrm"; // bool, false
    static constexpr const char *ProxyInfo = "proxyInfo";           // empty
    static constexpr const char *ProxyType = "proxyType";           // "qpd", "qvx" or "none"; empty

    // Dashboard store (the key is spelled so)
    static constexpr const char *DashboardPolling = "healthDashboardollingEnabled"; // false
};
