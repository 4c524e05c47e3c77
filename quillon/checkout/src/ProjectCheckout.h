// Checking a single project out (locked against others, with its project check-out file) and in.
#pragma once

#include "quillon/checkout/HostCheckout.h"

int CheckOutProject(void* owner, CheckoutDialogStep& dialog, const CheckoutEntry& project);
int CheckInProject(const CheckoutEntry& project);
