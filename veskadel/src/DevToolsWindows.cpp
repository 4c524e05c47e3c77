// The open browser windows of a Chromium-family browser started with a remote debugging port on the
// loopback address: its targets from /json/list, and a named element's inner text through
// Runtime.evaluate on the page's WebSocket.
#include "veskadel/src/BrowserWindows.h"

#include "platform/Settings.h"
#include "veskadel/src/LoopbackClient.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <vector>

namespace veskadel {

namespace {

constexpr std::string_view kSettingsKey = "SOFTWARE\\Tarvelmoor\\Shared\\Settings";
constexpr std::string_view kPortValue = "BrowserDebugPort";

/// Examines the document the way the lookup is described: document, HTML document, body, the "all"
/// collection (which compares equal to undefined, hence the strict test), the named item, its text.
constexpr std::string_view kLookupScript =
    "(function(n){var d=document;if(!d)return{r:-1};"
    "if(!(d instanceof HTMLDocument))return{r:-2};if(!d.body)return{r:-3};"
    "var a=d.all;if(a===undefined||a===null)return{r:-4};"
    "var e=a.namedItem(n);if(e&&!(e instanceof Element))e=e[0];if(!e)return{r:-5};"
    "return{r:0,t:String(e.innerText)};})";

std::optional<uint16_t> DebuggingPort() {
    const auto value = platform::SettingsStore::instance().get(platform::Hive::User, kSettingsKey, kPortValue);
    if (!value)
        return std::nullopt;
    long port = value->type == platform::SettingValue::Type::Dword ? static_cast<long>(value->number)
                                                                   : std::strtol(value->text.c_str(), nullptr, 10);
    if (port <= 0 || port > 65535)
        return std::nullopt;
    return static_cast<uint16_t>(port);
}

using Json = nlohmann::json;

/// A whole JSON text; a discarded value when it is malformed (nothing is thrown).
Json Parse(std::string_view text) {
    return Json::parse(text, nullptr, false);
}

/// The member of that name, or null when `value` is no object or lacks it.
const Json* Member(const Json* value, const char* name) {
    if (!value || !value->is_object())
        return nullptr;
    const auto found = value->find(name);
    return found == value->end() ? nullptr : &*found;
}

std::string MemberText(const Json* value, const char* name) {
    const Json* member = Member(value, name);
    return member && member->is_string() ? member->get<std::string>() : std::string();
}

struct Target {
    std::string type;
    std::string webSocketUrl;
};

ElementLookup::Outcome OutcomeOf(int code) {
    switch (code) {
    case -2:
        return ElementLookup::Outcome::NotHtmlDocument;
    case -3:
        return ElementLookup::Outcome::NoBody;
    case -4:
        return ElementLookup::Outcome::NoElementCollection;
    case -5:
        return ElementLookup::Outcome::NoSuchElement;
    default:
        return ElementLookup::Outcome::NoDocument;
    }
}

class DevToolsWindows : public BrowserWindows {
public:
    explicit DevToolsWindows(std::vector<Target> targets) : m_targets(std::move(targets)) {}

    std::size_t count() override { return m_targets.size(); }

    ElementLookup lookUpElement(std::size_t index, std::string_view name) override {
        const Target& target = m_targets.at(index);
        if (target.type != "page")
            return {};
        auto connection = WebSocketConnection::open(target.webSocketUrl);
        // The name is UTF-8; a malformed byte becomes U+FFFD rather than an exception.
        const auto quoted = [](std::string_view text) {
            return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
        };
        const Json request = {
            {"id", 1},
            {"method", "Runtime.evaluate"},
            {"params",
             {{"expression", std::string(kLookupScript) + "(" + quoted(name) + ")"}, {"returnByValue", true}}}};
        if (!connection || !connection->send(request.dump(-1, ' ', false, Json::error_handler_t::replace)))
            return {ElementLookup::Outcome::NoDocument, {}};
        while (const auto message = connection->receive()) {
            const Json reply = Parse(*message);
            const Json* id = Member(&reply, "id");
            if (!id || !id->is_number_integer() || id->get<int64_t>() != 1)
                continue; // an event, not our answer
            const Json* outer = Member(&reply, "result");
            const Json* value = Member(Member(outer, "result"), "value");
            const Json* code = Member(value, "r");
            if (!code || !code->is_number_integer() || Member(outer, "exceptionDetails"))
                break;
            if (code->get<int64_t>() != 0)
                return {OutcomeOf(static_cast<int>(code->get<int64_t>())), {}};
            return {ElementLookup::Outcome::Found, MemberText(value, "t")};
        }
        return {ElementLookup::Outcome::NoDocument, {}};
    }

private:
    std::vector<Target> m_targets;
};

} // namespace

std::unique_ptr<BrowserWindows> OpenDebuggingPortWindows() {
    std::vector<Target> targets;
    const auto port = DebuggingPort();
    const auto list = port ? HttpGetLoopback(*port, "/json/list") : std::nullopt;
    const Json parsed = list ? Parse(*list) : Json();
    if (parsed.is_array()) {
        for (const Json& item : parsed)
            targets.push_back({MemberText(&item, "type"), MemberText(&item, "webSocketDebuggerUrl")});
    }
    return std::make_unique<DevToolsWindows>(std::move(targets));
}

} // namespace veskadel
