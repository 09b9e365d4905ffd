// The dispatch subset's values: strings with their length and variants
// read as integers.

#include "platform/browser/ComTypes.h"

#include <gtest/gtest.h>

using namespace platform::browser;

TEST(ComTypes, StringsKeepTheirLengthAndEmbeddedZeros)
{
    // The zero in the middle shows that the length, not a terminating zero, decides where the
    // string ends: all three units survive both the copy and the view.
    const char16_t text[] = { u'a', 0, u'b' };
    BSTR copy = SysAllocStringLen(text, 3);
    EXPECT_EQ(SysStringLen(copy), 3u);
    EXPECT_EQ(BstrView(copy), std::u16string_view(text, 3));
    SysFreeString(copy);
    // A null BSTR counts as the empty string, both for its length and when it is converted to
    // UTF-8.
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(BstrToUtf8(nullptr), "");
    Bstr chinese(u"中文");
    EXPECT_EQ(BstrToUtf8(chinese.get()), "中文");
}

TEST(ComTypes, VariantsReadAsIntegersWhereTheyHaveAReading)
{
    struct Case {
        const char* name;
        VARIANT value;
        HRESULT result;
        LONG number;
    };
    // make gives a cleared VARIANT with only its type set, so each case below fills in just the
    // member its type reads.
    auto make = [](VARTYPE type) {
        VARIANT v;
        VariantInit(&v);
        v.vt = type;
        return v;
    };
    VARIANT i4 = make(VT_I4);
    i4.lVal = 12;
    VARIANT integer = make(VT_INT);
    integer.intVal = -7;
    // 2.5 and 3.5 round half to even, to 2 and 4. 1e12 is beyond the range of a LONG and must give
    // DISP_E_OVERFLOW.
    VARIANT real = make(VT_R8);
    real.dblVal = 2.5;
    VARIANT realUp = make(VT_R8);
    realUp.dblVal = 3.5;
    VARIANT huge = make(VT_R8);
    huge.dblVal = 1e12;
    // VARIANT_TRUE is -1, so the boolean case expects -1 rather than 1.
    VARIANT boolean = make(VT_BOOL);
    boolean.boolVal = VARIANT_TRUE;
    VARIANT text = make(VT_BSTR);
    text.bstrVal = SysAllocString(u" 42 ");
    VARIANT hex = make(VT_BSTR);
    hex.bstrVal = SysAllocString(u"0x10");
    VARIANT word = make(VT_BSTR);
    word.bstrVal = SysAllocString(u"twelve");
    // The by-reference case points at this local, so the local must outlive the loop that reads
    // through it.
    LONG referenced = 9;
    VARIANT byRef = make(VT_I4 | VT_BYREF);
    byRef.plVal = &referenced;
    VARIANT empty = make(VT_EMPTY);
    // Each Case is initialised from a VARIANT struct, so the BSTR cases share their string
    // pointers with the originals. Those strings are freed once, at the end.
    const Case cases[] = {
        { "VT_I4", i4, S_OK, 12 },
        { "VT_INT", integer, S_OK, -7 },
        { "half to even, down", real, S_OK, 2 },
        { "half to even, up", realUp, S_OK, 4 },
        { "too large", huge, DISP_E_OVERFLOW, 0 },
        { "VT_BOOL", boolean, S_OK, -1 },
        { "numeric string", text, S_OK, 42 },
        { "hexadecimal is no number", hex, DISP_E_TYPEMISMATCH, 0 },
        { "words are no number", word, DISP_E_TYPEMISMATCH, 0 },
        { "by reference", byRef, S_OK, 9 },
        { "empty", empty, DISP_E_TYPEMISMATCH, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // out starts as an I4 holding 555, a number no case expects. A success that left it
        // unwritten would therefore fail the comparison below.
        VARIANT out;
        VariantInit(&out);
        out.vt = VT_I4;
        out.lVal = 555;
        EXPECT_EQ(VariantChangeType(&out, &c.value, 0, VT_I4), c.result);
        // On failure only the HRESULT is checked; what out holds then is not part of the rule.
        if (c.result == S_OK) {
            EXPECT_EQ(out.lVal, c.number);
        }
    }
    // Only the three BSTR variants own memory; the others hold numbers or a pointer to a local.
    for (VARIANT* owned : { &text, &hex, &word })
        VariantClear(owned);
}
