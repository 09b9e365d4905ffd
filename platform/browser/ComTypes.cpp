/*
 * Implements the BSTR and VARIANT lifetime functions on the C heap, a VariantChangeType that
 * produces only VT_I4, and the UTF-8 bridges behind Bstr. A BSTR is one malloc block holding a
 * 32-bit byte count, the characters and a 0; callers hold a pointer to the characters, so
 * SysFreeString and SysStringLen step back to the count. VariantClear releases what a value owns
 * and then VariantInit zeroes it, and VariantCopy clears the target that way before copying.
 * Integer conversion goes through ReadInt32, which unwraps by-reference values and parses strings
 * with strtod before rounding.
 */
#include "platform/browser/ComTypes.h"

#include "platform/base/Utf.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

const IID IID_IUnknown = { 0x00000000, 0x0000, 0x0000, { 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46 } };
const IID IID_IDispatch = { 0x00020400, 0x0000, 0x0000, { 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46 } };
const IID IID_NULL = { 0, 0, 0, { 0, 0, 0, 0, 0, 0, 0, 0 } };

namespace {

// A BSTR points just past its 32-bit byte length and ends with a 0.
std::uint32_t* LengthSlot(BSTR text)
{
    // The count occupies the four bytes before the first character, so this pointer is the start
    // of the malloc block.
    return reinterpret_cast<std::uint32_t*>(text) - 1;
}

} // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // The stored count is in bytes, not characters: length 5 stores 10 and allocates 4 + 10 + 2 =
    // 16 bytes.
    const size_t bytes = static_cast<size_t>(length) * sizeof(OLECHAR);
    auto* block = static_cast<std::uint32_t*>(std::malloc(sizeof(std::uint32_t) + bytes + sizeof(OLECHAR)));
    if (block == nullptr)
        return nullptr;
    block[0] = static_cast<std::uint32_t>(bytes);
    auto* chars = reinterpret_cast<OLECHAR*>(block + 1);
    // A null text yields a zero-filled string of the requested length rather than a null BSTR.
    if (text != nullptr)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    // The trailing 0 lets the result also be read as a zero-ended string, although embedded zeros
    // may come earlier.
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(const OLECHAR* text)
{
    // A null text gives a null BSTR, which SysStringLen and BstrView read as empty.
    if (text == nullptr)
        return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<char16_t>::length(text)));
}

void SysFreeString(BSTR text)
{
    if (text != nullptr)
        std::free(LengthSlot(text));
}

UINT SysStringLen(BSTR text)
{
    // Divides the stored byte count by two: 10 bytes read as 5 characters.
    return text == nullptr ? 0 : *LengthSlot(text) / sizeof(OLECHAR);
}

void VariantInit(VARIANT* variant)
{
    // Zeroes the whole union as well, so a cleared variant holds no stale pointer.
    std::memset(variant, 0, sizeof(*variant));
    variant->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* variant)
{
    if (variant == nullptr)
        return E_INVALIDARG;
    // By-reference types carry VT_BYREF, match none of these cases, and so free nothing they point
    // to.
    switch (variant->vt) {
    case VT_BSTR:
        SysFreeString(variant->bstrVal);
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        if (variant->punkVal != nullptr)
            variant->punkVal->Release();
        break;
    default:
        break;
    }
    VariantInit(variant);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source)
{
    if (target == nullptr || source == nullptr)
        return E_INVALIDARG;
    // Returns early on self-copy, because clearing the target would free the string or reference
    // about to be copied.
    if (target == source)
        return S_OK;
    VariantClear(target);
    *target = *source;
    switch (source->vt) {
    case VT_BSTR:
        // Copying by stored length keeps embedded zeros.
        target->bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        if (source->punkVal != nullptr)
            source->punkVal->AddRef();
        break;
    default:
        break;
    }
    return S_OK;
}

namespace {

HRESULT RoundToInt32(double value, LONG& out)
{
    if (std::isnan(value))
        return DISP_E_TYPEMISMATCH;
    // nearbyint under the default rounding mode rounds half to even: 2.5 becomes 2, 3.5 becomes 4.
    const double rounded = std::nearbyint(value);
    // The range test runs after rounding: 2147483647.4 fits, while 2147483647.6 rounds to
    // 2147483648 and overflows.
    if (rounded < std::numeric_limits<LONG>::min() || rounded > std::numeric_limits<LONG>::max())
        return DISP_E_OVERFLOW;
    out = static_cast<LONG>(rounded);
    return S_OK;
}

// A decimal number with optional sign, fraction and exponent, and spaces
// around it; hexadecimal, "inf" and "nan" are no numbers here.
HRESULT ParseNumber(BSTR text, LONG& out)
{
    std::string utf8 = platform::browser::BstrToUtf8(text);
    const size_t first = utf8.find_first_not_of(" \t");
    const size_t last = utf8.find_last_not_of(" \t");
    if (first == std::string::npos)
        return DISP_E_TYPEMISMATCH;
    utf8 = utf8.substr(first, last - first + 1);
    // Rejects hex prefixes, "inf" and "nan" before strtod sees them, and demands at least one
    // digit, so "+." fails.
    if (utf8.find_first_not_of("0123456789+-.eE") != std::string::npos
        || utf8.find_first_of("0123456789") == std::string::npos)
        return DISP_E_TYPEMISMATCH;
    char* end = nullptr;
    const double value = std::strtod(utf8.c_str(), &end);
    // Text strtod leaves unparsed fails, as in "1e" or "1-2"; a value too large for a double, such
    // as "1e999", is a type mismatch rather than an overflow.
    if (*end != '\0' || std::isinf(value))
        return DISP_E_TYPEMISMATCH;
    return RoundToInt32(value, out);
}

HRESULT ReadInt32(const VARIANT& source, LONG& out)
{
    // The by-reference flag is stripped so that one switch serves both forms.
    const VARTYPE type = source.vt & ~VT_BYREF;
    const bool byRef = (source.vt & VT_BYREF) != 0;
    if (byRef && source.plVal == nullptr)
        return DISP_E_TYPEMISMATCH;
    switch (type) {
    case VT_I2:
        // Every by-reference form is read through the same pointer slot, here reinterpreted as a
        // pointer to short.
        out = byRef ? *reinterpret_cast<const short*>(source.plVal) : source.iVal;
        return S_OK;
    case VT_I4:
    case VT_INT:
        out = byRef ? *source.plVal : source.lVal;
        return S_OK;
    case VT_BOOL:
        // Any nonzero boolean becomes -1, the value of VARIANT_TRUE.
        out = (byRef ? *source.pboolVal : source.boolVal) != 0 ? -1 : 0;
        return S_OK;
    case VT_R8:
        return RoundToInt32(byRef ? *reinterpret_cast<const double*>(source.plVal) : source.dblVal, out);
    case VT_BSTR:
        return ParseNumber(byRef ? *source.pbstrVal : source.bstrVal, out);
    case VT_VARIANT:
        // A by-reference VT_VARIANT recurses into the variant it points to; a plain VT_VARIANT has
        // no integer reading.
        return byRef ? ReadInt32(*source.pvarVal, out) : DISP_E_TYPEMISMATCH;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

} // namespace

HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, std::uint16_t, VARTYPE type)
{
    if (target == nullptr || source == nullptr)
        return E_INVALIDARG;
    // Any other target type fails before `target` is touched.
    if (type != VT_I4)
        return DISP_E_TYPEMISMATCH;
    LONG value = 0;
    const HRESULT result = ReadInt32(*source, value);
    if (FAILED(result))
        return result;
    // The target is cleared only after the value sits in a local, which is why `target` may be
    // `source`.
    VariantClear(target);
    target->vt = VT_I4;
    target->lVal = value;
    return S_OK;
}

namespace platform::browser {

Bstr::Bstr(std::u16string_view text)
    : m_text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())))
{
}

BSTR Bstr::release()
{
    BSTR text = m_text;
    m_text = nullptr;
    return text;
}

std::u16string_view BstrView(BSTR text)
{
    // The length comes from the prefix, so embedded zeros stay inside the view.
    return text == nullptr ? std::u16string_view() : std::u16string_view(text, SysStringLen(text));
}

std::string BstrToUtf8(BSTR text)
{
    return utf::EncodeUtf8(BstrView(text));
}

BSTR Utf8ToBstr(std::string_view utf8)
{
    // DecodeUtf8 turns invalid UTF-8 into U+FFFD, so malformed input still produces a string.
    const std::u16string wide = utf::DecodeUtf8(utf8);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

} // namespace platform::browser
