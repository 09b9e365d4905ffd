/*
 * Runs page scripts on a duktape heap whose allocator and step check both reach one Impl record
 * through the heap's user data, so memory use and run length are counted per engine. The
 * constructor creates the heap and installs the DOM objects. Their native functions find the
 * ScriptDom through that same user data, and every element call looks the element up again by id.
 * Run and RunHandler reset the step count, compile and call in protected mode, and turn a thrown
 * value into a ScriptError. window.external is a Proxy over a holder that keeps an IDispatch
 * pointer; reading a property looks the name up and returns a native function that calls Invoke.
 */
#include "platform/browser/internal/page/ScriptEngine.h"

#include "platform/base/DebugOutput.h"

#include <duktape.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

// Called by the interpreter every batch of instructions (the step); true
// ends the running script. Declared by the generated interpreter settings.
int TravikScriptStepCheck(void* heapData);

namespace platform::browser {

// heapUsed counts the bytes the interpreter asked for, without headers. steps counts step checks
// since the current run started. engine must be set before the heap can run code, because the step
// check calls through it.
struct ScriptEngine::Impl {
    ScriptEngine* engine = nullptr;
    ScriptDom* dom = nullptr;
    duk_context* context = nullptr;
    size_t heapUsed = 0;
    int steps = 0;
};

} // namespace platform::browser

int TravikScriptStepCheck(void* heapData)
{
    auto* impl = static_cast<platform::browser::ScriptEngine::Impl*>(heapData);
    // Returns 1, ending the script, once StepBudgetSpent reports more checks than
    // kScriptStepBudget in this run.
    return impl != nullptr && impl->engine->StepBudgetSpent() ? 1 : 0;
}

namespace platform::browser {

namespace {

using Impl = ScriptEngine::Impl;

// Every block carries its size in front, so the heap's bound counts what
// it frees.
constexpr size_t kHeader = alignof(std::max_align_t);

void* HeapAlloc(void* data, duk_size_t size)
{
    auto* impl = static_cast<Impl*>(data);
    // A zero-size request returns null without allocating. A request that would take the total
    // past kScriptHeapBytes also fails, and duktape then sees out of memory.
    if (size == 0 || impl->heapUsed + size > kScriptHeapBytes)
        return nullptr;
    // The header is as wide as max_align_t, so the pointer returned after it keeps malloc's
    // alignment.
    auto* block = static_cast<unsigned char*>(std::malloc(kHeader + size));
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, &size, sizeof(size));
    impl->heapUsed += size;
    return block + kHeader;
}

void HeapFree(void* data, void* pointer)
{
    // Freeing null is a no-op, as with free.
    if (pointer == nullptr)
        return;
    auto* impl = static_cast<Impl*>(data);
    auto* block = static_cast<unsigned char*>(pointer) - kHeader;
    size_t size = 0;
    std::memcpy(&size, block, sizeof(size));
    // Subtracts the size recorded in the header, so heapUsed falls back exactly by what this block
    // added.
    impl->heapUsed -= size;
    std::free(block);
}

void* HeapRealloc(void* data, void* pointer, duk_size_t size)
{
    // Realloc of null acts as alloc, and realloc to zero acts as free, as the interpreter expects.
    if (pointer == nullptr)
        return HeapAlloc(data, size);
    if (size == 0) {
        HeapFree(data, pointer);
        return nullptr;
    }
    auto* impl = static_cast<Impl*>(data);
    auto* block = static_cast<unsigned char*>(pointer) - kHeader;
    size_t old = 0;
    std::memcpy(&old, block, sizeof(old));
    // Only growth is checked against the bound; shrinking always passes this test. Growing from
    // 100 to 300 bytes needs 200 free bytes under the bound.
    if (size > old && impl->heapUsed + (size - old) > kScriptHeapBytes)
        return nullptr;
    auto* grown = static_cast<unsigned char*>(std::realloc(block, kHeader + size));
    if (grown == nullptr)
        return nullptr;
    std::memcpy(grown, &size, sizeof(size));
    // The counter changes only after realloc succeeds, so a failed resize leaves both the block
    // and the count unchanged.
    impl->heapUsed = impl->heapUsed - old + size;
    return grown + kHeader;
}

[[noreturn]] void HeapFatal(void*, const char* message)
{
    DebugPrintf("page script: fatal interpreter error: %s\n", message != nullptr ? message : "");
    // The interpreter's fatal handler must not return, so the process is aborted after logging.
    std::abort();
}

Impl& ImplOf(duk_context* ctx)
{
    // The udata passed to duk_create_heap is the Impl, which gives every native function its
    // engine and DOM.
    duk_memory_functions functions {};
    duk_get_memory_functions(ctx, &functions);
    return *static_cast<Impl*>(functions.udata);
}

ScriptDom& DomOf(duk_context* ctx)
{
    return *ImplOf(ctx).dom;
}

std::string StringArgument(duk_context* ctx, duk_idx_t index)
{
    // An undefined argument becomes an empty string instead of "undefined". Other values are
    // coerced with duk_safe_to_string, so a throwing toString does not escape.
    if (duk_is_undefined(ctx, index))
        return {};
    return duk_safe_to_string(ctx, index);
}

void PushString(duk_context* ctx, const std::string& text)
{
    duk_push_lstring(ctx, text.data(), text.size());
}

// --- document ---

duk_ret_t TitleGet(duk_context* ctx)
{
    PushString(ctx, DomOf(ctx).Title());
    return 1;
}

duk_ret_t TitleSet(duk_context* ctx)
{
    DomOf(ctx).SetTitle(StringArgument(ctx, 0));
    return 0;
}

std::string ThisElementId(duk_context* ctx)
{
    // Reads this.id. Element objects hold only their id, so each access finds the element again,
    // and a removed element reads as empty text.
    duk_push_this(ctx);
    duk_get_prop_string(ctx, -1, "id");
    std::string id = StringArgument(ctx, -1);
    // Pops both the this value and the id, leaving the stack as it was.
    duk_pop_2(ctx);
    return id;
}

duk_ret_t ElementTextGet(duk_context* ctx)
{
    std::string text;
    DomOf(ctx).ElementText(ThisElementId(ctx), text);
    PushString(ctx, text);
    return 1;
}

duk_ret_t ElementTextSet(duk_context* ctx)
{
    const std::string text = StringArgument(ctx, 0);
    DomOf(ctx).SetElementContent(ThisElementId(ctx), text, false);
    return 0;
}

duk_ret_t ElementMarkupSet(duk_context* ctx)
{
    const std::string markup = StringArgument(ctx, 0);
    DomOf(ctx).SetElementContent(ThisElementId(ctx), markup, true);
    return 0;
}

void DefineAccessor(duk_context* ctx, duk_idx_t object, const char* name, duk_c_function getter, duk_c_function setter)
{
    // The index is normalized because the pushes below shift relative indices such as -1.
    object = duk_normalize_index(ctx, object);
    duk_push_string(ctx, name);
    duk_push_c_function(ctx, getter, 0);
    duk_uint_t flags = DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_SET_ENUMERABLE | DUK_DEFPROP_SET_CONFIGURABLE;
    // Without a setter, the property is an accessor with only a getter.
    if (setter != nullptr) {
        duk_push_c_function(ctx, setter, 1);
        flags |= DUK_DEFPROP_HAVE_SETTER;
    }
    duk_def_prop(ctx, object, flags);
}

void PutFunction(duk_context* ctx, duk_idx_t object, const char* name, duk_c_function function, duk_idx_t arguments)
{
    object = duk_normalize_index(ctx, object);
    duk_push_c_function(ctx, function, arguments);
    duk_put_prop_string(ctx, object, name);
}

duk_ret_t GetElementById(duk_context* ctx)
{
    const std::string id = StringArgument(ctx, 0);
    std::string text;
    // Uses ElementText as an existence check. An empty or unknown id gives null.
    if (id.empty() || !DomOf(ctx).ElementText(id, text)) {
        duk_push_null(ctx);
        return 1;
    }
    duk_push_object(ctx);
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, "elementPrototype");
    // The prototype is taken from the stash and set on the new object at -3; the stash is then
    // popped, leaving the element object on top.
    duk_set_prototype(ctx, -3);
    duk_pop(ctx);
    PushString(ctx, id);
    duk_put_prop_string(ctx, -2, "id");
    return 1;
}

// --- location and window ---

duk_ret_t LocationHrefGet(duk_context* ctx)
{
    PushString(ctx, DomOf(ctx).Location());
    return 1;
}

duk_ret_t LocationHrefSet(duk_context* ctx)
{
    DomOf(ctx).Navigate(StringArgument(ctx, 0));
    return 0;
}

duk_ret_t LocationReload(duk_context* ctx)
{
    DomOf(ctx).Reload();
    return 0;
}

duk_ret_t LocationObjectGet(duk_context* ctx)
{
    // Returns the shared location object from the stash, so window.location and document.location
    // are the same object.
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, "location");
    return 1;
}

duk_ret_t WindowOpen(duk_context* ctx)
{
    DomOf(ctx).OpenWindow(StringArgument(ctx, 0));
    // Scripts get null instead of a window object.
    duk_push_null(ctx);
    return 1;
}

duk_ret_t WindowAlert(duk_context* ctx)
{
    DomOf(ctx).Alert(StringArgument(ctx, 0));
    return 0;
}

// --- window.external ---

IDispatch* DispatchOf(duk_context* ctx, duk_idx_t holder)
{
    // The pointer is read from a hidden symbol, which scripts cannot see or change.
    duk_get_prop_string(ctx, holder, DUK_HIDDEN_SYMBOL("dispatch"));
    auto* dispatch = static_cast<IDispatch*>(duk_get_pointer(ctx, -1));
    duk_pop(ctx);
    return dispatch;
}

duk_ret_t ExternalFinalize(duk_context* ctx)
{
    // Releases the reference External handed over, when the holder object is collected or the heap
    // is destroyed.
    if (IDispatch* dispatch = DispatchOf(ctx, 0))
        dispatch->Release();
    return 0;
}

void ToVariant(duk_context* ctx, duk_idx_t index, VARIANT& variant)
{
    // Types not handled below (undefined, objects, functions) stay VT_EMPTY from VariantInit.
    VariantInit(&variant);
    switch (duk_get_type(ctx, index)) {
    case DUK_TYPE_NUMBER: {
        const double number = duk_get_number(ctx, index);
        // Whole numbers in LONG range become VT_I4: 3 gives VT_I4 3, while 2.5 and 3e10 give
        // VT_R8.
        if (std::trunc(number) == number && number >= std::numeric_limits<LONG>::min() && number <= std::numeric_limits<LONG>::max()) {
            variant.vt = VT_I4;
            variant.lVal = static_cast<LONG>(number);
        } else {
            variant.vt = VT_R8;
            variant.dblVal = number;
        }
        break;
    }
    case DUK_TYPE_BOOLEAN:
        variant.vt = VT_BOOL;
        variant.boolVal = duk_get_boolean(ctx, index) ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case DUK_TYPE_STRING:
        variant.vt = VT_BSTR;
        variant.bstrVal = Utf8ToBstr(duk_get_string(ctx, index));
        break;
    case DUK_TYPE_NULL:
        variant.vt = VT_NULL;
        break;
    default:
        break;
    }
}

void PushVariant(duk_context* ctx, const VARIANT& variant)
{
    // Variant types not listed here reach the script as undefined.
    switch (variant.vt) {
    case VT_I2:
        duk_push_int(ctx, variant.iVal);
        break;
    case VT_I4:
    case VT_INT:
        duk_push_int(ctx, variant.lVal);
        break;
    case VT_R8:
        duk_push_number(ctx, variant.dblVal);
        break;
    case VT_BOOL:
        duk_push_boolean(ctx, variant.boolVal != 0);
        break;
    case VT_BSTR:
        PushString(ctx, BstrToUtf8(variant.bstrVal));
        break;
    case VT_NULL:
        duk_push_null(ctx);
        break;
    default:
        duk_push_undefined(ctx);
        break;
    }
}

duk_ret_t ExternalCall(duk_context* ctx)
{
    const duk_idx_t count = duk_get_top(ctx);
    // The dispid and the holder were stored on the function object by ExternalProxyGet. The holder
    // keeps the IDispatch alive while the function is reachable.
    duk_push_current_function(ctx);
    duk_get_prop_string(ctx, -1, DUK_HIDDEN_SYMBOL("dispid"));
    const auto dispid = static_cast<DISPID>(duk_get_int(ctx, -1));
    duk_pop(ctx);
    duk_get_prop_string(ctx, -1, DUK_HIDDEN_SYMBOL("holder"));
    IDispatch* dispatch = DispatchOf(ctx, -1);
    duk_pop_2(ctx);
    if (dispatch == nullptr)
        return duk_error(ctx, DUK_ERR_TYPE_ERROR, "对象不支持此属性或方法");

    std::vector<VARIANT> arguments(static_cast<size_t>(count));
    for (duk_idx_t i = 0; i < count; ++i)
        ToVariant(ctx, i, arguments[static_cast<size_t>(count - 1 - i)]);
    DISPPARAMS parameters { arguments.data(), nullptr, static_cast<UINT>(count), 0 };
    Variant result;
    EXCEPINFO exception {};
    UINT argumentError = 0;
    const HRESULT status = dispatch->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &parameters,
        result.get(), &exception, &argumentError);
    for (VARIANT& argument : arguments)
        VariantClear(&argument);
    // Invoke may fill these strings on failure. They are freed whether or not it did.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    if (FAILED(status))
        return duk_error(ctx, DUK_ERR_ERROR, "外部对象调用失败 (0x%08X)", static_cast<unsigned>(status));
    PushVariant(ctx, result.value());
    return 1;
}

duk_ret_t ExternalProxyGet(duk_context* ctx)
{
    // (target, key, receiver)
    if (!duk_is_string(ctx, 1)) {
        duk_push_undefined(ctx);
        return 1;
    }
    IDispatch* dispatch = DispatchOf(ctx, 0);
    if (dispatch == nullptr) {
        duk_push_undefined(ctx);
        return 1;
    }
    Bstr owned;
    *owned.out() = Utf8ToBstr(duk_get_string(ctx, 1));
    LPOLESTR names[] = { owned.get() };
    DISPID dispid = DISPID_UNKNOWN;
    // Unknown names read as undefined instead of throwing, so feature tests such as `if
    // (external.x)` work.
    if (FAILED(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid)) || dispid == DISPID_UNKNOWN) {
        duk_push_undefined(ctx);
        return 1;
    }
    // A fresh function is made on each read; it takes any number of arguments.
    duk_push_c_function(ctx, ExternalCall, DUK_VARARGS);
    duk_push_int(ctx, dispid);
    duk_put_prop_string(ctx, -2, DUK_HIDDEN_SYMBOL("dispid"));
    duk_dup(ctx, 0);
    duk_put_prop_string(ctx, -2, DUK_HIDDEN_SYMBOL("holder"));
    return 1;
}

duk_ret_t ExternalGet(duk_context* ctx)
{
    // Each read of window.external asks the host for a new reference, owned by its own holder and
    // finalizer.
    IDispatch* dispatch = DomOf(ctx).External();
    if (dispatch == nullptr) {
        duk_push_null(ctx);
        return 1;
    }
    duk_push_object(ctx);
    duk_push_pointer(ctx, dispatch);
    duk_put_prop_string(ctx, -2, DUK_HIDDEN_SYMBOL("dispatch"));
    duk_push_c_function(ctx, ExternalFinalize, 1);
    duk_set_finalizer(ctx, -2);
    duk_push_object(ctx);
    PutFunction(ctx, -1, "get", ExternalProxyGet, 3);
    // The holder at -2 is the proxy target and the handler at -1 supplies only get, so the proxy
    // replaces both on the stack.
    duk_push_proxy(ctx, 0);
    return 1;
}

void InstallDom(duk_context* ctx)
{
    duk_push_global_object(ctx);
    const duk_idx_t global = duk_get_top_index(ctx);
    duk_push_global_stash(ctx);
    const duk_idx_t stash = duk_get_top_index(ctx);

    duk_dup(ctx, global);
    // window and self are the global object itself.
    duk_put_prop_string(ctx, global, "window");
    duk_dup(ctx, global);
    duk_put_prop_string(ctx, global, "self");
    PutFunction(ctx, global, "open", WindowOpen, DUK_VARARGS);
    PutFunction(ctx, global, "alert", WindowAlert, 1);
    DefineAccessor(ctx, global, "external", ExternalGet, nullptr);

    duk_push_object(ctx);
    DefineAccessor(ctx, -1, "innerText", ElementTextGet, ElementTextSet);
    DefineAccessor(ctx, -1, "textContent", ElementTextGet, ElementTextSet);
    DefineAccessor(ctx, -1, "innerHTML", ElementTextGet, ElementMarkupSet);
    duk_put_prop_string(ctx, stash, "elementPrototype");

    duk_push_object(ctx);
    DefineAccessor(ctx, -1, "href", LocationHrefGet, LocationHrefSet);
    // assign and replace both navigate the same way as setting href.
    PutFunction(ctx, -1, "assign", LocationHrefSet, 1);
    PutFunction(ctx, -1, "replace", LocationHrefSet, 1);
    PutFunction(ctx, -1, "reload", LocationReload, DUK_VARARGS);
    // toString returns href, so string use of location gives the address.
    PutFunction(ctx, -1, "toString", LocationHrefGet, 0);
    duk_put_prop_string(ctx, stash, "location");
    // Assigning to location, on window or on document, navigates through the same setter as href.
    DefineAccessor(ctx, global, "location", LocationObjectGet, LocationHrefSet);

    duk_push_object(ctx);
    DefineAccessor(ctx, -1, "title", TitleGet, TitleSet);
    PutFunction(ctx, -1, "getElementById", GetElementById, 1);
    DefineAccessor(ctx, -1, "location", LocationObjectGet, LocationHrefSet);
    duk_put_prop_string(ctx, global, "document");

    // Pops the global object and the stash pushed at the start.
    duk_pop_2(ctx);
}

void ReadError(duk_context* ctx, ScriptError& error)
{
    error = ScriptError();
    if (duk_is_error(ctx, -1)) {
        duk_get_prop_string(ctx, -1, "lineNumber");
        error.line = duk_is_number(ctx, -1) ? duk_get_int(ctx, -1) : 0;
        duk_pop(ctx);
    }
    error.message = duk_safe_to_string(ctx, -1);
}

} // namespace

ScriptEngine::ScriptEngine(ScriptDom& dom)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->engine = this;
    m_impl->dom = &dom;
    // If the heap cannot be made, context stays null, and each run reports the engine as
    // unavailable instead of running.
    m_impl->context = duk_create_heap(HeapAlloc, HeapRealloc, HeapFree, m_impl.get(), HeapFatal);
    if (m_impl->context != nullptr)
        InstallDom(m_impl->context);
}

ScriptEngine::~ScriptEngine()
{
    if (m_impl->context != nullptr)
        duk_destroy_heap(m_impl->context);
}

bool ScriptEngine::StepBudgetSpent()
{
    // Each call counts one step, so with a budget of 64 the 65th check in a run ends it.
    return ++m_impl->steps > kScriptStepBudget;
}

bool ScriptEngine::Run(const std::string& source, const std::string& name, ScriptError& error)
{
    duk_context* ctx = m_impl->context;
    if (ctx == nullptr) {
        error = { "脚本引擎不可用", 0 };
        return false;
    }
    // The step count resets here, so the budget applies to each run, not to the page's lifetime.
    m_impl->steps = 0;
    duk_push_string(ctx, name.c_str());
    // The filename pushed above is replaced by the compiled function, or by the error, which the
    // call then replaces with its result.
    bool ok = duk_pcompile_lstring_filename(ctx, 0, source.data(), source.size()) == 0;
    if (ok)
        ok = duk_pcall(ctx, 0) == DUK_EXEC_SUCCESS;
    if (!ok)
        ReadError(ctx, error);
    // Exactly one value (the result or the error) is left, and it is popped so the stack stays
    // balanced across runs.
    duk_pop(ctx);
    return ok;
}

bool ScriptEngine::RunHandler(const std::string& code, bool& cancelled, ScriptError& error)
{
    cancelled = false;
    duk_context* ctx = m_impl->context;
    if (ctx == nullptr) {
        error = { "脚本引擎不可用", 0 };
        return false;
    }
    m_impl->steps = 0;
    // The attribute text becomes the body of a function named onclick. Its event parameter stays
    // undefined because no arguments are passed.
    const std::string source = "function onclick(event) {\n" + code + "\n}";
    duk_push_string(ctx, "onclick");
    bool ok = duk_pcompile_lstring_filename(ctx, DUK_COMPILE_FUNCTION, source.data(), source.size()) == 0;
    if (ok) {
        // undefined is the this value for the method call.
        duk_push_undefined(ctx);
        ok = duk_pcall_method(ctx, 0) == DUK_EXEC_SUCCESS;
    }
    if (ok)
        cancelled = duk_is_boolean(ctx, -1) && !duk_get_boolean(ctx, -1);
    else
        ReadError(ctx, error);
    duk_pop(ctx);
    return ok;
}

} // namespace platform::browser
