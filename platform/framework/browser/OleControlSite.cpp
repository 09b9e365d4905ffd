/*
 * Keeps, under one lock, a table of each module's site manager and a table of each framework
 * window's control container, and uses them in the hook the browser control calls when one of its
 * windows is made or destroyed. On creation the parent window's own CreateControlSite, else the
 * module's manager, makes a site, which is added to the window's container and given to the
 * control as its host identity and event sink. Each site is reference counted, starting at one
 * reference that the container holds; on destruction the site is detached and released, and an
 * emptied container is deleted. Events reach the parent window through the sink, the container and
 * the window's event-sink map.
 */
#include "platform/framework/browser/OleControlSite.h"

#include "platform/base/Lock.h"
#include "platform/browser/BrowserControl.h"
#include "platform/framework/browser/EventSinkMap.h"
#include "platform/framework/core/CWnd.h"
#include "platform/window/core/Window.h"

#include <algorithm>
#include <cstddef>
#include <map>

using namespace platform::framework;

namespace {

struct Containment {
    platform::Lock lock;
    std::map<platform::resources::ModuleState*, COccManager*> managers GUARDED_BY(lock);
    // The containers by their window; each lives while it hosts a control.
    std::map<HWND, COleControlContainer*> containers GUARDED_BY(lock);
};

Containment& TheContainment()
{
    // Allocated once and never deleted, so the tables stay usable however late a control is
    // destroyed.
    static auto* containment = new Containment();
    return *containment;
}

COccManager* ManagerOf(platform::resources::ModuleState* module)
{
    Containment& containment = TheContainment();
    platform::LockGuard guard(containment.lock);
    const auto found = containment.managers.find(module);
    return found == containment.managers.end() ? nullptr : found->second;
}

COleControlContainer* ContainerOf(CWnd* window, bool create)
{
    Containment& containment = TheContainment();
    platform::LockGuard guard(containment.lock);
    const auto found = containment.containers.find(window->GetSafeHwnd());
    // An existing container is always returned; without `create` a missing one gives null instead
    // of a new one.
    if (found != containment.containers.end() || !create)
        return found == containment.containers.end() ? nullptr : found->second;
    auto* container = new COleControlContainer(window);
    containment.containers[window->GetSafeHwnd()] = container;
    return container;
}

void ForgetContainer(COleControlContainer* container)
{
    Containment& containment = TheContainment();
    platform::LockGuard guard(containment.lock);
    containment.containers.erase(container->m_hWnd);
}

} // namespace

// The framework's side of a new or a destroyed browser control: a control
// of a framework window whose module enabled containment gets a site.
void HostBrowserControl(HWND control, bool created);

void HostBrowserControl(HWND control, bool created)
{
    // Only controls whose parent is a permanent framework window take part; any other parent is
    // left alone.
    CWnd* window = CWnd::FromHandlePermanent(GetParent(control));
    if (window == nullptr)
        return;
    if (!created) {
        COleControlContainer* container = ContainerOf(window, false);
        if (container == nullptr)
            return;
        const auto site = std::find_if(container->m_sites.begin(), container->m_sites.end(),
            [&](COleControlSite* candidate) { return candidate->m_hWnd == control; });
        if (site == container->m_sites.end())
            return;
        COleControlSite* gone = *site;
        container->m_sites.erase(site);
        // Cleared before the release so that an event arriving afterwards is dropped by Invoke
        // instead of reaching a container that may be gone.
        gone->m_pCtrlCont = nullptr;
        // Drops the container's reference; the site is freed here unless the control or another
        // holder still has one.
        gone->ExternalRelease();
        if (container->m_sites.empty()) {
            // Removed from the table before deletion so that no later lookup finds a dangling
            // pointer.
            ForgetContainer(container);
            delete container;
        }
        return;
    }
    // Without a manager the module never enabled containment, so the control gets no site.
    COccManager* manager = ManagerOf(window->ModuleState());
    if (manager == nullptr)
        return;
    COleControlContainer* container = ContainerOf(window, true);
    COleControlSite* site = nullptr;
    {
        // The window's override and the manager run in the window's module state.
        platform::resources::ModuleStateScope state(window->ModuleState());
        site = window->CreateControlSite(container);
        if (site == nullptr)
            site = manager->CreateSite(container);
    }
    if (site == nullptr) {
        // A container made just now for this control is removed again when no site could be made.
        if (container->m_sites.empty()) {
            ForgetContainer(container);
            delete container;
        }
        return;
    }
    site->m_hWnd = control;
    // The control's dialog id is the key the event-sink map is searched with.
    site->m_nID = static_cast<UINT>(GetDlgCtrlID(control));
    site->m_pModuleState = window->ModuleState();
    container->m_sites.push_back(site);
    platform::browser::SetBrowserSite(control, site->GetControllingUnknown());
    platform::browser::SetBrowserEventSink(control, site->GetEventSink());
}

void AfxEnableControlContainer(COccManager* manager)
{
    // The framework's manager is made on the first call and used for every module that passes
    // null.
    static COccManager* framework = new COccManager();
    platform::browser::RegisterBrowserClasses();
    platform::browser::SetControlHostHook(HostBrowserControl);
    Containment& containment = TheContainment();
    platform::LockGuard guard(containment.lock);
    // A repeated call from the same module replaces its manager.
    containment.managers[platform::resources::CurrentModuleState()] = manager != nullptr ? manager : framework;
}

COleControlSite* COccManager::CreateSite(COleControlContainer* container)
{
    return container == nullptr ? nullptr : new COleControlSite(container);
}

COleControlSite::COleControlSite(COleControlContainer* container)
    : m_pCtrlCont(container)
{
}

COleControlSite::~COleControlSite() = default;

// The site itself lists no interfaces: it is only its identity.
const InterfaceMap* COleControlSite::GetThisInterfaceMap()
{
    // No entries and no base, so a lookup of anything but IUnknown answers E_NOINTERFACE.
    static const InterfaceMap map { nullptr, nullptr, 0 };
    return &map;
}

const InterfaceMap* COleControlSite::GetInterfaceMap() const
{
    return GetThisInterfaceMap();
}

ULONG COleControlSite::ExternalAddRef()
{
    return ++m_references;
}

ULONG COleControlSite::ExternalRelease()
{
    // The count is read into a local before the possible delete, so the object is never touched
    // afterwards.
    const ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT COleControlSite::ExternalQueryInterface(const IID* iid, void** object)
{
    if (object == nullptr || iid == nullptr)
        return E_POINTER;
    *object = nullptr;
    // IUnknown is always answered with the identity part, whichever part was asked, so every part
    // gives the same identity pointer.
    if (*iid == IID_IUnknown) {
        *object = &m_xIdentity;
    } else {
        // Walks the map of the most derived class, then each base map, and stops at the first
        // entry whose IID matches.
        for (const InterfaceMap* map = GetInterfaceMap(); map != nullptr && *object == nullptr;
             map = map->base != nullptr ? map->base() : nullptr) {
            for (size_t i = 0; i < map->count; ++i) {
                if (*map->entries[i].iid == *iid) {
                    *object = reinterpret_cast<char*>(this) + map->entries[i].offset;
                    break;
                }
            }
        }
    }
    if (*object == nullptr)
        return E_NOINTERFACE;
    // Each successful lookup adds one reference for the caller.
    ExternalAddRef();
    return S_OK;
}

// The site that holds one of its own parts.
#define TRAVIK_SITE_OF(part, member) \
    reinterpret_cast<COleControlSite*>(reinterpret_cast<char*>(part) - TRAVIK_OFFSET_OF(COleControlSite, member))

HRESULT COleControlSite::Identity::QueryInterface(REFIID iid, void** object)
{
    // The identity is a member of the site, so subtracting its offset gives the site.
    COleControlSite* site = TRAVIK_SITE_OF(this, m_xIdentity);
    platform::resources::ModuleStateScope state(site->m_pModuleState);
    return site->ExternalQueryInterface(&iid, object);
}

ULONG COleControlSite::Identity::AddRef()
{
    return TRAVIK_SITE_OF(this, m_xIdentity)->ExternalAddRef();
}

ULONG COleControlSite::Identity::Release()
{
    return TRAVIK_SITE_OF(this, m_xIdentity)->ExternalRelease();
}

HRESULT COleControlSite::EventSink::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // The sink answers only IUnknown and IDispatch, with itself, and never consults the site's
    // interface map.
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
        *object = this;
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG COleControlSite::EventSink::AddRef()
{
    return TRAVIK_SITE_OF(this, m_xEventSink)->ExternalAddRef();
}

ULONG COleControlSite::EventSink::Release()
{
    return TRAVIK_SITE_OF(this, m_xEventSink)->ExternalRelease();
}

HRESULT COleControlSite::EventSink::GetTypeInfoCount(UINT* count)
{
    // The sink has no type information, so the count is zero.
    if (count != nullptr)
        *count = 0;
    return E_NOTIMPL;
}

HRESULT COleControlSite::EventSink::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT COleControlSite::EventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT COleControlSite::EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*, UINT*)
{
    COleControlSite* site = TRAVIK_SITE_OF(this, m_xEventSink);
    // Events that arrive after the site is detached, or that carry no parameters, are dropped; the
    // control always hears S_OK, whether or not a handler ran.
    if (site->m_pCtrlCont == nullptr || parameters == nullptr)
        return S_OK;
    site->m_pCtrlCont->OnEvent(site->m_nID, id, *parameters);
    return S_OK;
}

COleControlContainer::COleControlContainer(CWnd* window)
    : m_hWnd(window->GetSafeHwnd())
{
}

COleControlContainer::~COleControlContainer()
{
    // Each site still listed is detached and loses the container's reference.
    for (COleControlSite* site : m_sites) {
        site->m_pCtrlCont = nullptr;
        site->ExternalRelease();
    }
}

BOOL COleControlContainer::OnEvent(UINT controlId, DISPID dispid, DISPPARAMS& parameters)
{
    // The window is found anew through its handle, so events after the window object is gone
    // return FALSE.
    CWnd* window = CWnd::FromHandlePermanent(m_hWnd);
    if (window == nullptr)
        return FALSE;
    const EventEntry* entry = FindEventEntry(window->GetEventSinkMap(), controlId, dispid);
    if (entry == nullptr)
        return FALSE;
    platform::resources::ModuleStateScope state(window->ModuleState());
    // FALSE also when the thunk refused the call because the argument count or types did not match
    // the handler.
    return entry->thunk(*window, parameters) ? TRUE : FALSE;
}

namespace platform::framework {

const EventEntry* FindEventEntry(const EventSinkMap* map, UINT controlId, DISPID dispid)
{
    // The most derived map is searched first, so an entry for the same control id and DISPID in a
    // derived class hides the base class's entry: with 23000 and DISPID_BEFORENAVIGATE2 in both
    // maps, only the derived handler is found.
    for (; map != nullptr; map = map->base != nullptr ? map->base() : nullptr) {
        for (size_t i = 0; i < map->count; ++i) {
            if (map->entries[i].controlId == controlId && map->entries[i].dispid == dispid)
                return &map->entries[i];
        }
    }
    return nullptr;
}

} // namespace platform::framework
