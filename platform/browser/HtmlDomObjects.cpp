/*
 * Builds a small read-only DOM chain that a host can walk from a document: the document owns a
 * window, the window owns an event, and each getter hands out a new reference to an object made
 * once. Every string is copied in when the objects are made, so each object reports the values it
 * was made with. Reference counting and QueryInterface come from the DispatchObject base, which
 * answers each class's own IID through OwnIid. Only the event overrides the dispatch calls, to
 * expose its messageText property.
 */
#include "platform/browser/HtmlDomObjects.h"

#include <cstring>

// Interface IDs that the base's QueryInterface compares against through each class's OwnIid.
const IID IID_IHTMLDocument2 = { 0x332C4425, 0x26CB, 0x11D0, { 0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19 } };
const IID IID_IHTMLWindow2 = { 0x332C4427, 0x26CB, 0x11D0, { 0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19 } };
const IID IID_IHTMLEventObj = { 0x3050F32D, 0x98B5, 0x11CF, { 0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B } };

namespace platform::browser {

namespace {

constexpr DISPID kMessageTextId = 1;

class EventObject final : public DispatchObject<IHTMLEventObj> {
public:
    explicit EventObject(std::string messageText)
        : m_messageText(std::move(messageText))
    {
    }

    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        HRESULT result = S_OK;
        for (UINT i = 0; i < count; ++i) {
            // The match is exact and case-sensitive, and a null name also gets DISPID_UNKNOWN.
            ids[i] = names[i] != nullptr && std::u16string_view(names[i]) == u"messageText" ? kMessageTextId : DISPID_UNKNOWN;
            // One unknown name makes the whole call fail, but known names in the same call keep
            // their IDs: {"messageText", "x"} gives {1, DISPID_UNKNOWN} and DISP_E_UNKNOWNNAME.
            if (ids[i] == DISPID_UNKNOWN)
                result = DISP_E_UNKNOWNNAME;
        }
        return result;
    }

    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        // Any call whose flags include a property get is accepted; a plain method call is refused.
        if (id != kMessageTextId || !(flags & DISPATCH_PROPERTYGET))
            return DISP_E_MEMBERNOTFOUND;
        if (result != nullptr) {
            // Whatever the caller's result held is freed first, so the result must come in
            // initialized.
            VariantClear(result);
            result->vt = VT_BSTR;
            result->bstrVal = Utf8ToBstr(m_messageText);
        }
        return S_OK;
    }

private:
    REFIID OwnIid() const override { return IID_IHTMLEventObj; }

    std::string m_messageText;
};

class WindowObject final : public DispatchObject<IHTMLWindow2> {
public:
    explicit WindowObject(std::string messageText)
        : m_event(ComPtr<IHTMLEventObj>::Adopt(new EventObject(std::move(messageText))))
    {
    }

    HRESULT get_event(IHTMLEventObj** event) override
    {
        if (event == nullptr)
            return E_POINTER;
        *event = ComPtr<IHTMLEventObj>(m_event).release();
        return S_OK;
    }

private:
    REFIID OwnIid() const override { return IID_IHTMLWindow2; }

    ComPtr<IHTMLEventObj> m_event;
};

class DocumentObject final : public DispatchObject<IHTMLDocument2> {
public:
    DocumentObject(std::string title, std::string messageText)
        : m_title(std::move(title))
        , m_window(ComPtr<IHTMLWindow2>::Adopt(new WindowObject(std::move(messageText))))
    {
    }

    HRESULT get_parentWindow(IHTMLWindow2** window) override
    {
        if (window == nullptr)
            return E_POINTER;
        *window = ComPtr<IHTMLWindow2>(m_window).release();
        return S_OK;
    }

    HRESULT get_title(BSTR* title) override
    {
        if (title == nullptr)
            return E_POINTER;
        *title = Utf8ToBstr(m_title);
        return S_OK;
    }

private:
    REFIID OwnIid() const override { return IID_IHTMLDocument2; }

    std::string m_title;
    ComPtr<IHTMLWindow2> m_window;
};

// Has only the base's behaviour: it answers IUnknown and IDispatch, knows no names and has no
// members to invoke.
class FrameObject final : public DispatchObject<IDispatch> {
};

} // namespace

// The strings are copied into the new objects, so later changes to the caller's strings do not
// show.
ComPtr<IHTMLDocument2> MakeDocumentObject(const std::string& titleUtf8, const std::string& messageTextUtf8)
{
    return ComPtr<IHTMLDocument2>::Adopt(new DocumentObject(titleUtf8, messageTextUtf8));
}

ComPtr<IDispatch> MakeFrameObject()
{
    return ComPtr<IDispatch>::Adopt(new FrameObject());
}

} // namespace platform::browser
