#pragma once

// The box's enciphered form services on the loopback HTTP server: the
// tool-use and daily statistics, and the user-list upload and download. It
// keeps what it received (and writes it to the journal, when it has one)
// and answers as the real services do ("code=100" for an accepted request).
// The user-list services are routed only when their key part is set.
// Thread-safe; the answers run on the server's connection threads.

#include "outside/services/Journal.h"
#include "platform/base/Lock.h"
#include "tests/support/formservice/FormService.h"
#include "tests/support/http/LoopbackHttpServer.h"

#include <map>
#include <string>
#include <vector>

namespace outside {

struct FormServicePaths {
    std::string toolUse = "/Interfaces/ToolUseData.aspx";
    std::string dailyStat = "/Interfaces/OneDayStat.aspx";
    std::string userUpload = "/Interfaces/UserUpload.aspx";
    std::string userDownload = "/Interfaces/UserDownload.aspx";
};

struct FormServiceKeys {
    std::string statistics;
    std::string userList;
};

// One user's list as the service keeps it.
struct StoredUserList {
    std::string passwordDigest;
    std::string ids; // "5|9"
    std::string count;
    std::string localToolsCount;
};

class BoxFormServices {
public:
    // `journal`, when given, must outlive the services.
    explicit BoxFormServices(FormServiceKeys keys, FormServicePaths paths = {}, Journal* journal = nullptr);

    // Routes the services on `server`.
    void Install(testsupport::LoopbackHttpServer& server);

    // The code the statistics services answer (default "100").
    void SetStatisticsCode(std::string code);
    // A list the download gives; the upload replaces it.
    void SetUserList(const std::string& user, StoredUserList list);

    std::vector<std::string> ToolUseTexts() const;
    std::vector<std::string> DailyStatTexts() const;
    std::map<std::string, StoredUserList> UserLists() const;

private:
    // Appends the text to the log `log` names, under the lock.
    std::string AnswerStatistics(std::vector<std::string> BoxFormServices::*log, const char* journalName, const testsupport::FormRequest& request);
    std::string AnswerUpload(const testsupport::FormRequest& request);
    std::string AnswerDownload(const testsupport::FormRequest& request);

    FormServiceKeys m_keys;
    FormServicePaths m_paths;
    Journal* m_journal;
    mutable platform::Lock m_lock;
    std::string m_statisticsCode GUARDED_BY(m_lock) = "100";
    std::vector<std::string> m_toolUseTexts GUARDED_BY(m_lock);
    std::vector<std::string> m_dailyStatTexts GUARDED_BY(m_lock);
    std::map<std::string, StoredUserList> m_lists GUARDED_BY(m_lock);
};

// The form text's fields ("a=1&b=2"); values are taken as they stand.
std::map<std::string, std::string> ParseFormText(const std::string& text);

} // namespace outside
