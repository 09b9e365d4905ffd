/*
 * Implements window.external as a plain IDispatch with no type information. GetIDsOfNames maps
 * only "GetToolState" to DISPID 1. Invoke answers any property read of DISPIDs 1 to 6 with true.
 * For a method call on DISPID 1 it converts the first argument to a 32-bit integer, sends it to
 * the host window and returns the host's reply. The host notification is held by reference, so
 * each call reads the window and message current at that moment.
 */
#include "webpanel/ExternalDispatch.h"

#include "platform/base/CodePage.h"
#include "platform/window/core/Messaging.h"

#include <cstring>

namespace {

// Invoke's range check admits 1 to 6, but only this id reaches the host.
constexpr DISPID kGetToolState = 1;

} // namespace

CExternalDispatch::CExternalDispatch(const HostNotification& host)
    : m_host(host)
{
}

HRESULT CExternalDispatch::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CExternalDispatch::AddRef()
{
    return ++m_references;
}

ULONG CExternalDispatch::Release()
{
    // Returns the new count and never deletes, so a count of 0 leaves the object alive.
    return --m_references;
}

HRESULT CExternalDispatch::GetTypeInfoCount(UINT*)
{
    return E_NOTIMPL;
}

HRESULT CExternalDispatch::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT CExternalDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    HRESULT result = S_OK;
    for (UINT i = 0; i < count; ++i) {
        CString name(names[i]);
        // Names compare exactly. An unknown name gets DISPID_UNKNOWN and makes the whole call
        // return DISP_E_UNKNOWNNAME, while the other ids are still filled in.
        ids[i] = name == "GetToolState" ? kGetToolState : DISPID_UNKNOWN;
        if (ids[i] == DISPID_UNKNOWN)
            result = DISP_E_UNKNOWNNAME;
    }
    return result;
}

HRESULT CExternalDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
    EXCEPINFO*, UINT* argumentError)
{
    // Ids outside 1 to 6 succeed without touching result.
    if (id < 1 || id > 6)
        return S_OK;
    // Script engines call a method with both flags: the property step comes
    // first, so the method's answer is what a call returns.
    if ((flags & DISPATCH_PROPERTYGET) && result != nullptr) {
        // The result is cleared first, so any value the caller left there is freed before it is
        // overwritten.
        VariantClear(result);
        result->vt = VT_BOOL;
        result->boolVal = 1;
    }
    if ((flags & DISPATCH_METHOD) && id == kGetToolState) {
        if (parameters == nullptr || parameters->cArgs < 1)
            return DISP_E_BADPARAMCOUNT;
        // The first argument is the last one in the array.
        VARIANT toolId;
        VariantInit(&toolId);
        // A string argument such as "12" converts to 12. A value that cannot become VT_I4 reports
        // argument 0 as the bad one.
        if (FAILED(VariantChangeType(&toolId, &parameters->rgvarg[parameters->cArgs - 1], 0, VT_I4))) {
            if (argumentError != nullptr)
                *argumentError = 0;
            return DISP_E_TYPEMISMATCH;
        }
        // SendMessage waits for the host's window procedure, and its LRESULT is narrowed to INT
        // for the script.
        const LRESULT state = SendMessage(m_host.window, m_host.message, NotifyGetToolState, static_cast<LPARAM>(toolId.lVal));
        if (result != nullptr) {
            VariantClear(result);
            result->vt = VT_INT;
            result->intVal = static_cast<INT>(state);
        }
    }
    return S_OK;
}
