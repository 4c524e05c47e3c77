// The line rules of data.cfg and user.cfg.
#include "TavCor_FileAccess20/AdminLines.h"

#include "platform/Encoding.h"

// Splits at each LF, drops one CR before it, and cuts every line to kAdminLineLimit bytes; empty
// text gives no lines, and a final LF adds no empty line, so "a\r\n\nb" gives "a", "", "b".
std::vector<std::string_view> AdminFileLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without another LF the rest is the last line and the loop ends after it.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line.substr(0, kAdminLineLimit));
    }
    return lines;
}

std::vector<std::string> SplitDataCfgLine(std::string_view line) {
    // The separator is chosen per line: one tab anywhere makes tab the only separator, so spaces
    // stay inside fields; otherwise spaces separate.
    char separator = line.find('\t') != std::string_view::npos ? '\t' : ' ';
    std::vector<std::string> fields;
    size_t start = 0;
    // `<=` lets the field running to the line end be taken; empty fields are skipped by `end >
    // start`, so "a\t\tb" gives {"a", "b"}.
    while (start <= line.size()) {
        size_t end = line.find(separator, start);
        if (end == std::string_view::npos)
            end = line.size();
        if (end > start)
            fields.emplace_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// Only the first line whose first field equals the host ignoring case counts; a line naming the
// host alone gives an empty path, and no such line or an empty host gives nothing.
std::optional<std::string> FindHostSharePath(std::string_view dataCfg, std::string_view host) {
    if (host.empty())
        return std::nullopt;
    for (std::string_view line : AdminFileLines(dataCfg)) {
        std::vector<std::string> fields = SplitDataCfgLine(line);
        if (!fields.empty() && platform::EqualsNoCase(fields[0], host))
            return fields.size() > 1 ? fields[1] : std::string();
    }
    return std::nullopt;
}

std::string FormatDataCfgLine(std::string_view host, std::string_view sharePath) {
    std::string line(host);
    if (!sharePath.empty())
        line += " " + std::string(sharePath);
    return line;
}

// Every line naming the host is dropped; the kept lines come back with LF ends, without CR and cut
// to the line limit.
std::string WithoutHostLines(std::string_view dataCfg, std::string_view host) {
    std::string kept;
    for (std::string_view line : AdminFileLines(dataCfg)) {
        std::vector<std::string> fields = SplitDataCfgLine(line);
        if (fields.empty() || !platform::EqualsNoCase(fields[0], host))
            kept.append(line).append("\n");
    }
    return kept;
}

// The name is what precedes the first colon, homeHost lies between the first and second, and rest
// keeps the second colon, so "ann:pc1:x:y" gives "ann", "pc1", ":x:y" and FormatUserCfgLine joins
// them back to the same text; a line without colon is all name.
std::optional<UserCfgLine> ParseUserCfgLine(std::string_view line) {
    size_t first = line.find(':');
    if (first == 0 || line.empty())
        return std::nullopt;
    UserCfgLine fields;
    fields.name = std::string(line.substr(0, first));
    if (first != std::string_view::npos) {
        size_t second = line.find(':', first + 1);
        fields.homeHost =
            std::string(line.substr(first + 1, second == std::string_view::npos ? second : second - first - 1));
        if (second != std::string_view::npos)
            fields.rest = std::string(line.substr(second));
    }
    return fields;
}

std::optional<UserCfgLine> FindUserLine(std::string_view userCfg, std::string_view user) {
    if (user.empty())
        return std::nullopt;
    for (std::string_view line : AdminFileLines(userCfg)) {
        auto fields = ParseUserCfgLine(line);
        if (fields && platform::EqualsNoCase(fields->name, user))
            return fields;
    }
    return std::nullopt;
}

std::string FormatUserCfgLine(const UserCfgLine& line) {
    return line.name + ":" + line.homeHost + line.rest;
}

// Lines before the first line of the user are copied, and the text ends with that line with
// `computer` as its home host; nothing when no line names the user.
std::optional<std::string> UserCfgForCheckout(std::string_view userCfg, std::string_view user,
                                              std::string_view computer) {
    std::string text;
    for (std::string_view line : AdminFileLines(userCfg)) {
        auto fields = ParseUserCfgLine(line);
        if (fields && platform::EqualsNoCase(fields->name, user)) {
            fields->homeHost = std::string(computer);
            return text + FormatUserCfgLine(*fields) + "\n";
        }
        text.append(line).append("\n");
    }
    return std::nullopt;
}
