#pragma once

// `CToolUpgrade` keeps one tool's program files current: it asks the
// tool-version service which module list and updater belong to the tool,
// keeps the answer in an enciphered cache, refreshes the module list when
// its digest changed, compares every listed module with the local files,
// and when any differs hands over to the outside updater Tolvane through
// the shared block, its command line and two named events.
//
// `Init` runs on the UI thread before the worker starts; afterwards only the
// worker touches the object, and it reports only by posting WM_CLOSE. The
// worker may still wait (for the service, a download or Tolvane) when the
// program ends, so the object lives as long as the process. Every failure
// is silent: the worker just stops.

#include "newswindow/ToolUpgradeBlock.h"
#include "net/helpers/FileMapping.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CToolUpgrade {
public:
    CToolUpgrade();
    virtual ~CToolUpgrade() = default;
    CToolUpgrade(const CToolUpgrade&) = delete;
    CToolUpgrade& operator=(const CToolUpgrade&) = delete;

    virtual void Init(HWND window, const CString& toolKey, const CString& requestKey, const CString& programFileName,
        const CString& extra);
    virtual void SetNames(const CString& serviceUrl, const CString& moduleListFileName, const CString& updaterFileName);
    // 0: the whole run; otherwise the updater at once in check mode.
    virtual void Run(int startMode);
    virtual BOOL QueryServer();
    virtual BOOL UpdateModuleList();
    virtual BOOL CheckModules();
    virtual BOOL SignalUpgraderExit();
    virtual ToolUpgradeSharedBlock* GetSharedBlock() { return &m_block; }
    // FALSE when the updater is missing, does not have the digest the
    // service named, or cannot be started.
    virtual BOOL StartUpgrader(int checkFlag);
    virtual BOOL WriteSharedBlock();
    virtual BOOL Download(const CString& url, const CString& targetPath);
    // Upper-case hex of Blowfish-ECB over the text and one 0 byte; empty
    // for an empty key.
    virtual CString Encipher(const CString& plain, const CString& key);
    // The text's leading decimal number when it is 1 to 4, else 0.
    virtual int ParseMode(const CString& text);

    const CString& MappingName() const { return m_strMappingName; }

private:
    void ExchangeCache(CString (&values)[6]);

    ToolUpgradeSharedBlock m_block {};
    CString m_strModuleListMd5;
    CString m_strModuleListUrl;
    CString m_strUpdaterMd5;
    CString m_strUpdaterUrl;
    CString m_strMappingName;
    CFileMapping m_mapping;
    CString m_strToolKey;
    HANDLE m_toolExitEvent = nullptr;
};
