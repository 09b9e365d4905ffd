#pragma once

// The framework's control containment: the container of a window's hosted
// controls, one site per control, and the manager that makes the sites.
//
// `AfxEnableControlContainer` enables containment for the calling module
// (its module state) with a manager whose `CreateSite` a module may
// override. Every browser control made afterwards as a child of a framework
// window of that module (from a dialog template or in code) gets a site
// from the window's CreateControlSite, else from the manager: the control
// asks the site for its host interfaces through the site's interface map,
// and fires its events through the site into the parent window's
// event-sink map (EventSinkMap.h).
//
// A site's interface map lists the interfaces it adds; a lookup of any
// other interface goes to the base class's map and ends at the site's own
// identity. The interface parts take their reference counting and lookup
// from the site (the External* calls).
//
// All on the thread of the windows involved.

#include "platform/base/WinTypes.h"
#include "platform/browser/ComTypes.h"
#include "platform/resources/ModuleRegistry.h"

#include <cstddef>
#include <iterator>
#include <vector>

class CWnd;
class COleControlContainer;

namespace platform::framework {

struct InterfaceEntry {
    const IID* iid;
    // From the start of the object to the interface part.
    size_t offset;
};

struct InterfaceMap {
    const InterfaceMap* (*base)();
    const InterfaceEntry* entries;
    size_t count;
};

} // namespace platform::framework

class COleControlSite {
public:
    explicit COleControlSite(COleControlContainer* container);
    virtual ~COleControlSite();
    COleControlSite(const COleControlSite&) = delete;
    COleControlSite& operator=(const COleControlSite&) = delete;

    // The site's identity, which the control holds.
    IUnknown* GetControllingUnknown() { return &m_xIdentity; }
    // Where the control's events go.
    IDispatch* GetEventSink() { return &m_xEventSink; }

    // Reference counting and lookup shared by the site's interface parts.
    ULONG ExternalAddRef();
    ULONG ExternalRelease();
    HRESULT ExternalQueryInterface(const IID* iid, void** object);

    COleControlContainer* m_pCtrlCont = nullptr;
    HWND m_hWnd = nullptr;
    UINT m_nID = 0;
    // The module that made the site, entered by its interface parts.
    platform::resources::ModuleState* m_pModuleState = nullptr;

protected:
    static const platform::framework::InterfaceMap* GetThisInterfaceMap();
    virtual const platform::framework::InterfaceMap* GetInterfaceMap() const;

private:
    friend class COleControlContainer;

    // The site's own IUnknown.
    struct Identity final : IUnknown {
        HRESULT QueryInterface(REFIID iid, void** object) override;
        ULONG AddRef() override;
        ULONG Release() override;
    } m_xIdentity;
    // The sink of the control's events.
    struct EventSink final : IDispatch {
        HRESULT QueryInterface(REFIID iid, void** object) override;
        ULONG AddRef() override;
        ULONG Release() override;
        HRESULT GetTypeInfoCount(UINT* count) override;
        HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override;
        HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
        HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*, UINT*) override;
    } m_xEventSink;

    ULONG m_references = 1;
};

// The controls hosted in one framework window.
class COleControlContainer {
public:
    explicit COleControlContainer(CWnd* window);
    virtual ~COleControlContainer();
    COleControlContainer(const COleControlContainer&) = delete;
    COleControlContainer& operator=(const COleControlContainer&) = delete;

    // Fires a control's event into the window's event-sink map; TRUE when a
    // handler took it.
    BOOL OnEvent(UINT controlId, DISPID dispid, DISPPARAMS& parameters);

    HWND m_hWnd = nullptr;
    // One reference on each.
    std::vector<COleControlSite*> m_sites;
};

// Makes the sites of a module's controls.
class COccManager {
public:
    virtual ~COccManager() = default;
    // The site of a new control of `container`; null for a null container.
    virtual COleControlSite* CreateSite(COleControlContainer* container);
};

// Enables containment for the calling module; null means the framework's
// own manager. The manager must outlive the module's controls.
void AfxEnableControlContainer(COccManager* manager = nullptr);

#define BEGIN_INTERFACE_PART(localClass, baseInterface) \
    class X##localClass final : public baseInterface {  \
    public:                                             \
        HRESULT QueryInterface(REFIID iid, void** object) override; \
        ULONG AddRef() override;                        \
        ULONG Release() override;

#define END_INTERFACE_PART(localClass) \
    }                                  \
    m_x##localClass;                   \
    friend class X##localClass;

#define DECLARE_INTERFACE_MAP()                                                                     \
protected:                                                                                          \
    static const ::platform::framework::InterfaceMap* GetThisInterfaceMap();                \
    const ::platform::framework::InterfaceMap* GetInterfaceMap() const override;            \
                                                                                                    \
private:

#define BEGIN_INTERFACE_MAP(theClass, baseClass)                                                    \
    const ::platform::framework::InterfaceMap* theClass::GetInterfaceMap() const          \
    {                                                                                               \
        return GetThisInterfaceMap();                                                               \
    }                                                                                               \
    const ::platform::framework::InterfaceMap* theClass::GetThisInterfaceMap()              \
    {                                                                                               \
        using ThisClass = theClass;                                                                 \
        using TheBaseClass = baseClass;                                                             \
        static const ::platform::framework::InterfaceEntry entries[] = {

// The parts sit at fixed offsets of the site, as the framework has always
// laid them out; the offset is taken of a class that is not standard
// layout, which GCC and clang support.
#define TRAVIK_OFFSET_OF(theClass, member)                                   \
    ([] {                                                                    \
        _Pragma("GCC diagnostic push")                                       \
        _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")             \
        return offsetof(theClass, member);                                   \
        _Pragma("GCC diagnostic pop")                                        \
    }())

#define INTERFACE_PART(theClass, iid, localClass) \
    ::platform::framework::InterfaceEntry { &iid, TRAVIK_OFFSET_OF(ThisClass, m_x##localClass) },

#define END_INTERFACE_MAP()                                                                                \
    ::platform::framework::InterfaceEntry { nullptr, 0 }                                           \
    }                                                                                                      \
    ;                                                                                                      \
    static const ::platform::framework::InterfaceMap map { &TheBaseClass::GetThisInterfaceMap,       \
        entries, std::size(entries) - 1 };                                                                 \
    return &map;                                                                                           \
    }

// Inside an interface part's method: `pThis` is the object that holds it,
// and the call runs in the module state of the module that made it.
#define METHOD_PROLOGUE(theClass, localClass)                                                                      \
    theClass* pThis = reinterpret_cast<theClass*>(reinterpret_cast<char*>(this) - TRAVIK_OFFSET_OF(theClass, m_x##localClass)); \
    ::platform::resources::ModuleStateScope travikPartState_(pThis->m_pModuleState)

// The IUnknown of an interface part, delegated to the object.
#define IMPLEMENT_INTERFACE_PART_UNKNOWN(theClass, localClass)                           \
    HRESULT theClass::X##localClass::QueryInterface(REFIID iid, void** object)         \
    {                                                                                  \
        METHOD_PROLOGUE(theClass, localClass);                                         \
        return pThis->ExternalQueryInterface(&iid, object);                            \
    }                                                                                  \
    ULONG theClass::X##localClass::AddRef()                                            \
    {                                                                                  \
        METHOD_PROLOGUE(theClass, localClass);                                         \
        return pThis->ExternalAddRef();                                                \
    }                                                                                  \
    ULONG theClass::X##localClass::Release()                                           \
    {                                                                                  \
        METHOD_PROLOGUE(theClass, localClass);                                         \
        return pThis->ExternalRelease();                                               \
    }
