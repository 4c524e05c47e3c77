// The user's configuration travels with a host check-out: the user's line of user.cfg names this
// computer as home host in the private copy, and the user's directory is copied to this computer.
#pragma once

#include "quillon/checkout/src/CheckoutPlaces.h"

#include <string>

/// Writes the private user.cfg and copies the user's directory from the home host into this
/// computer's share. False after a box (a user without a user.cfg line, a missing user directory, a
/// file that cannot be read or written, a failed copy).
bool CarryUserConfiguration(void* owner, const std::string& centralDirectory, const CheckoutPlaces& places,
                            const std::string& user);
