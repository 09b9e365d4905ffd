#pragma once

// The framework's view of dragged data: a wrapper of an `IDataObject` that
// it does not own; it is valid while the drag callback that made it runs.

#include "platform/base/WinTypes.h"
#include "platform/window/dragdrop/DragDrop.h"

class COleDataObject {
public:
    COleDataObject() = default;
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // Without auto-release only; the object never owns the data.
    void Attach(IDataObject* data, BOOL autoRelease = FALSE);
    IDataObject* Detach();

    BOOL IsDataAvailable(CLIPFORMAT format) const;
    // A new block with the data, which the caller frees; null when the data
    // does not hold the format.
    HGLOBAL GetGlobalData(CLIPFORMAT format) const;

private:
    IDataObject* m_data = nullptr;
};
