// Hosts of the installation (data.cfg), their paths and reachability, this computer's name, ping.
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Host names are at most 16 characters.
inline constexpr size_t kHostNameLengthLimit = 16;

/// Non-zero when the installation is networked: the administration directory's data.cfg names a host.
int lfnetg();
/// The data hosts of data.cfg in file order, each once. 0, or -12 when there is none.
int get_host_list(std::vector<std::string>& hosts);
/// The host's share path from data.cfg ("\share"). 0 or -19 for an unknown host.
int get_data_path(std::string_view host, std::string& sharePath);
/// The UNC path of the host's share ("\\HOST\share"). 0 or -19.
int get_host_path(std::string_view host, std::string& share);
/// The host's project root "\\HOST\share\prj\". 0 or -6.
int lfBuildNetPath(std::string_view host, std::string_view sharePath, std::string& root);
/// As lfBuildNetPath, but this computer's own root is the local project root (slot 31) when set.
int lfBuildNetPath_local(std::string_view host, std::string_view sharePath, std::string& root);
/// 1 for a reachable directory, 0 for a link file ("*.prj" file), -1 when not reachable.
int lzcheck_path(std::string_view path);
/// 1 when the path lies on an NFS mount.
int CheckForRemoteNFSPath(std::string_view path);
/// This computer's name.
std::string lzrnamC();
/// 0 answered, 11001 not resolvable, 1460 no answer within the timeout, else an error number.
int _ping(std::string_view host, int flags, int size, int timeoutMs);
/// The text of a socket or system error number.
std::string _WSAGetErrorString(int error);
