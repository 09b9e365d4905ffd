/*
 * Builds the arguments of each outgoing event and sends them through Fire to the sink set with
 * SetSink. A value the handler may change, such as the URL, the flags or the cancel flag, lives in
 * a local and is passed by reference. After Fire returns, each Fire method reads back the cancel
 * flag that the handler set. Fire sends nothing when no sink is set or the control is marked
 * destroyed.
 */
#include "platform/browser/internal/BrowserObject.h"

namespace platform::browser {

namespace {

// The pointer is borrowed and no reference is added, so the dispatch must outlive the call.
VARIANT DispatchArgument(IDispatch* dispatch)
{
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_DISPATCH;
    argument.pdispVal = dispatch;
    return argument;
}

// Points at the caller's storage; the handler writes its changes through it.
VARIANT ByRef(VARIANT* value)
{
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_VARIANT | VT_BYREF;
    argument.pvarVal = value;
    return argument;
}

VARIANT BoolByRef(VARIANT_BOOL* value)
{
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_BOOL | VT_BYREF;
    argument.pboolVal = value;
    return argument;
}

void SetString(Variant& variant, const std::string& utf8)
{
    variant.get()->vt = VT_BSTR;
    variant.get()->bstrVal = Utf8ToBstr(utf8);
}

void SetLong(Variant& variant, LONG value)
{
    variant.get()->vt = VT_I4;
    variant.get()->lVal = value;
}

} // namespace

// `arguments` are in the event's own order; they go out reversed, as
// dispatch calls carry them. The dispatch arguments are borrowed (the
// callee takes its own references).
void BrowserObject::Fire(DISPID id, std::vector<VARIANT>& arguments)
{
    if (!m_sink || m_destroyed)
        return;
    // This local reference keeps the sink alive if the handler replaces or drops it during the
    // call.
    ComPtr<IDispatch> sink = m_sink;
    // Arguments {frame, url} go out as rgvarg {url, frame}, which is the order dispatch calls
    // expect.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS parameters { reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0 };
    // The handler's return value is not used.
    Variant result;
    sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &parameters, result.get(), nullptr, nullptr);
}

bool BrowserObject::FireBeforeNavigate2(const std::string& url, LONG flags)
{
    Variant address;
    SetString(address, url);
    Variant flagValue;
    SetLong(flagValue, flags);
    Variant target;
    SetString(target, "");
    Variant postData;
    Variant headers;
    SetString(headers, "");
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // The seven arguments in event order are the control, URL, flags, target frame, post data,
    // headers and the cancel flag; post data stays empty.
    std::vector<VARIANT> arguments { DispatchArgument(this), ByRef(address.get()), ByRef(flagValue.get()), ByRef(target.get()),
        ByRef(postData.get()), ByRef(headers.get()), BoolByRef(&cancel) };
    Fire(DISPID_BEFORENAVIGATE2, arguments);
    return cancel != VARIANT_FALSE;
}

bool BrowserObject::FireNewWindow2(ComPtr<IDispatch>& window)
{
    IDispatch* handedBack = nullptr;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT slot;
    VariantInit(&slot);
    slot.vt = VT_DISPATCH | VT_BYREF;
    slot.ppdispVal = &handedBack;
    std::vector<VARIANT> arguments { slot, BoolByRef(&cancel) };
    Fire(DISPID_NEWWINDOW2, arguments);
    // Adopt takes over the reference the handler stored, so a handler must add one to what it
    // hands back; null means no window.
    window = ComPtr<IDispatch>::Adopt(handedBack);
    return cancel != VARIANT_FALSE;
}

void BrowserObject::FireDocumentComplete(IDispatch* frame, const std::string& url)
{
    Variant address;
    SetString(address, url);
    std::vector<VARIANT> arguments { DispatchArgument(frame), ByRef(address.get()) };
    Fire(DISPID_DOCUMENTCOMPLETE, arguments);
}

void BrowserObject::FireCommandStateChange(LONG command, bool enable)
{
    VARIANT commandValue;
    VariantInit(&commandValue);
    commandValue.vt = VT_I4;
    commandValue.lVal = command;
    VARIANT enableValue;
    VariantInit(&enableValue);
    enableValue.vt = VT_BOOL;
    enableValue.boolVal = enable ? VARIANT_TRUE : VARIANT_FALSE;
    // These are passed by value because the handler cannot change them.
    std::vector<VARIANT> arguments { commandValue, enableValue };
    Fire(DISPID_COMMANDSTATECHANGE, arguments);
}

bool BrowserObject::FireNavigateError(IDispatch* frame, const std::string& url, const std::string& targetFrame, LONG status)
{
    Variant address;
    SetString(address, url);
    Variant target;
    SetString(target, targetFrame);
    Variant code;
    SetLong(code, status);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    std::vector<VARIANT> arguments { DispatchArgument(frame), ByRef(address.get()), ByRef(target.get()), ByRef(code.get()),
        BoolByRef(&cancel) };
    Fire(DISPID_NAVIGATEERROR, arguments);
    return cancel != VARIANT_FALSE;
}

} // namespace platform::browser
