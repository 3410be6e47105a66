/*
 * Keeps the two-way link between a proxy and its owner dialog, and counts live proxies in
 * objectCount.
 */
#include "auto_proxy.h"

namespace kalvo {

std::atomic<int> objectCount{0};

CObjectFactory proxyFactory{PROXY_CLASS_ID, "CCalcDlgAutoProxy", true, PROXY_PROG_ID};

CAutoProxyOwner::~CAutoProxyOwner() {
    // Clears the proxy's back pointer so that the proxy's destructor does not write to a destroyed
    // dialog.
    if (autoProxy != nullptr) autoProxy->ownerDialog = nullptr;
}

CCalcDlgAutoProxy::CCalcDlgAutoProxy(CAutoProxyOwner* mainWindow) : ownerDialog(mainWindow) {
    ++objectCount;
    if (ownerDialog != nullptr) ownerDialog->autoProxy = this;
}

CCalcDlgAutoProxy::~CCalcDlgAutoProxy() {
    if (ownerDialog != nullptr) ownerDialog->autoProxy = nullptr;
    --objectCount;
}

} // namespace kalvo
