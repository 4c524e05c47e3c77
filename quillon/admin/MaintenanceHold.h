// A maintenance command keeps every other writer of the administration out from its first read
// until it is done, across workstations; on the way in it recovers cut-off moves and clears what
// killed conversions and moves left.
#pragma once

class MaintenanceHold {
public:
    /// Keeps the administration (other writers wait, then give "in use"); reports a failure with the
    /// error-code table unless the caller has its own message.
    explicit MaintenanceHold(bool reportFailure = true);
    ~MaintenanceHold();
    MaintenanceHold(const MaintenanceHold&) = delete;
    MaintenanceHold& operator=(const MaintenanceHold&) = delete;

    /// 0 while kept; otherwise the store's code (-7 in use, -2 no administration).
    int result() const { return m_result; }

private:
    int m_result = 0;
};

/// Removes the work files whose process is gone: of conversions ("project.dat.new.<pid>",
/// "usercnt.cfg.tmp<pid>", "project.dat.tmp<pid>") and of moves across file systems in the hosts'
/// project roots ("<entry>.part<pid>", "<entry>.gone<pid>"). Only while the administration is kept:
/// no conversion or move of another workstation can be running then. The number removed.
int RemoveAbandonedWorkFiles();
