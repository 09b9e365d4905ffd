#include "toolpanel/ToolStatistics.h"

#include "net/cipher/FormExchange.h"
#include "net/helpers/DateText.h"
#include "platform/base/Clock.h"
#include "platform/base/Lock.h"
#include "platform/files/ProfileApi.h"

#include <cstdlib>
#include <map>
#include <string>
#include <utility>

namespace {

constexpr DWORD kSectionBufferSize = 102'400;
constexpr DWORD kValueBufferSize = 256;
constexpr char kAcceptedCode[] = "100";
// Cleared together with the counters; nothing in the system writes it.
constexpr char kUnusedSection[] = "ToolData";
constexpr const char* kCounterSections[] = { kToolRunSection, kToolShowSection, kToolDownloadSection };

platform::Lock& StatisticsLock()
{
    static auto* lock = new platform::Lock;
    return *lock;
}

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries ReadEntries(const CString& file, const char* section)
{
    std::string buffer(kSectionBufferSize, '\0');
    const DWORD length = GetPrivateProfileSection(section, buffer.data(), kSectionBufferSize, file);
    Entries entries;
    for (size_t start = 0; start < length;) {
        const size_t end = buffer.find('\0', start);
        const std::string line = buffer.substr(start, end - start);
        const size_t equals = line.find('=');
        entries.emplace_back(line.substr(0, equals), equals == std::string::npos ? "" : line.substr(equals + 1));
        start = end + 1;
    }
    return entries;
}

CString EntriesText(const Entries& entries)
{
    std::string text;
    for (const auto& [key, value] : entries) {
        std::string line = key + "=" + value;
        for (char& ch : line) {
            if (ch == '=')
                ch = '_';
        }
        text += line + "|";
    }
    if (!text.empty())
        text.pop_back();
    return CString(std::move(text));
}

CString ReadValue(const CString& file, const char* section, const char* key)
{
    char buffer[kValueBufferSize] = {};
    GetPrivateProfileString(section, key, "", buffer, kValueBufferSize, file);
    return CString(buffer);
}

CString DateText(const std::tm& date)
{
    CString text;
    text.Format("%d-%d-%d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
    return text;
}

void AppendField(CString& form, const char* name, const CString& value)
{
    if (!value.IsEmpty())
        form += CString(name) + value + "&";
}

// The counters as they were sent, per section.
struct SentCounts {
    std::map<std::string, std::map<std::string, long>> bySection;
};

// Takes the sent counts off the counters; a key that reaches 0 goes.
void DiscountSentCounts(const CString& file, const SentCounts& sent)
{
    platform::LockGuard guard(StatisticsLock());
    for (const char* section : kCounterSections) {
        const auto sentSection = sent.bySection.find(section);
        std::string lines;
        for (auto [key, value] : ReadEntries(file, section)) {
            if (sentSection != sent.bySection.end()) {
                const auto sentCount = sentSection->second.find(key);
                if (sentCount != sentSection->second.end()) {
                    const long left = std::atol(value.c_str()) - sentCount->second;
                    if (left <= 0)
                        continue;
                    value = std::to_string(left);
                }
            }
            lines += key + "=" + value;
            lines += '\0';
        }
        WritePrivateProfileSection(section, lines.c_str(), file);
    }
    WritePrivateProfileSection(kUnusedSection, "\0", file);
}

} // namespace

CString StatisticsFilePath(const CString& moduleFolder)
{
    return moduleFolder + "traviktools\\ToolData.dat";
}

void CountToolUse(int toolId, const char* section, const CString& file)
{
    if (toolId < 0)
        return;
    const std::tm today = platform::LocalTime(platform::CurrentTime());
    CString key;
    key.Format("%d_%s", toolId, DateText(today).GetString());

    platform::LockGuard guard(StatisticsLock());
    const int count = static_cast<int>(GetPrivateProfileInt(section, key, 0, file));
    CString value;
    value.Format("%d", count + 1);
    WritePrivateProfileString(section, key, value, file);
}

CString ReadToolDataSection(const CString& file, const char* section)
{
    return EntriesText(ReadEntries(file, section));
}

BOOL UploadToolUse(const CString& moduleFolder, const CString& url, const StatisticsSettings& settings)
{
    const CString file = StatisticsFilePath(moduleFolder);
    SentCounts sent;
    std::map<std::string, CString> texts;
    {
        platform::LockGuard guard(StatisticsLock());
        for (const char* section : kCounterSections) {
            const Entries entries = ReadEntries(file, section);
            for (const auto& [key, value] : entries)
                sent.bySection[section][key] += std::atol(value.c_str());
            texts[section] = EntriesText(entries);
        }
    }

    CString form;
    AppendField(form, "toolcount=", texts[kToolRunSection]);
    AppendField(form, "mcode=", ReadValue(moduleFolder + "traviktools\\MData.dat", "MCode", "KeyValue"));
    AppendField(form, "oemName=", ReadValue(moduleFolder + "traviktools\\OemInfor.ini", "OemInfor", "Oem"));
    form += "isSetAutoRun=1&";
    AppendField(form, "pindrelShowCount=", texts[kToolShowSection]);
    AppendField(form, "pindrelDownCount=", texts[kToolDownloadSection]);
    form.TrimRight('&');

    CString answer;
    if (!CipherPostRequest(form, url, settings.keyPart, answer))
        return FALSE;
    if (GetReplyField(answer, "code") == kAcceptedCode)
        DiscountSentCounts(file, sent);
    return TRUE;
}

BOOL UploadDailyStat(const CString& moduleFolder, const CString& installedGames, const std::vector<int>& installedToolIds,
    const StatisticsSettings& settings)
{
    const CString file = StatisticsFilePath(moduleFolder);
    const std::tm today = platform::LocalTime(platform::CurrentTime());
    const std::time_t lastSent = ParseDateTime(ReadValue(file, kDailyStatSection, "Date"));
    // Calendar days, so a send late yesterday does not block this morning.
    if (lastSent != -1 && DateText(platform::LocalTime(lastSent)) == DateText(today))
        return FALSE;

    CString ids;
    for (int id : installedToolIds)
        ids.AppendFormat("%d|", id);
    ids.TrimRight('|');
    CString form;
    AppendField(form, "userGames=", installedGames);
    AppendField(form, "userToolIds=", ids);
    form.TrimRight('&');

    CString answer;
    const CString url = "http://" + settings.dailyStatHost + kDailyStatPath;
    if (!CipherPostRequest(form, url, settings.keyPart, answer) || GetReplyField(answer, "code") != kAcceptedCode)
        return FALSE;
    WritePrivateProfileString(kDailyStatSection, "Date", DateText(today), file);
    return TRUE;
}
