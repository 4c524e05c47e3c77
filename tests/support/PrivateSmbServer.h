// A Samba server of the test's own: smbd on 127.0.0.1 with a free port, a private configuration and
// private state below a temporary directory, guest shares on directories the test names. While it
// runs, TARVELMOOR_SMB_PORT and TARVELMOOR_SMB_CONF point the suite's SMB client at it (a client
// configuration without NetBIOS that never asks the system resolver).
#pragma once

#include "tests/support/TestEnvironment.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class PrivateSmbServer {
public:
    struct Share {
        std::string name;
        std::string directory; ///< native; created when missing
        bool guest = true;     ///< false: only the account of addAccount() gets in
        bool readOnly = false;
    };

    /// Why no server can be started here ("" when it can): smbd is not installed.
    static std::string Unavailable();

    /// Starts the server and waits until it accepts connections; throws when it does not.
    explicit PrivateSmbServer(const std::vector<Share>& shares);
    ~PrivateSmbServer();
    PrivateSmbServer(const PrivateSmbServer&) = delete;
    PrivateSmbServer& operator=(const PrivateSmbServer&) = delete;

    int port() const { return m_port; }
    const std::string& clientConfig() const { return m_clientConfig; }
    /// Gives this process's user an account on the server (a plain password without quotes); its name.
    std::string addAccount(const std::string& password);
    /// Stops the server and its helpers now (a dropped connection for the clients).
    void stop();

private:
    void warmUp();

    TempDir m_dir;
    int m_port = 0;
    std::string m_clientConfig;
    pid_t m_smbd = -1;
    ScopedEnv m_env;
};

} // namespace testsupport
