/*
 * Implements the helpers the browser tests share: a pumping loop with a deadline, and three
 * reference-counted COM test objects built on TestObject. EventRecorder turns each browser event
 * dispatch into one text line, reading its arguments by position. TestSite answers host UI and
 * command-target calls with values the test chose and records each call. TestExternal serves one
 * method to page script, and Lookup gives the two IDispatch objects a shared QueryInterface.
 */
#include "tests/platform/browser/BrowserTestSupport.h"

#include "platform/base/Utf.h"
#include "platform/browser/HtmlDomInterfaces.h"
#include "platform/window/automation/Automation.h"

#include <thread>

namespace testsupport {

using namespace platform::browser;

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        // The queue is pumped before the check, so a condition that already holds returns true at
        // once, even with a zero limit.
        platform::window::automation::PumpUntilIdle();
        if (done())
            return true;
        // The deadline is checked only after done(), so the last pump still gets a check. Each
        // round then sleeps 2 ms rather than spinning.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void PumpFor(std::chrono::milliseconds time)
{
    // A condition that never holds turns PumpUntil into a timed pump, and its false result is
    // ignored.
    PumpUntil([] { return false; }, time);
}

ULONG TestObject::ReleaseReference()
{
    // The atomic decrement gives each releasing thread its own count, so only the release that
    // reaches 0 deletes the object.
    const ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

std::string TextOf(const VARIANT& variant)
{
    // A VT_VARIANT by-reference argument is followed one level before its type is checked.
    const VARIANT& value = variant.vt == (VT_VARIANT | VT_BYREF) ? *variant.pvarVal : variant;
    if (value.vt == VT_BSTR)
        return BstrToUtf8(value.bstrVal);
    // VT_INT is read through lVal, which shares storage with intVal in the union. Any other type
    // gives an empty string.
    if (value.vt == VT_I4 || value.vt == VT_INT)
        return std::to_string(value.lVal);
    return {};
}

namespace {

template <typename Interface>
HRESULT Lookup(Interface* self, REFIID iid, REFIID own, void** object)
{
    // IUnknown, IDispatch and the object's own interface id return the object itself with an added
    // reference. Any other id clears the out pointer and returns E_NOINTERFACE.
    if (object == nullptr)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == own) {
        *object = self;
        self->AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// The message text a host reads from the document an Exec hands it.
std::string MessageTextOf(VARIANT* input)
{
    // Each fallback string names the step that failed, so a recorded line shows where the lookup
    // stopped.
    if (input == nullptr || input->vt != VT_UNKNOWN || input->punkVal == nullptr)
        return "<no document>";
    // The text is on the event object of the document's parent window.
    ComPtr<IHTMLDocument2> document = QueryAs<IHTMLDocument2>(input->punkVal, IID_IHTMLDocument2);
    ComPtr<IHTMLWindow2> window;
    ComPtr<IHTMLEventObj> event;
    if (!document || FAILED(document->get_parentWindow(window.out())) || !window || FAILED(window->get_event(event.out())) || !event)
        return "<no event>";
    // messageText is found by name through the event's IDispatch and then read as a property get
    // with no arguments.
    Bstr name(u"messageText");
    LPOLESTR names[] = { name.get() };
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(event->GetIDsOfNames(IID_NULL, names, 1, 0, &id)))
        return "<no messageText>";
    DISPPARAMS none {};
    Variant text;
    if (FAILED(event->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, text.get(), nullptr, nullptr)))
        return "<no value>";
    return TextOf(text.value());
}

} // namespace

ComPtr<EventRecorder> EventRecorder::Make()
{
    // The object starts with the single reference set in TestObject, which is handed to the
    // returned ComPtr.
    return ComPtr<EventRecorder>::Adopt(new EventRecorder());
}

HRESULT EventRecorder::QueryInterface(REFIID iid, void** object)
{
    // Besides IUnknown and IDispatch, it also answers the browser events interface id.
    return Lookup<IDispatch>(this, iid, DIID_DWebBrowserEvents2, object);
}

bool EventRecorder::Saw(const std::string& line) const
{
    return std::find(events.begin(), events.end(), line) != events.end();
}

size_t EventRecorder::Count(const std::string& prefix) const
{
    // rfind starting at position 0 matches only at the start, so this counts the lines that begin
    // with prefix.
    return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

HRESULT EventRecorder::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*, UINT*)
{
    // Arguments arrive last first.
    auto argument = [&](UINT index) -> VARIANT& { return parameters->rgvarg[parameters->cArgs - 1 - index]; };
    // The sender is compared with the top-level dispatch, and any other sender is a frame whose
    // line gets "frame ".
    auto frameMark = [&]() { return argument(0).pdispVal == application ? std::string() : std::string("frame "); };
    switch (id) {
    case DISPID_BEFORENAVIGATE2: {
        // Arguments are taken in declared order: with 7 arguments, argument(1) reads rgvarg[5] and
        // argument(6) reads rgvarg[0].
        const std::string url = TextOf(argument(1));
        events.push_back("BeforeNavigate2 " + url);
        // Setting the cancel flag in argument 6 stops the navigation when cancelNavigation accepts
        // the url.
        if (cancelNavigation && cancelNavigation(url))
            *argument(6).pboolVal = VARIANT_TRUE;
        break;
    }
    case DISPID_NEWWINDOW2:
        events.push_back("NewWindow2");
        // release() passes the reference taken by the temporary ComPtr on to the control.
        if (newWindow)
            *argument(0).ppdispVal = ComPtr<IDispatch>(newWindow).release();
        if (cancelNewWindow)
            *argument(1).pboolVal = VARIANT_TRUE;
        break;
    case DISPID_DOCUMENTCOMPLETE:
        events.push_back("DocumentComplete " + frameMark() + TextOf(argument(1)));
        break;
    case DISPID_COMMANDSTATECHANGE:
        // The command number is followed by its enabled state, printed as 1 or 0.
        events.push_back("CommandStateChange " + std::to_string(argument(0).lVal) + " " + (argument(1).boolVal ? "1" : "0"));
        break;
    case DISPID_NAVIGATEERROR:
        // Argument 3 is the status and goes through TextOf, so a type TextOf does not handle
        // prints as empty.
        events.push_back("NavigateError " + frameMark() + TextOf(argument(1)) + " " + TextOf(argument(3)));
        break;
    default:
        // Other dispatch ids are still recorded, so a test can see events it did not expect.
        events.push_back("event " + std::to_string(id));
        break;
    }
    return S_OK;
}

ComPtr<TestExternal> TestExternal::Make()
{
    return ComPtr<TestExternal>::Adopt(new TestExternal());
}

HRESULT TestExternal::QueryInterface(REFIID iid, void** object)
{
    return Lookup<IDispatch>(this, iid, IID_IDispatch, object);
}

HRESULT TestExternal::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    HRESULT result = S_OK;
    for (UINT i = 0; i < count; ++i) {
        // Only GetToolState maps, to DISPID 1. An unknown name makes the whole call return
        // DISP_E_UNKNOWNNAME, while the known names still get their ids.
        ids[i] = std::u16string_view(names[i]) == u"GetToolState" ? 1 : DISPID_UNKNOWN;
        if (ids[i] == DISPID_UNKNOWN)
            result = DISP_E_UNKNOWNNAME;
    }
    return result;
}

HRESULT TestExternal::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO*, UINT*)
{
    // Anything other than a method call of id 1 with exactly one argument is refused.
    if (id != 1 || !(flags & DISPATCH_METHOD) || parameters->cArgs != 1)
        return DISP_E_MEMBERNOTFOUND;
    Variant number;
    // The argument is converted to a 32-bit integer, so a page passing the string "7" or 7.0 is
    // recorded as 7.
    if (FAILED(VariantChangeType(number.get(), &parameters->rgvarg[0], 0, VT_I4)))
        return DISP_E_TYPEMISMATCH;
    calls.push_back("GetToolState " + std::to_string(number.value().lVal));
    if (result != nullptr) {
        // The answer is given as VT_INT carrying the test's chosen state, which is 4 by default.
        result->vt = VT_INT;
        result->intVal = state;
    }
    return S_OK;
}

ComPtr<TestSite> TestSite::Make()
{
    return ComPtr<TestSite>::Adopt(new TestSite());
}

bool TestSite::Saw(const std::string& line) const
{
    return std::find(calls.begin(), calls.end(), line) != calls.end();
}

HRESULT TestSite::QueryInterface(REFIID iid, void** object)
{
    // IUnknown returns the IDocHostUIHandler base, the same pointer Unknown() gives, so the object
    // has one identity. A single AddRef covers both successful answers.
    if (object == nullptr)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDocHostUIHandler) {
        *object = static_cast<IDocHostUIHandler*>(this);
    } else if (iid == IID_IOleCommandTarget) {
        *object = static_cast<IOleCommandTarget*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT TestSite::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*)
{
    calls.push_back("ShowContextMenu");
    return contextMenuAnswer;
}

HRESULT TestSite::GetHostInfo(DOCHOSTUIINFO* info)
{
    calls.push_back("GetHostInfo");
    // The flags come from the test, and double-click handling is left at its default.
    info->dwFlags = hostFlags;
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

HRESULT TestSite::TranslateAccelerator(LPMSG message, const GUID*, DWORD)
{
    // Records the message's wParam, which is the key code for key messages, and answers with the
    // value the test chose.
    calls.push_back("TranslateAccelerator " + std::to_string(message->wParam));
    return acceleratorAnswer;
}

HRESULT TestSite::GetDropTarget(IDropTarget*, IDropTarget** replacement)
{
    *replacement = nullptr;
    // This call is not recorded, and the replacement is always cleared.
    return E_NOTIMPL;
}

HRESULT TestSite::GetExternal(IDispatch** object)
{
    // Hands out a new reference to external. When none is set, the out value is null and the
    // answer is E_NOTIMPL.
    calls.push_back("GetExternal");
    *object = ComPtr<IDispatch>(external).release();
    return *object != nullptr ? S_OK : E_NOTIMPL;
}

HRESULT TestSite::Exec(const GUID* group, DWORD command, DWORD, VARIANT* input, VARIANT* output)
{
    // Commands of other groups, or with no group, are refused without being recorded.
    if (group == nullptr || *group != CGID_DocHostCommandHandler)
        return OLECMDERR_E_NOTSUPPORTED;
    calls.push_back("Exec " + std::to_string(command) + " " + MessageTextOf(input));
    if (output != nullptr) {
        // Clearing first frees any value the caller had left in the output.
        VariantClear(output);
        output->vt = VT_BOOL;
        // The test's keepRunningScripts becomes the boolean answer, while execAnswer is the
        // returned result.
        output->boolVal = keepRunningScripts ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return execAnswer;
}

} // namespace testsupport
