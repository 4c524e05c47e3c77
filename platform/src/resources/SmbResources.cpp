// The network over SMB through libsmbclient, loaded when the provider is first made: shares and
// directories of a server, and the NetBIOS browse lists where the network still offers them.
// Anonymous access first; when a server refuses it, the credentials file of the options, read at that
// moment and never kept.
#include "platform/NetworkResources.h"

#include "platform/Encoding.h"
#include "platform/LastError.h"
#include "platform/src/resources/SmbClientLibrary.h"
#include "platform/src/resources/UncParts.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace platform {

namespace {

// Filled from the credentials file by ReadCredentialsFile; left empty for anonymous access.
struct Credentials {
    std::string user;
    std::string password;
    std::string domain;
};

// "name = value" lines as smbclient's authentication file has them.
Credentials ReadCredentialsFile(const std::string& file) {
    // A file that cannot be opened fails the first getline, so all three fields stay empty.
    // Unknown names are ignored, and a later duplicate line overwrites an earlier one.
    Credentials credentials;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        size_t equals = line.find('=');
        // Lines without '=' are skipped.
        if (equals == std::string::npos)
            continue;
        // Strips spaces, tabs and carriage returns at both ends; an all-blank text gives "".
        // Example: "  username = x \r" gives the name "username" and the value "x".
        auto trim = [](std::string text) {
            size_t first = text.find_first_not_of(" \t\r");
            size_t last = text.find_last_not_of(" \t\r");
            return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
        };
        std::string name = trim(line.substr(0, equals));
        std::string value = trim(line.substr(equals + 1));
        if (name == "username")
            credentials.user = value;
        else if (name == "password")
            credentials.password = value;
        else if (name == "domain")
            credentials.domain = value;
    }
    return credentials;
}

// Copies at most size - 1 bytes and always terminates, so a longer text is cut. Example: size 4
// and "abcdef" give "abc". A size of 0 or less leaves the buffer untouched.
void CopyInto(char* buffer, int size, const std::string& text) {
    if (size <= 0)
        return;
    std::strncpy(buffer, text.c_str(), static_cast<size_t>(size) - 1);
    buffer[size - 1] = '\0';
}

// libsmbclient asks for credentials per server; the context's user data names the file to read,
// or is null for anonymous access.
void Authenticate(SMBCCTX* context, const char*, const char*, char* workgroup, int workgroupSize, char* user,
                  int userSize, char* password, int passwordSize) {
    // The user data is the pointer that SmbContext stored. The anonymous context stored null, so
    // user and password become empty strings there.
    auto* file = static_cast<const std::string*>(SmbClient()->smbc_getOptionUserData(context));
    Credentials credentials = file ? ReadCredentialsFile(*file) : Credentials();
    CopyInto(user, userSize, credentials.user);
    CopyInto(password, passwordSize, credentials.password);
    // Without a domain in the file, the workgroup that libsmbclient passed in stays as it is.
    if (!credentials.domain.empty())
        CopyInto(workgroup, workgroupSize, credentials.domain);
    // Overwrites the password held in this function's own copy before that copy is destroyed.
    std::fill(credentials.password.begin(), credentials.password.end(), '\0');
}

// Percent-encodes a UTF-8 name for an smb:// URL.
std::string UrlComponent(const std::string& cp1252) {
    // The name is converted from CP1252 to UTF-8 first. Every byte except alphanumerics and "-._~"
    // becomes '%' with two upper-case hex digits, high nibble first. Example: a space gives "%20".
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : Cp1252ToUtf8(cp1252)) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Owns one libsmbclient context. get() is null when creation, the configuration file or
// initialisation failed.
class SmbContext {
public:
    SmbContext(const SmbClientFunctions& smb, const SmbOptions& options, const std::string* credentialsFile)
        : m_smb(smb), m_file(credentialsFile) {
        m_context = m_smb.smbc_new_context();
        if (!m_context)
            return;
        m_smb.smbc_setDebug(m_context, 0);
        m_smb.smbc_setOptionDebugToStderr(m_context, true);
        // A configuration file that cannot be applied frees the context, so the provider does not
        // start.
        if (!options.configFile.empty() && m_smb.smbc_setConfiguration(m_context, options.configFile.c_str()) != 0) {
            release();
            return;
        }
        // A port of 0 or less keeps the library's default.
        if (options.port > 0)
            m_smb.smbc_setPort(m_context, static_cast<uint16_t>(options.port));
        m_smb.smbc_setTimeout(m_context, options.timeoutMs);
        m_smb.smbc_setFunctionAuthDataWithContext(m_context, Authenticate);
        // Only the pointer is stored, so the string must outlive the context; SmbResources passes
        // its own m_credentialsFile member.
        m_smb.smbc_setOptionUserData(m_context, const_cast<std::string*>(m_file));
        // A context with credentials does not fall back to anonymous login by itself.
        m_smb.smbc_setOptionNoAutoAnonymousLogin(m_context, m_file != nullptr);
        if (!m_smb.smbc_init_context(m_context))
            release();
    }
    ~SmbContext() { release(); }
    SmbContext(const SmbContext&) = delete;
    SmbContext& operator=(const SmbContext&) = delete;

    SMBCCTX* get() const { return m_context; }

private:
    void release() {
        if (m_context)
            m_smb.smbc_free_context(m_context, 1);
        m_context = nullptr;
    }
    const SmbClientFunctions& m_smb;
    SMBCCTX* m_context = nullptr;
    const std::string* m_file;
};

// A directory listing by entry type, of at most `limit` names; nothing with errno set when it cannot
// be read.
std::optional<std::vector<std::string>> ListUrl(const SmbClientFunctions& smb, SMBCCTX* context, const std::string& url,
                                                unsigned type, size_t limit = SIZE_MAX) {
    // Every call goes through the context's function table, so each context keeps its own
    // connections and authentication.
    SMBCFILE* dir = smb.smbc_getFunctionOpendir(context)(context, url.c_str());
    if (!dir)
        return std::nullopt;
    std::vector<std::string> names;
    // errno is cleared before each readdir, so a null entry with errno still 0 means the listing
    // ended rather than failed.
    errno = 0;
    while (smbc_dirent* entry = smb.smbc_getFunctionReaddir(context)(context, dir)) {
        // The name is declared as char[1] but runs to its terminator.
        std::string name(reinterpret_cast<const char*>(entry->name));
        // Only entries of the wanted type are kept. Names beginning with '.' are skipped, and so
        // are share names ending in '$'.
        if (entry->smbc_type == type && !name.empty() && name[0] != '.' &&
            !(type == SMBC_FILE_SHARE && name.back() == '$'))
            names.push_back(Utf8ToCp1252(name));
        // The limit counts kept names only, not every entry read.
        if (names.size() == limit)
            break;
        errno = 0;
    }
    // Saved before closedir, because closedir may change errno.
    int readError = errno;
    smb.smbc_getFunctionClosedir(context)(context, dir);
    if (readError != 0) {
        errno = readError;
        return std::nullopt;
    }
    // Sorted byte-wise after the conversion to CP1252.
    std::sort(names.begin(), names.end());
    return names;
}

class SmbResources : public NetworkResources {
public:
    // The anonymous context is built here. The credentialed one is made later by withAccess, from
    // m_options and the address of m_credentialsFile.
    SmbResources(const SmbClientFunctions& smb, const SmbOptions& options)
        : m_smb(smb), m_options(options), m_credentialsFile(options.credentialsFile),
          m_anonymous(smb, options, nullptr) {}

    bool started() const { return m_anonymous.get() != nullptr; }

    // The own workgroup is always listed: it is put first when no browsed name matches it in any
    // case. Example: browsed {"LAB"} and own "WORKGROUP" give {"WORKGROUP", "LAB"}.
    std::vector<std::string> domains() override {
        std::vector<std::string> names = browsedDomains();
        std::string own = ownDomain();
        if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return EqualsNoCase(n, own); }))
            names.insert(names.begin(), own);
        return names;
    }

    std::string ownDomain() override {
        const char* workgroup = m_smb.smbc_getWorkgroup(m_anonymous.get());
        // A null or empty workgroup from the library gives "WORKGROUP".
        return workgroup && *workgroup ? Utf8ToCp1252(workgroup) : std::string("WORKGROUP");
    }

    NetworkHosts hostsOf(const std::string& domain) override {
        NetworkHosts hosts;
        // Without a browse list of workgroups there is none of their hosts either; asking would only
        // look the workgroup's name up as a server's.
        if (browsedDomains().empty())
            return hosts;
        auto found = withAccess([&](SMBCCTX* c) {
            return ListUrl(m_smb, c, "smb://" + UrlComponent(domain) + "/", SMBC_SERVER, kMaxNetworkEntries);
        });
        // An empty listing leaves browsed false, the same as a failed one.
        if (found && !found->empty()) {
            hosts.names = std::move(*found);
            hosts.browsed = true;
        }
        return hosts;
    }

    std::optional<std::string> domainOfHost(const std::string& host) override {
        // Each domain's hosts are listed over the network again on every call; only the domain
        // list is cached.
        for (const std::string& domain : domains()) {
            NetworkHosts hosts = hostsOf(domain);
            for (const std::string& name : hosts.names)
                if (EqualsNoCase(name, host))
                    return domain;
        }
        // Without browse lists a server that answers belongs to the workgroup this client is in.
        if (sharesOf(host))
            return ownDomain();
        return std::nullopt;
    }

    std::optional<std::vector<std::string>> sharesOf(const std::string& host) override {
        UncParts parts;
        // The host must be a single component: "\\" + "A\B" splits into a share, so it is refused
        // as an invalid name.
        if (!SplitUncPath("\\\\" + host, parts) || !parts.share.empty()) {
            SetLastError(kErrorInvalidName);
            return std::nullopt;
        }
        std::string url = "smb://" + UrlComponent(host) + "/";
        // failed() turns an empty result into the last error.
        return failed(withAccess([&](SMBCCTX* c) { return ListUrl(m_smb, c, url, SMBC_FILE_SHARE); }));
    }

    std::optional<std::vector<std::string>> directoriesOf(const std::string& path) override {
        std::string url;
        // shareAllowed is true, so the share's own top directories can be listed.
        if (!urlOf(path, url, true))
            return std::nullopt;
        return failed(withAccess([&](SMBCCTX* c) { return ListUrl(m_smb, c, url, SMBC_DIR); }));
    }

    bool exists(const std::string& path) override {
        // The share itself may be checked; only stat's return value is used.
        return succeedsOn(path, true, [this](SMBCCTX* c, const char* url) {
            struct stat facts {};
            return m_smb.smbc_getFunctionStat(c)(c, url, &facts);
        });
    }

    bool createDirectory(const std::string& path) override {
        // shareAllowed is false: a share itself cannot be created or removed, only a directory
        // below one.
        return succeedsOn(path, false,
                          [this](SMBCCTX* c, const char* url) { return m_smb.smbc_getFunctionMkdir(c)(c, url, 0755); });
    }

    bool removeDirectory(const std::string& path) override {
        return succeedsOn(path, false,
                          [this](SMBCCTX* c, const char* url) { return m_smb.smbc_getFunctionRmdir(c)(c, url); });
    }

    // Creates (or truncates) the file, closes it and deletes it. The test passes only when the
    // deletion succeeds too.
    bool writeTest(const std::string& file) override {
        std::string url;
        if (!urlOf(file, url, false))
            return false;
        return succeeded(withAccess([&](SMBCCTX* c) -> std::optional<bool> {
            // O_TRUNC empties an existing file of that name.
            SMBCFILE* opened = m_smb.smbc_getFunctionOpen(c)(c, url.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (!opened)
                return std::nullopt;
            m_smb.smbc_getFunctionClose(c)(c, opened);
            if (m_smb.smbc_getFunctionUnlink(c)(c, url.c_str()) != 0)
                return std::nullopt;
            return true;
        }));
    }

    // Reads at most limit bytes, stopping early at end of file, and returns the text before the
    // first CR or LF. Example: limit 10 and "ab\r\ncd" give "ab".
    std::optional<std::string> readFirstLine(const std::string& file, size_t limit) override {
        std::string url;
        if (!urlOf(file, url, false))
            return std::nullopt;
        return failed(withAccess([&](SMBCCTX* c) -> std::optional<std::string> {
            SMBCFILE* opened = m_smb.smbc_getFunctionOpen(c)(c, url.c_str(), O_RDONLY, 0);
            if (!opened)
                return std::nullopt;
            // The buffer is sized to the limit up front and cut to the bytes actually read.
            std::string text(limit, '\0');
            size_t done = 0;
            while (done < limit) {
                ssize_t count = m_smb.smbc_getFunctionRead(c)(c, opened, text.data() + done, limit - done);
                if (count <= 0) {
                    if (count < 0) {
                        // errno is saved around the close so the read's error is what gets
                        // reported.
                        int readError = errno;
                        m_smb.smbc_getFunctionClose(c)(c, opened);
                        errno = readError;
                        return std::nullopt;
                    }
                    break;
                }
                done += static_cast<size_t>(count);
            }
            m_smb.smbc_getFunctionClose(c)(c, opened);
            text.resize(done);
            // Without CR or LF, find_first_of returns npos and the whole text read is returned.
            return text.substr(0, text.find_first_of("\r\n"));
        }));
    }

private:
    // The workgroups of the network's browse lists, asked once; empty without NetBIOS browsing.
    const std::vector<std::string>& browsedDomains() {
        // Asked only once: a failed or empty listing is cached as an empty list and never retried.
        if (!m_domains) {
            auto found = withAccess(
                [this](SMBCCTX* c) { return ListUrl(m_smb, c, "smb://", SMBC_WORKGROUP, kMaxNetworkEntries); });
            m_domains = found ? *found : std::vector<std::string>();
        }
        return *m_domains;
    }

    // Runs an operation anonymously and, when the server refuses that and a credentials file is
    // named, once more with the credentials. errno of the last attempt stays.
    template <typename Operation> auto withAccess(Operation operation) -> decltype(operation(nullptr)) {
        // errno is cleared so that an errno left over from earlier calls cannot trigger the retry.
        errno = 0;
        auto result = operation(m_anonymous.get());
        // A retry happens only when the result is empty, errno is EACCES or EPERM, and a
        // credentials file is named.
        if (result || (errno != EACCES && errno != EPERM) || m_credentialsFile.empty())
            return result;
        if (!m_withCredentials)
            m_withCredentials = std::make_unique<SmbContext>(m_smb, m_options, &m_credentialsFile);
        if (!m_withCredentials->get()) {
            // A credentialed context that cannot start is reported as EACCES, with the anonymous
            // result.
            errno = EACCES;
            return result;
        }
        return operation(m_withCredentials->get());
    }

    // Sets the last error from errno, or from EIO when errno is 0. A result with a value passes
    // through unchanged.
    template <typename T> static std::optional<T> failed(std::optional<T> result) {
        if (!result)
            SetLastErrorFromErrno(errno != 0 ? errno : EIO);
        return result;
    }

    static bool succeeded(std::optional<bool> result) { return failed(std::move(result)).has_value(); }

    // Whether `call` (0 when done, errno set otherwise) succeeds on the URL of `path`.
    template <typename Call> bool succeedsOn(const std::string& path, bool shareAllowed, Call call) {
        std::string url;
        if (!urlOf(path, url, shareAllowed))
            return false;
        return succeeded(withAccess([&](SMBCCTX* c) -> std::optional<bool> {
            if (call(c, url.c_str()) != 0)
                return std::nullopt;
            return true;
        }));
    }

    // The URL of a path below a share; `shareAllowed` lets the share itself be meant.
    static bool urlOf(const std::string& path, std::string& url, bool shareAllowed) {
        UncParts parts;
        if (!SplitUncPath(path, parts))
            return false;
        if (parts.share.empty() || (!shareAllowed && parts.directories.empty())) {
            SetLastError(kErrorInvalidName);
            return false;
        }
        url = "smb://" + UrlComponent(parts.host) + "/" + UrlComponent(parts.share);
        for (const std::string& directory : parts.directories)
            url += "/" + UrlComponent(directory);
        return true;
    }

    const SmbClientFunctions& m_smb;
    // A copy is kept because the credentialed context is built from it after construction.
    SmbOptions m_options;
    std::string m_credentialsFile;
    SmbContext m_anonymous;
    std::unique_ptr<SmbContext> m_withCredentials;
    // Empty until browsedDomains first runs.
    std::optional<std::vector<std::string>> m_domains;
};

} // namespace

// The port is clamped to 0–65535. Text that atoi cannot read gives 0, which keeps the library's
// default port.
SmbOptions SmbOptions::FromEnvironment() {
    SmbOptions options;
    if (const char* config = std::getenv("TARVELMOOR_SMB_CONF"))
        options.configFile = config;
    if (const char* port = std::getenv("TARVELMOOR_SMB_PORT"))
        options.port = std::clamp(std::atoi(port), 0, 65535);
    return options;
}

// Returns null when libsmbclient cannot be loaded, or when the anonymous context fails to start;
// in the second case the last error is set from errno, or from EIO.
std::unique_ptr<NetworkResources> SmbNetworkResources(const SmbOptions& options) {
    const SmbClientFunctions* smb = SmbClient();
    if (!smb)
        return nullptr;
    auto resources = std::make_unique<SmbResources>(*smb, options);
    if (!resources->started()) {
        SetLastErrorFromErrno(errno != 0 ? errno : EIO);
        return nullptr;
    }
    return resources;
}

} // namespace platform
