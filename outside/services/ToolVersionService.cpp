#include "newswindow/InfoSettings.h"
#include "outside/services/ServiceContext.h"
#include "tests/support/formservice/FormService.h"

#include <memory>
#include <string>

namespace outside {
namespace {

// The answer's fields in the order the service sends them; each is a
// setting of the same name, left out when empty.
constexpr const char* kAnswerFields[] = { "ModuleListCfgFileMD5", "ModuleListCfgFileURL", "UpdateExeMD5", "UpdateExeURL",
    "ModuleFileDownBaseURL", "UpgradeMode", "UpgradeLogURL" };

std::string WithBase(std::string value, const std::string& base)
{
    for (size_t at = value.find("{base}"); at != std::string::npos; at = value.find("{base}", at + base.size()))
        value.replace(at, 6, base);
    return value;
}

} // namespace

// The tool-version service of the information window's tool upgrade.
// Settings: ToolVersionKeyPart (the system's request key by default),
// ToolVersionCode (100), and the answer's fields by their names; "{base}" in
// a value stands for "http://127.0.0.1:<port>" of this server. The request
// text must also follow the field in the clear; anything else is refused
// with code 101. The journal "ToolVersion" gets the text and the clear tail.
void InstallToolVersionService(ServiceContext& context)
{
    const std::string base = "http://127.0.0.1:" + std::to_string(context.server.Port());
    std::string answer = "code=" + context.settings.Get("ToolVersionCode", "100");
    for (const char* field : kAnswerFields) {
        const std::string value = WithBase(context.settings.Get(field), base);
        if (!value.empty())
            answer += std::string("&") + field + "=" + value;
    }
    Journal* journal = &context.journal;
    context.server.Route(kToolVersionPath,
        testsupport::FormServiceHandler(context.settings.Get("ToolVersionKeyPart", kBuiltInRequestKey),
            [journal, answer](const testsupport::FormRequest& request) {
                journal->Record("ToolVersion", request.text + " | " + request.clearTail);
                return request.clearTail == request.text ? answer : std::string("code=101");
            }));
}

} // namespace outside
