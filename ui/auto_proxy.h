// The automation class for clients that would drive the calculator: a class factory under the
// programmatic identifier "Calc.Application" and the proxy class it would create. The factory
// exists from start-up to exit but is never registered, so no client can obtain a proxy; the
// link between a proxy and the dialog (autoProxy / ownerDialog, and the window that only hides
// while a proxy holds it) is real and tested by linking a proxy by hand. The dialog is a
// CAutoProxyOwner, so this file needs nothing of the dialog's.
#pragma once

#include <atomic>
#include <string_view>

namespace kalvo {

class CCalcDlgAutoProxy;

inline constexpr std::string_view PROXY_CLASS_ID = "{4DC078F7-D4A6-4F48-AA5F-203F43CB0059}";
inline constexpr std::string_view PROXY_PROG_ID = "Calc.Application";
inline constexpr std::string_view PROXY_INTERFACE_ID = "{C7DE5544-AABE-46E5-994A-64D49EAEC18E}";

/// The count of objects that keep the application alive (changed atomically).
extern std::atomic<int> objectCount;

/// A class factory that would create proxies for clients. Nothing ever registers it.
struct CObjectFactory {
    std::string_view classId;
    std::string_view className; ///< the run-time class it creates
    bool multipleInstances;     ///< each running program would serve a single object
    std::string_view progId;
    bool registered = false;
};

extern CObjectFactory proxyFactory;

/// The dialog's end of the link: which proxy, if any, holds the dialog.
class CAutoProxyOwner {
public:
    CAutoProxyOwner() = default;
    /// Unlinks a proxy that still holds the dialog.
    ~CAutoProxyOwner();
    CAutoProxyOwner(const CAutoProxyOwner&) = delete;
    CAutoProxyOwner& operator=(const CAutoProxyOwner&) = delete;

    CCalcDlgAutoProxy* autoProxy = nullptr; ///< not owned: the proxy sets and clears it
};

/// A proxy standing for the main dialog: no methods, no properties.
class CCalcDlgAutoProxy {
public:
    /// Links itself to the dialog and keeps the application alive.
    explicit CCalcDlgAutoProxy(CAutoProxyOwner* mainWindow);
    /// Unlinks itself from a dialog that still exists, and lets the application go.
    ~CCalcDlgAutoProxy();
    CCalcDlgAutoProxy(const CCalcDlgAutoProxy&) = delete;
    CCalcDlgAutoProxy& operator=(const CCalcDlgAutoProxy&) = delete;

    /// The last client reference is gone.
    void OnFinalRelease() { delete this; }

    CAutoProxyOwner* ownerDialog = nullptr; ///< not owned; cleared by the dialog's destruction
};

} // namespace kalvo
