// The open browser windows of a Chromium-family browser started with a remote debugging port on the
// loopback address: its targets from /json/list, and a named element's inner text through
// Runtime.evaluate on the page's WebSocket.
#include "veskadel/src/BrowserWindows.h"

#include "platform/Settings.h"
#include "veskadel/src/JsonValue.h"
#include "veskadel/src/LoopbackClient.h"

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
        const std::string request = "{\"id\":1,\"method\":\"Runtime.evaluate\",\"params\":{\"expression\":" +
                                    JsonQuoted(std::string(kLookupScript) + "(" + JsonQuoted(name) + ")") +
                                    ",\"returnByValue\":true}}";
        if (!connection || !connection->send(request))
            return {ElementLookup::Outcome::NoDocument, {}};
        while (const auto message = connection->receive()) {
            const auto reply = ParseJson(*message);
            const JsonValue* id = reply ? reply->member("id") : nullptr;
            if (!id || id->kind != JsonValue::Kind::Number || id->number != 1)
                continue; // an event, not our answer
            const JsonValue* outer = reply->member("result");
            const JsonValue* result = outer ? outer->member("result") : nullptr;
            const JsonValue* value = result ? result->member("value") : nullptr;
            const JsonValue* code = value ? value->member("r") : nullptr;
            if (!code || code->kind != JsonValue::Kind::Number || outer->member("exceptionDetails"))
                break;
            if (code->number != 0)
                return {OutcomeOf(static_cast<int>(code->number)), {}};
            return {ElementLookup::Outcome::Found, value->memberText("t").value_or("")};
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
    const auto parsed = list ? ParseJson(*list) : std::nullopt;
    if (parsed && parsed->kind == JsonValue::Kind::Array) {
        for (const JsonValue& item : parsed->items)
            targets.push_back(
                {item.memberText("type").value_or(""), item.memberText("webSocketDebuggerUrl").value_or("")});
    }
    return std::make_unique<DevToolsWindows>(std::move(targets));
}

} // namespace veskadel
