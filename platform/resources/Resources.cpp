/*
 * Implements resource lookups over the compiled tables that ModuleRegistry keeps. FindResourceA
 * picks a module state, matches normalized keys linearly, and encodes the module number and entry
 * index into the HRSRC itself. SizeofResource, LoadResource and LockResource decode that handle
 * again through EntryOf, so a handle stops resolving once its module's table is released. String
 * loading scans the table's string entries. Bitmap and icon loading decode the bytes of the found
 * resource as an image and wrap the first frame in a handle.
 */
#include "platform/resources/Resources.h"

#include "platform/base/AsciiCase.h"
#include "platform/base/CString.h"
#include "platform/gfx/GdiHandleTable.h"
#include "platform/gfx/ImageDecoder.h"
#include "platform/gfx/ImageSurfaces.h"
#include "platform/resources/ModuleRegistry.h"

#include <algorithm>
#include <cstring>
#include <string>

using platform::resources::ModuleState;
using platform::resources::ResourceEntry;

namespace {

// HRSRC and the HGLOBAL of a loaded resource hold the module's number and
// the entry's index, so that no table grows with every lookup.
constexpr std::uint32_t kResourceTag = 0x40000000;
// Must equal kFirstModule in ModuleRegistry.cpp, since module numbers come from subtracting it
// from instance values.
constexpr std::uint32_t kModuleBase = 0x30000;

std::string Key(LPCSTR name)
{
    if (!name)
        return {};
    // Example: MAKEINTRESOURCE(101) gives "#101", the form the table stores. A text name "Logo"
    // gives "LOGO".
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
    // "#123" names an integer resource as text.
    return platform::AsciiUppered(name);
}

ModuleState* StateFor(HMODULE module)
{
    // A null module resolves through CurrentModuleState, so inside a ModuleStateScope it finds
    // that scope's module.
    return module ? platform::resources::ModuleStateOf(module) : platform::resources::CurrentModuleState();
}

const ResourceEntry* EntryOf(HRSRC resource, ModuleState** owner = nullptr)
{
    std::uint32_t value = HandleValue(resource);
    // Bits 20 to 29 hold the module number and bits 0 to 19 hold the entry index plus one.
    // Example: module 2, entry 5 encodes as 0x40000000 | 0x200000 | 6 = 0x40200006. Decoding gives
    // (0x40200006 >> 20) & 0x3FF = 2 and 6 - 1 = 5.
    if ((value & 0xF0000000) != kResourceTag)
        return nullptr;
    std::uint32_t module = (value >> 20) & 0x3FF;
    // An index field of 0 wraps to 0xFFFFFFFF here and then fails the entryCount check.
    std::uint32_t index = (value & 0xFFFFF) - 1;
    ModuleState* state = platform::resources::ModuleStateOf(HandleFromValue<HINSTANCE>(kModuleBase + module));
    // A released module's table is null, so every handle into it gives null from then on.
    if (!state || !state->table || index >= state->table->entryCount)
        return nullptr;
    if (owner)
        *owner = state;
    return &state->table->entries[index];
}

std::span<const std::uint8_t> BytesOf(HINSTANCE module, LPCSTR name, LPCSTR type)
{
    HRSRC resource = FindResourceA(module, name, type);
    const ResourceEntry* entry = EntryOf(resource);
    if (!entry)
        return {};
    return { entry->data, entry->size };
}

} // namespace

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type)
{
    ModuleState* state = StateFor(module);
    if (!state || !state->table || !name || !type)
        return nullptr;
    std::string nameKey = Key(name);
    std::string typeKey = Key(type);
    const auto& table = *state->table;
    for (size_t i = 0; i < table.entryCount; ++i) {
        // Both keys compare exactly, case-normalized by Key; the first matching entry wins.
        if (nameKey == table.entries[i].name && typeKey == table.entries[i].type) {
            std::uint32_t moduleNumber = HandleValue(state->instance) - kModuleBase;
            // Stores i + 1, which EntryOf reverses.
            return HandleFromValue<HRSRC>(kResourceTag | (moduleNumber << 20) | static_cast<std::uint32_t>(i + 1));
        }
    }
    return nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    const ResourceEntry* entry = EntryOf(resource);
    return entry ? static_cast<DWORD>(entry->size) : 0;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    // The HGLOBAL carries the same encoded value as the HRSRC; nothing is allocated, so there is
    // nothing to free.
    return EntryOf(resource) ? HandleFromValue<HGLOBAL>(HandleValue(resource)) : nullptr;
}

LPVOID LockResource(HGLOBAL resource)
{
    // Converted back to an HRSRC so EntryOf's decoding and checks apply.
    const ResourceEntry* entry = EntryOf(HandleFromValue<HRSRC>(HandleValue(resource)));
    // Callers only read; the platform hands out a plain pointer too.
    return entry ? const_cast<unsigned char*>(entry->data) : nullptr;
}

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size)
{
    ModuleState* state = StateFor(module);
    if (!state || !state->table || !buffer || size <= 0)
        return 0;
    for (size_t i = 0; i < state->table->stringCount; ++i) {
        const auto& entry = state->table->strings[i];
        if (entry.id != id)
            continue;
        // Example: with size 4 and a 6-byte text, 3 bytes fit. If a cut at 3 would fall inside a
        // double-byte character, the loop below backs off to 2.
        size_t length = std::min(std::strlen(entry.text), static_cast<size_t>(size - 1));
        // Never cut a double-byte character in half.
        while (length > 0 && !IsCharBoundary(entry.text, length))
            --length;
        std::memcpy(buffer, entry.text, length);
        buffer[length] = '\0';
        return static_cast<int>(length);
    }
    // With no match the buffer is still terminated, so callers get an empty string.
    buffer[0] = '\0';
    return 0;
}

BOOL CString::LoadString(UINT id)
{
    // Only the thread's current module is searched, and the whole text is copied with no length
    // limit.
    ModuleState* state = platform::resources::CurrentModuleState();
    if (!state || !state->table)
        return FALSE;
    for (size_t i = 0; i < state->table->stringCount; ++i) {
        if (state->table->strings[i].id == id) {
            *this = state->table->strings[i].text;
            return TRUE;
        }
    }
    return FALSE;
}

HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name)
{
    platform::gfx::DecodedImage image;
    // A missing resource yields an empty span, which goes to DecodeImage as well; only an Ok
    // status leads on, and only the first frame is used.
    if (platform::gfx::DecodeImage(BytesOf(module, name, RT_BITMAP), image) != platform::gfx::DecodeStatus::Ok)
        return nullptr;
    return platform::gfx::CreateBitmapHandle(platform::gfx::SurfaceFromStraight(image.width, image.height, image.frames[0].pixels));
}

HICON LoadIconA(HINSTANCE module, LPCSTR name)
{
    platform::gfx::DecodedImage image;
    if (platform::gfx::DecodeImage(BytesOf(module, name, RT_GROUP_ICON), image) != platform::gfx::DecodeStatus::Ok)
        return nullptr;
    // Built from the first decoded frame's straight pixels, with the image's own width and height.
    return platform::gfx::CreateIconHandle(image.width, image.height, image.frames[0].pixels);
}
