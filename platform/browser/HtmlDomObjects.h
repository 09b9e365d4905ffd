#pragma once

// The DOM objects the control hands its host: the document passed to the
// command target, its parent window and that window's current event, whose
// "messageText" property tells what a message or script error says; and
// the dispatch that stands for a frame in the frame's events. They are
// values taken when made, owned by their references, for any thread.

#include "platform/browser/ComPtr.h"
#include "platform/browser/HtmlDomInterfaces.h"

#include <atomic>
#include <string>

namespace platform::browser {

// Reference counting and the interface lookup of one IDispatch-derived
// interface; the type information calls are not implemented.
template <typename Interface>
class DispatchObject : public Interface {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == OwnIid()) {
            *object = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (count != nullptr)
            *count = 0;
        return E_NOTIMPL;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        for (UINT i = 0; i < count; ++i)
            ids[i] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }

protected:
    DispatchObject() = default;
    virtual ~DispatchObject() = default;
    virtual REFIID OwnIid() const { return IID_IDispatch; }

private:
    std::atomic<ULONG> m_references { 1 };
};

// Made with one reference, which the maker owns.
ComPtr<IHTMLDocument2> MakeDocumentObject(const std::string& titleUtf8, const std::string& messageTextUtf8);
ComPtr<IDispatch> MakeFrameObject();

} // namespace platform::browser
