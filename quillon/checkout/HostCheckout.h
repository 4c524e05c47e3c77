// Taking a host's projects off the network and bringing them back (host check-out and check-in),
// checking a single project out and in, and the changes of data.cfg and project.dat that adding and
// removing data hosts need.
//
// A host check-out builds a private copy of the network administration directory in this computer's
// share ("\\WS01\data\Net", the old contents kept aside as "Net.ChkOut"), restricted to this host's
// projects, and makes the "Net" setup path lead there by setting "InstallRoot\CheckedOutPath". That
// value is written last: a check-out cut off before it is rolled back by UndoHostCheckout (the
// window's next start finds it with FindInterruptedCheckout); once it is written the host is
// checked out completely.
#pragma once

#include "quillon/checkout/CheckoutFiles.h"

#include <span>
#include <string>
#include <string_view>

class OfficeStandardStep;

enum CheckoutMode : int {
    kCheckoutHost = 0,
    kCheckoutSingleProject = 1,
};

/// The check-out dialog: shows what is checked out (the project name in single mode, this computer
/// otherwise), the clock line and the comment field, which starts with the last comment.
class CheckoutDialogStep {
public:
    virtual ~CheckoutDialogStep() = default;
    /// True after OK with the comment (UTF-8, at most 1024 characters) in `comment`, which the
    /// dialog also keeps as the last comment; false after Cancel.
    virtual bool run(void* owner, CheckoutMode mode, std::string_view subject, std::string& comment) = 0;
};

/// The windows a check-out asks the user through.
struct CheckoutSteps {
    CheckoutDialogStep& dialog;
    OfficeStandardStep& officeStandard;
};

/// Checks a host (every entry of `selection`, whose first host must be this computer) or a single
/// project (the first entry) out. 1 when done; 0 when cancelled or failed, after the failure's box,
/// with everything changed so far undone.
int CheckOut(void* owner, CheckoutSteps& steps, CheckoutMode mode, std::span<const CheckoutEntry> selection);

/// Checks the host (every entry of `selection`) or a single project back in. 1 when done, 0 after a
/// failure's box. The host check-in finishes with a host scan of this computer against the central
/// administration.
int CheckIn(void* owner, CheckoutMode mode, std::span<const CheckoutEntry> selection);

/// Rolls a host check-out of this computer back that has not been committed or was cut off: releases
/// the projects the host check-out file lists, deletes the check-out files, and puts the private
/// "Net" back from "Net.ChkOut". 1 when nothing is left to undo, 0 after a failure's box.
int UndoHostCheckout();

/// True when a host check-out or check-in of this computer was cut off ("CheckedOutPath" is not set,
/// yet "Net.ChkOut" or this computer's host check-out file is there): UndoHostCheckout then brings the
/// workstation back to checked in.
bool FindInterruptedCheckout();

/// At the window's start: when a host check-out or check-in of this computer was cut off, says so and
/// offers the way back (Yes runs UndoHostCheckout). 1 when nothing is left to do, 0 otherwise.
int OfferCheckoutRecovery();

/// Removes every line of `host` from project.dat (a new file written beside it and renamed into place,
/// while maintenance is kept out). 1 when rewritten; 0 after a box.
int RemoveHostRecords(std::string_view host);

/// Registers a new data host: a host scan and clean-up of `hostUnc` ("\\HOST") and "prj\project.srv"
/// in its share naming the administration server; a missing "prj" is made first. 1 when done; 0 when
/// the directory cannot be made or the file cannot be written.
int RegisterDataServer(std::string_view sharePath, std::string_view hostUnc);

/// Reads and clears the flag that Register data server sets so the window refreshes once.
bool TakeDataServerRefresh();

/// Appends the host of `uncPath` ("\\HOST" or "\\HOST\share...") with its share to data.cfg. 1 when
/// appended; 0 for a malformed path, a host that already has a share (numbered message 1015/4124), or a
/// file that cannot be written.
int AddDataHost(std::string_view uncPath);

/// Removes every line of `host` from data.cfg (written beside and renamed into place) and its
/// "prj\project.srv". 1 when rewritten; 0 after a box.
int RemoveDataHost(std::string_view host);

/// Test seam: `observer` is called with the number of every step of a host check-out (1 to 10, 10
/// being the commit) and check-in (11 to 15, 13 the commit) once the step is done, so that a test can
/// end the process there. Null switches it off.
void SetCheckoutStepObserver(void (*observer)(int step));
