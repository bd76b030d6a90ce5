#pragma once

// Codes the document broadcasts to the controllers of the window
// (CDocument::notifyControllers); the editing commands send them too.
enum NotifyCode : unsigned {
    NotifySelectionChanged = 0x2000,
    NotifyModelLoaded = 0x2800,
    NotifyScenesChanged = 0x2801,
    NotifySelectionGeometry = 0x2802,
    NotifyControlDoubleClicked = 0x2900,
};
