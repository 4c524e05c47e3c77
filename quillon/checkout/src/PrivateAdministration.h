// The private administration directory of a host check-out: set up beside the kept old one, filled
// from the central directory, restricted to this host's projects, and put back at the end.
#pragma once

#include "quillon/checkout/src/CheckoutPlaces.h"

#include <string>

/// Keeps the private "Net" aside as "Net.ChkOut" (an empty "Net.ChkOut" when there was none, so a
/// cut-off check-out is always recognised) and creates the private "Net" afresh. False after a box.
bool SetAsidePrivateDirectory(const CheckoutPlaces& places);

/// Copies the files of the central administration directory into the private one, with the progress
/// window; names holding ".out", "CorvaneProjectDB" or "LiteDBConfig.xml" and subdirectories stay
/// behind. False after the copy's box.
bool CopyCentralAdministration(void* owner, const std::string& centralDirectory, const CheckoutPlaces& places);

/// Writes the private "Data.cfg" (this computer and its share), keeps the central project.dat as
/// "project.dat.chkout" and writes the private project.dat with its header and this host's lines.
/// False after a box.
bool RestrictPrivateAdministration(const std::string& centralDirectory, const CheckoutPlaces& places);

/// Removes the private directory and renames "Net.ChkOut" back to "Net" (an empty one kept only as
/// the mark of a check-out is removed instead). Retry and Cancel are offered while the rename fails.
/// True when "Net.ChkOut" is gone.
bool PutBackPrivateDirectory(const CheckoutPlaces& places);
