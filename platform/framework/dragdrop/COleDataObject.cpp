/*
 * Holds a borrowed IDataObject pointer; Attach and Detach only swap it, and both queries answer
 * false or null while nothing is attached.
 */
#include "platform/framework/dragdrop/COleDataObject.h"

void COleDataObject::Attach(IDataObject* data, BOOL)
{
    m_data = data;
}

IDataObject* COleDataObject::Detach()
{
    IDataObject* data = m_data;
    m_data = nullptr;
    return data;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format) const
{
    return m_data && m_data->HasFormat(format);
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format) const
{
    return m_data ? m_data->CopyData(format) : nullptr;
}
