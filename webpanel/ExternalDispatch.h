#pragma once

// The page-script object: what pages in the browser panel reach as
// window.external. Its one method, "GetToolState" (DISPID 1), asks the host
// for a tool's state by sending the host notification with code 6 and the
// tool id, and hands the host's answer back to the script.
//
// The reference count is kept but never frees the object: it lives until
// the library unloads. On the host's user-interface thread.

#include "platform/browser/ComTypes.h"
#include "webpanel/WendlowExports.h"

#include <atomic>

// Where notifications go: the host's window and message (SetWendlowMsg).
struct HostNotification {
    HWND window = nullptr;
    UINT message = 0;
};

class CExternalDispatch final : public IDispatch {
public:
    explicit CExternalDispatch(const HostNotification& host);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
        EXCEPINFO* exception, UINT* argumentError) override;

private:
    const HostNotification& m_host;
    std::atomic<ULONG> m_references { 0 };
};
