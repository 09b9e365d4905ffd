#include "toolpanel/ToolStatistics.h"

#include "net/cipher/FormExchange.h"
#include "net/helpers/DateText.h"
#include "platform/base/Clock.h"
#include "platform/base/Lock.h"
#include "platform/files/ProfileApi.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace {

constexpr DWORD kSectionBufferSize = 102'400;
// The counter sections are read whole for the upload and the discount,
// however long they grew, up to this.
constexpr DWORD kLargestSectionBuffer = 64 * 1024 * 1024;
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

Entries ParseEntries(const std::string& buffer, DWORD length)
{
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

// The section as the Part reads it, into one buffer of 102,400 bytes.
Entries ReadEntries(const CString& file, const char* section)
{
    std::string buffer(kSectionBufferSize, '\0');
    const DWORD length = GetPrivateProfileSection(section, buffer.data(), kSectionBufferSize, file);
    return ParseEntries(buffer, length);
}

// The whole section: a buffer that the list fills may have cut it, so the
// read is repeated with more room.
Entries ReadAllEntries(const CString& file, const char* section)
{
    for (DWORD size = kSectionBufferSize;; size *= 2) {
        std::string buffer(size, '\0');
        const DWORD length = GetPrivateProfileSection(section, buffer.data(), size, file);
        if (length + 2 < size || size >= kLargestSectionBuffer)
            return ParseEntries(buffer, length);
    }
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

// The day of a counter key "id_Y-M-D" as a number that sorts by date; 0 for
// a key that names no day, which then counts as the oldest.
long DayOfKey(const std::string& key)
{
    int year = 0;
    int month = 0;
    int day = 0;
    const size_t underscore = key.find('_');
    if (underscore == std::string::npos
        || std::sscanf(key.c_str() + underscore + 1, "%d-%d-%d", &year, &month, &day) != 3)
        return 0;
    return static_cast<long>(year) * 10'000 + month * 100 + day;
}

// The form fields in the order the service reads them; the counter fields
// name their section.
struct FormField {
    const char* name;
    const char* section;
    CString value;
};

CString FormText(const std::vector<FormField>& fields)
{
    CString form;
    for (const FormField& field : fields) {
        if (!field.value.IsEmpty() || !field.name[0])
            form += CString(field.name) + field.value + "&";
    }
    form.TrimRight('&');
    return form;
}

// The tool-use form with as many counters as fit the enciphered field,
// oldest days first (within a day in section and file order); what it sends
// goes to `sent`. The counters that do not fit wait for the next upload, so
// a backlog the field cannot hold is sent over several uploads instead of
// never.
CString ToolUseForm(const std::map<std::string, Entries>& sections, const CString& machineCode,
    const CString& partner, SentCounts& sent)
{
    std::vector<FormField> fields = {
        { "toolcount=", kToolRunSection, CString() },
        { "mcode=", nullptr, machineCode },
        { "oemName=", nullptr, partner },
        { "", nullptr, "isSetAutoRun=1" },
        { "pindrelShowCount=", kToolShowSection, CString() },
        { "pindrelDownCount=", kToolDownloadSection, CString() },
    };
    struct Counter {
        long day;
        size_t field;
        size_t index; // in its section, in file order
    };
    std::vector<Counter> counters;
    std::vector<std::vector<bool>> taken(fields.size());
    for (size_t field = 0; field < fields.size(); ++field) {
        if (!fields[field].section)
            continue;
        const Entries& entries = sections.at(fields[field].section);
        taken[field].assign(entries.size(), false);
        for (size_t index = 0; index < entries.size(); ++index)
            counters.push_back({ DayOfKey(entries[index].first), field, index });
    }
    std::stable_sort(counters.begin(), counters.end(), [](const Counter& a, const Counter& b) { return a.day < b.day; });

    size_t length = static_cast<size_t>(FormText(fields).GetLength());
    std::vector<bool> fieldUsed(fields.size(), false);
    for (const Counter& counter : counters) {
        const auto& [key, value] = sections.at(fields[counter.field].section)[counter.index];
        // "key_value", and "|" before it, or the field's name and "&" for
        // the field's first counter.
        const size_t grows = key.size() + 1 + value.size()
            + (fieldUsed[counter.field] ? 1 : std::strlen(fields[counter.field].name) + 1);
        if (length + grows > kMaxRequestTextLength)
            break;
        length += grows;
        fieldUsed[counter.field] = true;
        taken[counter.field][counter.index] = true;
    }
    for (size_t field = 0; field < fields.size(); ++field) {
        if (!fields[field].section)
            continue;
        const Entries& entries = sections.at(fields[field].section);
        Entries chosen;
        for (size_t index = 0; index < entries.size(); ++index) {
            if (!taken[field][index])
                continue;
            chosen.push_back(entries[index]);
            sent.bySection[fields[field].section][entries[index].first] += std::atol(entries[index].second.c_str());
        }
        fields[field].value = EntriesText(chosen);
    }
    return FormText(fields);
}

// Takes the sent counts off the counters; a key that reaches 0 goes.
void DiscountSentCounts(const CString& file, const SentCounts& sent)
{
    platform::LockGuard guard(StatisticsLock());
    for (const char* section : kCounterSections) {
        const auto sentSection = sent.bySection.find(section);
        std::string lines;
        for (auto [key, value] : ReadAllEntries(file, section)) {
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
    std::map<std::string, Entries> sections;
    {
        platform::LockGuard guard(StatisticsLock());
        for (const char* section : kCounterSections)
            sections[section] = ReadAllEntries(file, section);
    }
    SentCounts sent;
    const CString form = ToolUseForm(sections, ReadValue(moduleFolder + "traviktools\\MData.dat", "MCode", "KeyValue"),
        ReadValue(moduleFolder + "traviktools\\OemInfor.ini", "OemInfor", "Oem"), sent);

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
