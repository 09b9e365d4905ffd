/*
 * Both handles are the current module state's instance, or null when no state is current.
 */
#include "platform/framework/app/AfxModuleState.h"

HINSTANCE AfxGetResourceHandle()
{
    auto* state = platform::resources::CurrentModuleState();
    return state ? state->instance : nullptr;
}

HINSTANCE AfxGetInstanceHandle()
{
    return AfxGetResourceHandle();
}
