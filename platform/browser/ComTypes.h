#pragma once

// The COM subset the browser control and its hosts speak: interface ids,
// IUnknown and IDispatch as C++ interfaces (no registry, no apartments, no
// marshalling), BSTR and VARIANT with their lifetime functions, and the
// dispatch constants. Reference counts are the objects' own.
//
// Ownership, one rule: whoever allocates a BSTR or fills a VARIANT passed in
// frees it after the call; an out value passes to the code that asked for
// it, which frees it with SysFreeString or VariantClear. All functions here
// are thread-safe; the objects are used on their creator's thread.

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFGUID = const GUID&;

inline bool IsEqualGUID(REFGUID a, REFGUID b)
{
    return a == b;
}
#define IsEqualIID IsEqualGUID

using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
// A length-prefixed UTF-16 string; null reads as empty.
using BSTR = OLECHAR*;
using DISPID = LONG;
using LCID = DWORD;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000E);
constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009);
constexpr HRESULT OLECMDERR_E_NOTSUPPORTED = static_cast<HRESULT>(0x80040100);

constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr WORD DISPATCH_METHOD = 1;
constexpr WORD DISPATCH_PROPERTYGET = 2;
constexpr WORD DISPATCH_PROPERTYPUT = 4;

extern const IID IID_IUnknown;
extern const IID IID_IDispatch;
extern const IID IID_NULL;

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

struct ITypeInfo;
struct VARIANT;
struct DISPPARAMS;
struct EXCEPINFO;

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
        EXCEPINFO* exception, UINT* argumentError)
        = 0;

protected:
    ~IDispatch() = default;
};
using LPDISPATCH = IDispatch*;

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_DISPATCH = 9;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_VARIANT = 12;
constexpr VARTYPE VT_UNKNOWN = 13;
constexpr VARTYPE VT_INT = 22;
constexpr VARTYPE VT_BYREF = 0x4000;

struct VARIANT {
    VARTYPE vt;
    std::uint16_t wReserved1;
    std::uint16_t wReserved2;
    std::uint16_t wReserved3;
    union {
        LONG lVal;
        INT intVal;
        short iVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        VARIANT_BOOL* pboolVal;
        IDispatch** ppdispVal;
        VARIANT* pvarVal;
        BSTR* pbstrVal;
        LONG* plVal;
    };
};
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;

struct DISPPARAMS {
    // The arguments in reverse order: the first argument is the last one.
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    void* pfnDeferredFillIn;
    HRESULT scode;
};

// Null for null input.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

void VariantInit(VARIANT* variant);
// Frees what the variant owns (a BSTR, a reference on an interface) and
// makes it VT_EMPTY. By-reference variants own nothing.
HRESULT VariantClear(VARIANT* variant);
// `target` is cleared first; strings are copied, interfaces referenced.
HRESULT VariantCopy(VARIANT* target, const VARIANT* source);
// Only the integer target VT_I4 exists: from integer, boolean,
// floating-point (rounded half to even) and numeric-string sources, also by
// reference. DISP_E_TYPEMISMATCH when the source has no integer reading,
// DISP_E_OVERFLOW when it does not fit. `target` may be `source`.
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000A);
HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, std::uint16_t flags, VARTYPE type);

namespace platform::browser {

// A VARIANT that clears itself.
class Variant {
public:
    Variant() { VariantInit(&m_value); }
    ~Variant() { VariantClear(&m_value); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;

    VARIANT* get() { return &m_value; }
    const VARIANT& value() const { return m_value; }

private:
    VARIANT m_value;
};

// A BSTR that frees itself.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::u16string_view text);
    ~Bstr() { SysFreeString(m_text); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    BSTR get() const { return m_text; }
    BSTR* out() { return &m_text; }
    // Hands the string to the caller.
    [[nodiscard]] BSTR release();

private:
    BSTR m_text = nullptr;
};

std::u16string_view BstrView(BSTR text);
// UTF-16 <-> UTF-8 for the control's own texts.
std::string BstrToUtf8(BSTR text);
BSTR Utf8ToBstr(std::string_view utf8);

} // namespace platform::browser
