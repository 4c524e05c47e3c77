// The installation fixture: directories, registry values and administration files.
#include "tests/support/InstallationBuilder.h"

#include "platform/Identity.h"
#include "platform/Settings.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace {

// Prefix of every machine setting; the key is appended, so "InstallRoot" gives
// SOFTWARE\Tarvelmoor\Shared\InstallRoot.
constexpr const char* kProductKey = "SOFTWARE\\Tarvelmoor\\Shared\\";

// Turns a share path into a native path piece: "\data" becomes "/data", so host HOSTB lands under
// uncRoot()/HOSTB/data.
std::string Native(std::string sharePath) {
    for (char& c : sharePath)
        if (c == '\\')
            c = '/';
    return sharePath;
}

} // namespace

// m_dir and m_env are declared first and exist before this body runs. The environment then points
// the product at this directory for the builder's lifetime, and TARVELMOOR_LOCK_WAIT_MS is given
// no value.
InstallationBuilder::InstallationBuilder(const std::string& adminHost, const std::string& computer)
    : m_adminHost(adminHost) {
    std::filesystem::create_directories(uncRoot());
    std::filesystem::create_directories(m_dir / "registry");
    m_env.set("TARVELMOOR_UNC_ROOT", uncRoot());
    m_env.set("TARVELMOOR_REGISTRY", m_dir / "registry");
    m_env.set("COMPUTERNAME", computer);
    m_env.set("TARVELMOOR_LOCK_WAIT_MS", std::nullopt);
    addHost(adminHost);
    std::filesystem::create_directories(nativeAdminDirectory());
    // Both installation paths name the administration server's share, e.g. \\ADMIN\data.
    machineSetting("InstallRoot", "NetPath", "\\\\" + adminHost + "\\data");
    machineSetting("InstallRoot", "DataPath", "\\\\" + adminHost + "\\data");
}

// m_hostShares keeps the share for shareOf(). With the defaults, addHost("HOSTB") creates
// unc/HOSTB/data/prj and unc/HOSTB/data/usr and appends "HOSTB \data" to data.cfg. Adding a host
// twice appends twice, and shareOf() takes the first line.
InstallationBuilder& InstallationBuilder::addHost(const std::string& host, const std::string& sharePath) {
    m_hostShares += host + "=" + sharePath + "\n";
    std::string share = uncRoot() + "/" + host + Native(sharePath);
    std::filesystem::create_directories(share + "/prj");
    std::filesystem::create_directories(share + "/usr");
    appendAdminLine("data.cfg", host + " " + sharePath);
    return *this;
}

InstallationBuilder& InstallationBuilder::addUser(const std::string& name, const std::string& homeHost, unsigned number,
                                                  bool sysAdm) {
    // addUser("anna", "ADMIN", 1, true) writes the line "anna:ADMIN:1:sysadm".
    appendAdminLine("user.cfg", name + ":" + homeHost + ":" + std::to_string(number) + (sysAdm ? ":sysadm" : ""));
    return *this;
}

InstallationBuilder& InstallationBuilder::loginAs(const std::string& user) {
    // Rewrites usralias.cfg whole, so only the last loginAs() holds: one line mapping this login's
    // platform user name to the product user.
    return writeAdminFile("usralias.cfg", platform::UserName() + ":" + user + "\n");
}

InstallationBuilder& InstallationBuilder::addProjectDirectory(const std::string& host, const std::string& entry) {
    std::filesystem::create_directories(nativeProjectRoot(host) + "/" + entry);
    return *this;
}

InstallationBuilder& InstallationBuilder::addLinkFile(const std::string& host, const std::string& entry,
                                                      const std::string& targetPath) {
    // The link file holds only the target path followed by a CRLF line end.
    WriteFile(nativeProjectRoot(host) + "/" + entry, targetPath + "\r\n");
    return *this;
}

InstallationBuilder& InstallationBuilder::emptyAdministration() {
    return writeAdminFile("project.dat", "04n0000000\n");
}

InstallationBuilder& InstallationBuilder::writeAdminFile(const std::string& name, const std::string& bytes) {
    WriteFile(nativeAdminDirectory() + "/" + name, bytes);
    return *this;
}

InstallationBuilder& InstallationBuilder::machineSetting(const std::string& key, const std::string& name,
                                                         const std::string& text) {
    // A store that refuses the value throws, and the message names the builder's root directory.
    if (!platform::SettingsStore::instance().setString(platform::Hive::Machine, kProductKey + key, name, text))
        throw std::runtime_error("cannot write the machine hive below " + root());
    return *this;
}

std::string InstallationBuilder::adminDirectory() const {
    return "\\\\" + m_adminHost + "\\data\\Net";
}

std::string InstallationBuilder::nativeAdminDirectory() const {
    return uncRoot() + "/" + m_adminHost + "/data/Net";
}

std::string InstallationBuilder::projectRoot(const std::string& host) const {
    return "\\\\" + host + shareOf(host) + "\\prj";
}

std::string InstallationBuilder::nativeProjectRoot(const std::string& host) const {
    return uncRoot() + "/" + host + Native(shareOf(host)) + "/prj";
}

// Scans the lines in the order the hosts were added. Matching "HOST=" with the "=" keeps HOST from
// matching a line of HOSTB. An unknown host gets "\data", the same default that addHost() uses.
std::string InstallationBuilder::shareOf(const std::string& host) const {
    std::istringstream lines(m_hostShares);
    std::string line;
    while (std::getline(lines, line))
        if (line.compare(0, host.size() + 1, host + "=") == 0)
            return line.substr(host.size() + 1);
    return "\\data";
}

// Reads the whole file, empty if it is missing, and writes it back with the line appended, so each
// call rewrites the file.
void InstallationBuilder::appendAdminLine(const std::string& file, const std::string& line) {
    std::string path = nativeAdminDirectory() + "/" + file;
    std::string text = ReadFile(path).value_or("");
    WriteFile(path, text + line + "\n");
}

} // namespace testsupport
