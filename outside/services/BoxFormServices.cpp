/*
 * Fakes the box's form services. Install routes each path through a FormServiceHandler holding its
 * key part, and each answer method records the request's text in the journal and then answers from
 * shared state. That state (the statistics code, the two statistics logs and the user lists) sits
 * under one lock, so the setters and the copying getters can run while connection threads answer.
 */
#include "outside/services/BoxFormServices.h"

#include "platform/base/Lock.h"

#include <algorithm>

namespace outside {

// Splits on '&' and keeps only pairs with '='. For "a=1&b=2", the first pass takes "a=1" up to end
// 3; the second runs to the end at 7, and start becomes 8, which ends the loop. The first of
// duplicate names wins, and empty text gives no fields.
std::map<std::string, std::string> ParseFormText(const std::string& text)
{
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        const size_t end = std::min(text.find('&', start), text.size());
        const std::string pair = text.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos)
            fields.emplace(pair.substr(0, equals), pair.substr(equals + 1));
        start = end + 1;
    }
    return fields;
}

BoxFormServices::BoxFormServices(FormServiceKeys keys, FormServicePaths paths, Journal* journal)
    : m_keys(std::move(keys))
    , m_paths(std::move(paths))
    , m_journal(journal)
{
}

void BoxFormServices::Install(testsupport::LoopbackHttpServer& server)
{
    server.Route(m_paths.toolUse, testsupport::FormServiceHandler(m_keys.statistics, [this](const auto& request) {
        return AnswerStatistics(&BoxFormServices::m_toolUseTexts, "ToolUseData", request);
    }));
    server.Route(m_paths.dailyStat, testsupport::FormServiceHandler(m_keys.statistics, [this](const auto& request) {
        return AnswerStatistics(&BoxFormServices::m_dailyStatTexts, "OneDayStat", request);
    }));
    if (m_keys.userList.empty())
        return;
    server.Route(m_paths.userUpload, testsupport::FormServiceHandler(m_keys.userList, [this](const auto& request) {
        return AnswerUpload(request);
    }));
    server.Route(m_paths.userDownload, testsupport::FormServiceHandler(m_keys.userList, [this](const auto& request) {
        return AnswerDownload(request);
    }));
}

void BoxFormServices::SetStatisticsCode(std::string code)
{
    platform::LockGuard guard(m_lock);
    m_statisticsCode = std::move(code);
}

void BoxFormServices::SetUserList(const std::string& user, StoredUserList list)
{
    platform::LockGuard guard(m_lock);
    m_lists[user] = std::move(list);
}

std::vector<std::string> BoxFormServices::ToolUseTexts() const
{
    platform::LockGuard guard(m_lock);
    return m_toolUseTexts;
}

std::vector<std::string> BoxFormServices::DailyStatTexts() const
{
    platform::LockGuard guard(m_lock);
    return m_dailyStatTexts;
}

std::map<std::string, StoredUserList> BoxFormServices::UserLists() const
{
    platform::LockGuard guard(m_lock);
    return m_lists;
}

std::string BoxFormServices::AnswerStatistics(
    std::vector<std::string> BoxFormServices::*log, const char* journalName, const testsupport::FormRequest& request)
{
    // The journal is written before the lock is taken; only the logs and the code are touched
    // under it.
    if (m_journal)
        m_journal->Record(journalName, request.text);
    platform::LockGuard guard(m_lock);
    (this->*log).push_back(request.text);
    return "code=" + m_statisticsCode;
}

// A known user must send the password digest stored with the list.
std::string BoxFormServices::AnswerUpload(const testsupport::FormRequest& request)
{
    if (m_journal)
        m_journal->Record("UserUpload", request.text);
    auto fields = ParseFormText(request.text);
    // Operator[] inserts empty values for absent fields, so a missing name and a digest that is
    // not exactly 32 characters both answer 101.
    if (fields["u"].empty() || fields["p"].size() != 32)
        return "code=101";
    platform::LockGuard guard(m_lock);
    const auto known = m_lists.find(fields["u"]);
    // An unknown user is accepted and created; a known one with a different digest gets 102 and
    // keeps its stored list.
    if (known != m_lists.end() && known->second.passwordDigest != fields["p"])
        return "code=102";
    // The stored list is replaced whole, with empty strings for any of c, count or LocalToolsCount
    // that the form left out.
    m_lists[fields["u"]] = { fields["p"], fields["c"], fields["count"], fields["LocalToolsCount"] };
    return "code=100";
}

std::string BoxFormServices::AnswerDownload(const testsupport::FormRequest& request)
{
    if (m_journal)
        m_journal->Record("UserDownload", request.text);
    auto fields = ParseFormText(request.text);
    platform::LockGuard guard(m_lock);
    const auto known = m_lists.find(fields["u"]);
    if (known == m_lists.end())
        return "code=101";
    // With stored ids "5|9", this answers "code=100&cfg=5|9".
    return "code=100&cfg=" + known->second.ids;
}

} // namespace outside
