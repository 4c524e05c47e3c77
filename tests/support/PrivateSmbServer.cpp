// The private Samba server.
#include "tests/support/PrivateSmbServer.h"

#include "tests/support/ProcessGroup.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

// Tried in this order; the first one this process may execute wins.
const char* const kSmbdCandidates[] = {"/usr/sbin/smbd", "/usr/local/sbin/smbd", "/sbin/smbd"};

std::string SmbdProgram() {
    for (const char* candidate : kSmbdCandidates)
        if (access(candidate, X_OK) == 0)
            return candidate;
    return {};
}

// Binds port 0 on the loopback address so the kernel picks a free port, reads the port back with
// getsockname, then closes the socket so smbd can bind it.
int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof where;
    if (bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length) != 0) {
        close(fd);
        throw std::runtime_error("no free port on 127.0.0.1");
    }
    close(fd);
    return ntohs(where.sin_port);
}

// True once something listens on the loopback port; the constructor polls this until smbd accepts.
bool Accepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<uint16_t>(port));
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool connected = connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
    close(fd);
    return connected;
}

// Whether a process id still names the program (a pid file may outlive its process).
bool Runs(pid_t pid, const std::string& program) {
    // The cmdline file holds the arguments separated by NUL bytes, and the search runs over all of
    // them. A process that is gone gives empty text and false.
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    std::string text((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    return text.find(program) != std::string::npos;
}

std::string UserToForce() {
    // The effective user's name, or "root" when it has no passwd entry. Shares force this user,
    // and addAccount() registers it.
    passwd* entry = getpwuid(geteuid());
    return entry ? entry->pw_name : "root";
}

} // namespace

std::string PrivateSmbServer::Unavailable() {
    return SmbdProgram().empty() ? "smbd is not installed (Debian package samba)" : "";
}

// Runs in this order: private directories, a port, smb.conf, client.conf, then smbd. The SMB
// environment variables are set only after smbd accepts connections and lists its shares.
PrivateSmbServer::PrivateSmbServer(const std::vector<Share>& shares) {
    std::string program = SmbdProgram();
    if (program.empty())
        throw std::runtime_error(Unavailable());
    const std::string& root = m_dir.path();
    for (const char* sub : {"private", "lock", "state", "cache", "pid", "ncalrpc", "log"})
        std::filesystem::create_directories(root + "/" + sub);
    m_port = FreePort();
    std::ofstream conf(root + "/smb.conf");
    conf << "[global]\n"
         << "smb ports = " << m_port << "\n"
         << "interfaces = 127.0.0.1\nbind interfaces only = yes\ndisable netbios = yes\n"
         << "map to guest = Bad User\nserver role = standalone server\n"
         << "load printers = no\nprintcap name = /dev/null\ndisable spoolss = yes\n";
    for (const char* sub : {"private", "lock", "state", "cache", "pid", "ncalrpc"})
        conf << (std::string(sub) == "ncalrpc" ? "ncalrpc dir" : std::string(sub) + " directory") << " = " << root
             << "/" << sub << "\n";
    conf << "private dir = " << root << "/private\nlog file = " << root << "/log/log.%m\n";
    // Each share's directory is made 0755. force user runs file access as this user, and a share
    // without guest access admits only that user, whose password comes from addAccount().
    for (const Share& share : shares) {
        std::filesystem::create_directories(share.directory);
        std::filesystem::permissions(share.directory, std::filesystem::perms(0755));
        conf << "[" << share.name << "]\npath = " << share.directory << "\n"
             << "guest ok = " << (share.guest ? "yes" : "no") << "\n"
             << "read only = " << (share.readOnly ? "yes" : "no") << "\n"
             << "force user = " << UserToForce() << "\n";
        if (!share.guest)
            conf << "valid users = " << UserToForce() << "\n";
    }
    conf.close();
    m_clientConfig = root + "/client.conf";
    std::ofstream client(m_clientConfig);
    // Client settings: names resolve from lmhosts only, SMB2 is the lowest protocol, and the
    // client's lock, state and cache files go to <root>/client.
    client << "[global]\ndisable netbios = yes\nname resolve order = lmhosts\nclient min protocol = SMB2\n"
           << "lock directory = " << root << "/client\nstate directory = " << root << "/client\n"
           << "cache directory = " << root << "/client\n";
    client.close();
    std::filesystem::create_directories(root + "/client");

    m_smbd = fork();
    if (m_smbd == 0) {
        // In the child, output goes to log/smbd.out. _exit(127) ends a child whose exec failed
        // without running the parent's exit handlers.
        int log = open((root + "/log/smbd.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, 1);
        dup2(log, 2);
        std::string config = "--configfile=" + root + "/smb.conf";
        // smbd makes itself the leader of a process group, so that stop() ends it with its children.
        execl(program.c_str(), "smbd", "--foreground", config.c_str(), "--debug-stdout", "-d1",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Polls every 20 ms for up to 15 s. A child that has already exited, as found by waitpid, or a
    // passed deadline makes the constructor throw. stop() is called here because the destructor
    // does not run for a constructor that throws.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!Accepts(m_port)) {
        int status = 0;
        if (waitpid(m_smbd, &status, WNOHANG) == m_smbd || std::chrono::steady_clock::now() > deadline) {
            m_smbd = -1;
            stop();
            throw std::runtime_error("smbd did not start; see " + root + "/log/smbd.out");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    warmUp();
    m_env.set("TARVELMOOR_SMB_PORT", std::to_string(m_port));
    m_env.set("TARVELMOOR_SMB_CONF", m_clientConfig);
}

// The first share listing starts the server's RPC helper, which takes seconds on a loaded machine:
// one listing by smbclient, given all the time it needs, keeps that out of the clients' timeouts.
void PrivateSmbServer::warmUp() {
    // Without smbclient the warm-up is skipped. -N asks for no password, -L lists the shares, and
    // timeout ends the listing after 60 s with a nonzero status, which throws.
    if (access("/usr/bin/smbclient", X_OK) != 0)
        return;
    std::string command = "timeout 60 /usr/bin/smbclient -s " + m_clientConfig + " -p " + std::to_string(m_port) +
                          " -N -L 127.0.0.1 >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("smbd does not list its shares; see " + m_dir.path() + "/log");
}

std::string PrivateSmbServer::addAccount(const std::string& password) {
    std::string user = UserToForce();
    // smbpasswd -s reads the new password and its confirmation from standard input, which printf
    // supplies as two lines; -a adds the forced user, using this server's smb.conf.
    std::string command = "printf '%s\\n%s\\n' '" + password + "' '" + password + "' | smbpasswd -c " + m_dir.path() +
                          "/smb.conf -s -a " + user + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("smbpasswd cannot add " + user);
    return user;
}

PrivateSmbServer::~PrivateSmbServer() {
    stop();
}

void PrivateSmbServer::stop() {
    // m_smbd is -1 after a stop, so a second stop() or the destructor does not stop smbd again.
    if (m_smbd > 0) {
        StopGroup(m_smbd, true);
        m_smbd = -1;
    }
    // smbd starts its RPC helper on first use, in a process group of its own.
    std::ifstream helper(m_dir.path() + "/pid/samba-dcerpcd.pid");
    pid_t dcerpcd = 0;
    // The helper's pid must still name samba-dcerpcd and carry this server's directory in its
    // command line, so a reused pid or another server's helper is left alone. A missing pid file
    // fails the read, and nothing is stopped.
    if (helper >> dcerpcd && Runs(dcerpcd, "samba-dcerpcd") && Runs(dcerpcd, m_dir.path()))
        StopGroup(dcerpcd, false);
}

} // namespace testsupport
